#pragma once

#include <optional>
#include <string>

namespace skemo::pictures {

// A picture that carries words, drawn from a page file of the pictures folder: one block per line, wrapped to its
// column with the same fonts and measurements the program's text layout uses. The directives are listed in
// resources/pictures/README.md.
std::optional<std::string> pageDrawing(const std::string& file, int width, int height, std::string& error);

}  // namespace skemo::pictures
