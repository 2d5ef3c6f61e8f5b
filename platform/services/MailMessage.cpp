/*
 * Writes a mail as one string and converts base64 in both directions. messageText first normalises
 * the body's line ends, then picks a boundary that the result does not contain, and then writes
 * the headers, the text part, one part for each attachment and the closing boundary. Header values
 * pass through withoutLineBreaks, directly or inside the two encoding helpers, before they join
 * the output. Nothing is kept between calls.
 */
#include "platform/services/MailMessage.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <random>

namespace services {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A run of breaks becomes a single space, and none is added at the start or after a space:
// "a\r\n\r\nb" gives "a b".
std::string withoutLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Control characters count as not plain, tabs included, so a text with a tab is encoded too.
bool isPlainASCII(const std::string& text) {
    for (const unsigned char c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// Where a UTF-8 text can be cut into pieces of at most `limit` bytes without splitting a character.
std::vector<std::string> utf8Pieces(const std::string& text, std::size_t limit) {
    // The limit must be above 0, or the loop would never advance.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        // text[end] would open the next piece, so the cut moves back while that byte is a UTF-8
        // continuation. With limit 4, "abcé" is first cut at 4, inside the é, then at 3, giving
        // "abc" and "é".
        std::size_t end = std::min(text.size(), start + limit);
        while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        // Malformed text can consist of continuation bytes alone, which walks the cut back to the
        // start; cutting at the limit anyway keeps the loop moving.
        if (end == start) end = std::min(text.size(), start + limit);
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string dateHeader() {
    // The time is broken down as UTC, which is what makes the literal +0000 in the format true.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return text;
}

std::string textWithCRLF(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CRLF pair is skipped here, otherwise it would come out as a second line
            // break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string base64Encoded(const std::vector<std::uint8_t>& data, std::size_t lineLength) {
    std::string out;
    out.reserve(data.size() * 4 / 3 + data.size() / 38 + 8);
    std::size_t column = 0;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Three bytes form one 24-bit number, read back as four 6-bit digits; absent bytes count
        // as 0. The single byte 0x4D gives 0x4D0000, digits 19 and 16, and so "TQ==".
        const std::uint32_t n = std::uint32_t(data[i]) << 16 |
                                (i + 1 < data.size() ? std::uint32_t(data[i + 1]) << 8 : 0) |
                                (i + 2 < data.size() ? data[i + 2] : 0);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < data.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[n & 63] : '=';
        column += 4;
        // A break comes only between groups, never after the last one, so callers add their own
        // line end. The default of 76 columns holds 57 bytes, and a lineLength of 0 means one
        // unbroken line.
        if (lineLength > 0 && column >= lineLength && i + 3 < data.size()) {
            out += "\r\n";
            column = 0;
        }
    }
    return out;
}

std::vector<std::uint8_t> base64Decoded(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        // strchr also finds the string's terminating zero, so a zero byte would pass for digit 64
        // without this test.
        const char* at = c == 0 ? nullptr : std::strchr(kAlphabet, c);
        if (at == nullptr) continue;  // line breaks, padding
        bits = bits << 6 | std::uint32_t(at - kAlphabet);
        if (++count == 4) {
            out.push_back(std::uint8_t(bits >> 16));
            out.push_back(std::uint8_t(bits >> 8));
            out.push_back(std::uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    // Three digits left over carry 18 bits, of which two bytes are kept; two carry 12, of which
    // one is kept. "TQ" is 19 * 64 + 16 = 1232, and shifted right by 4 that is 0x4D. A lone digit
    // cannot fill a byte and is dropped.
    if (count == 3) {
        out.push_back(std::uint8_t(bits >> 10));
        out.push_back(std::uint8_t(bits >> 2));
    } else if (count == 2) {
        out.push_back(std::uint8_t(bits >> 4));
    }
    return out;
}

std::string encodedHeaderText(const std::string& text) {
    const std::string line = withoutLineBreaks(text);
    if (isPlainASCII(line)) return line;
    // 45 bytes give 60 characters of base64, which keeps each encoded word inside the 75 characters allowed.
    std::string out;
    for (const auto& piece : utf8Pieces(line, 45)) {
        // Each further word goes on a folded line. Readers drop the white space between adjacent
        // encoded words, so the pieces join again without a gap.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64Encoded({piece.begin(), piece.end()}, 0) + "?=";
    }
    return out;
}

std::string encodedParameter(const std::string& name, const std::string& value) {
    const std::string line = withoutLineBreaks(value);
    // A quote or backslash would need escaping inside the quoted form, so such names take the
    // percent form as well.
    if (isPlainASCII(line) && line.find('"') == std::string::npos && line.find('\\') == std::string::npos) {
        return name + "=\"" + line + "\"";
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = name + "*=UTF-8''";
    // The byte must be unsigned: a negative char is not valid for isalnum and would index hex
    // below its start. An é becomes %C3%A9.
    for (const unsigned char c : line) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void MailMessage::addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName) {
    attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

std::string MailMessage::messageText() const {
    const std::string text = textWithCRLF(body);
    std::mt19937_64 random(std::random_device{}());
    std::string boundary;
    // The search runs over the normalised text, exactly as it is written below. Attachments need
    // no search, because base64 has no underscore and the boundary does.
    do {
        boundary = "=_skemo_" + std::to_string(random());
    } while (text.find(boundary) != std::string::npos);

    std::string out;
    out += "Date: " + dateHeader() + "\r\n";
    out += "From: " + withoutLineBreaks(from) + "\r\n";
    std::string recipients;
    for (const auto& address : to) recipients += (recipients.empty() ? "" : ", ") + withoutLineBreaks(address);
    out += "To: " + recipients + "\r\n";
    out += "Subject: " + encodedHeaderText(subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // The empty line ends the headers; each part below likewise needs one between its own headers
    // and its content.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
    // Bare CRs and LFs are not allowed in a message; lines that begin with a dot are escaped by the SMTP
    // transfer, not here, so that a message saved as a file stays as written.
    out += text + "\r\n";
    for (const auto& attachment : attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + withoutLineBreaks(attachment.mimeType) + "; " +
               encodedParameter("name", attachment.fileName) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " + encodedParameter("filename", attachment.fileName) + "\r\n\r\n";
        out += base64Encoded(attachment.data) + "\r\n";
    }
    // The two trailing hyphens mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace services
