#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Reads PDFs the way a person would check them, through poppler's pdfinfo and pdftoppm.

// The output of a command, or nothing readable when it could not run.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// pdfinfo's fields ("Pages", "Title", "Page size", ...), their values without the padding.
inline std::map<std::string, std::string> pdfInfo(const std::string& path) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(commandOutput("pdfinfo '" + path + "' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const auto start = line.find_first_not_of(' ', colon + 1);
        fields[line.substr(0, colon)] = start == std::string::npos ? "" : line.substr(start);
    }
    return fields;
}

// The first page drawn at 72 pixels an inch (one pixel a point) as RGB rows; empty when it could not be drawn.
struct PDFPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t pixel(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return std::uint32_t(rgb[i]) << 16 | std::uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
};

inline PDFPage pdfPage(const std::string& path) {
    PDFPage page;
    const std::string out = path + ".page";
    commandOutput("pdftoppm -r 72 -singlefile -f 1 -l 1 '" + path + "' '" + out + "' 2>/dev/null");
    std::ifstream file(out + ".ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(file >> magic >> page.width >> page.height >> maximum) || magic != "P6" || maximum != 255) return {};
    file.get();
    page.rgb.resize(std::size_t(page.width) * std::size_t(page.height) * 3);
    if (!file.read(reinterpret_cast<char*>(page.rgb.data()), std::streamsize(page.rgb.size()))) return {};
    return page;
}
