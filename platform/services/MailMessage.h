#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace services {

// A mail with attachments, written out as an Internet message: the headers of RFC 5322, a multipart/mixed body
// (RFC 2045-2046) with the text first and each attachment in base64, words outside ASCII in headers encoded as
// RFC 2047 says and attachment names as RFC 2231 says. Line breaks in any header text are taken out before it is
// written, so that no text given to the message (a document's name, say) can add a header of its own.
struct MailMessage {
    struct Attachment {
        std::vector<std::uint8_t> data;
        std::string mimeType;
        std::string fileName;
    };

    std::string from;
    std::vector<std::string> to;
    std::string subject;
    std::string body;
    std::vector<Attachment> attachments;

    void addAttachmentData(std::vector<std::uint8_t> data, std::string mimeType, std::string fileName);

    // The whole message with CRLF line ends, dated now. The boundary of the parts is chosen so that it appears
    // nowhere in the text.
    std::string messageText() const;
};

// Helpers of the message, for their tests and for whoever reads messages back.
std::string base64Encoded(const std::vector<std::uint8_t>& data, std::size_t lineLength = 76);
std::vector<std::uint8_t> base64Decoded(const std::string& text);
// A header's text with its line breaks taken out and, when it holds anything outside printable ASCII, written as
// UTF-8 encoded words ("=?UTF-8?B?...?=").
std::string encodedHeaderText(const std::string& text);
// An attachment's parameter: name="..." in ASCII, else name*=UTF-8''percent-encoded.
std::string encodedParameter(const std::string& name, const std::string& value);

}  // namespace services
