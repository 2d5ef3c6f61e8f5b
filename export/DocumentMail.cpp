/*
 * Builds the export mail from a document ID and format codes, leaving both the making of the bytes
 * and the sending to the caller.
 */
#include "export/DocumentMail.h"

#include "export/format/ZNExportFormat.h"
#include "model/MainObject.h"

namespace skemo {

std::string documentMailBody() { return "...this email has been sent from the Skemo app for iPad"; }

services::MailMessage documentMail(const std::string& ID, const std::vector<std::uint32_t>& formats,
                                   const std::function<std::optional<base::Data>(std::uint32_t)>& dataForFormat,
                                   const MainObject& state) {
    services::MailMessage message;
    message.subject = ID;
    message.body = documentMailBody();
    for (const std::uint32_t type : formats) {
        const auto format = state.formatForType(type);
        if (!format) continue;
        auto bytes = dataForFormat(type);
        if (!bytes) continue;
        // With ID "plan" and extension "pdf" the attachment is named "plan.pdf". Types are taken
        // in list order, and one listed twice is added twice.
        message.addAttachmentData(std::move(*bytes), format->mimeType(), ID + "." + format->extension());
    }
    return message;
}

}  // namespace skemo
