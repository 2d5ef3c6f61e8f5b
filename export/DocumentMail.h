#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/MailMessage.h"

namespace skemo {

class MainObject;

// The mail of a document's export: its ID as the subject, the program's line as the body, and one attachment
// for each chosen format, named by the ID and the format's extension and typed by its MIME type. A format whose
// bytes cannot be made, or that the format table does not know, is left out.
services::MailMessage documentMail(const std::string& ID, const std::vector<std::uint32_t>& formats,
                                   const std::function<std::optional<base::Data>(std::uint32_t)>& dataForFormat,
                                   const MainObject& state);

// "...this email has been sent from the Skemo app for iPad"
std::string documentMailBody();

}  // namespace skemo
