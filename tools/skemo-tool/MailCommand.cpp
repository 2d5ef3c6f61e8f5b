// skemo-tool mail: a document's export mail, sent to the SMTP server of the settings or saved as a message file.

#include <cmath>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/ZNShapeRenderer.h"
#include "export/DocumentMail.h"
#include "export/Exporter.h"
#include "export/format/ZNExportFormat.h"
#include "model/MainObject.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentItems.h"
#include "platform/foundation/AppSettings.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "platform/services/MailSender.h"
#include "tools/skemo-tool/Command.h"

namespace skemo::tool {

// Makes a mail in three stages: the arguments and settings are checked, the document is rendered
// into a collector of its items, and documentMail asks a callback for one attachment per format.
// The finished message is then either written to a file or handed to the SMTP sender. The canvas,
// its background and the audio choice go through the shared MainObject, so the order of the steps
// in runMail matters. The attachment names are printed after delivery has succeeded, so a failed
// run lists none.
extern const std::string_view mailHelp;
const std::string_view mailHelp =
    R"help(Makes the mail that the editor's "Email Document" makes: the document's ID as the subject, the
program's line as the body and one attachment per format, named by the ID ("Plan.pdf"). It is sent to the SMTP
server of the settings file (MailSMTPHost, MailSMTPPort, MailSMTPSecurity starttls|tls|none, MailSMTPUser,
MailFrom; the password is the first line of the private file smtp-password beside it), or written to a file with
--eml. Prints the attachments' names, one a line.

Options:
  --documents DIR  the documents folder; it must exist (default: $SKEMO_DOCUMENTS, else
                   ~/.local/share/skemo/Documents)
  --doc ID         the document (needed)
  --formats LIST   the attachments, comma-separated from pdf, png, jpg and smdz, or "none" (default pdf,smdz)
  --audio          the exchange file carries the document's audio notes
  --to ADDRESS     the recipient (needed to send)
  --eml FILE       write the message to FILE instead of sending it
)help";

namespace {

constexpr std::string_view kName = "mail";
constexpr OptionSpec kOptions[] = {{"--documents", true}, {"--doc", true}, {"--formats", true},
                                   {"--audio", false},    {"--to", true},  {"--eml", true}};

// Keeps the order and any repeats of the list: "smdz,pdf" gives SMDZ, then PDF. An empty vector is
// a valid answer, as for "none", whereas nullopt means a name was not known. Names must match
// exactly, so "PDF" or the " png" of "pdf, png" makes the whole list fail.
std::optional<std::vector<std::uint32_t>> formatsOf(const std::string& list) {
    std::vector<std::uint32_t> formats;
    if (list == "none") return formats;
    std::istringstream names(list);
    for (std::string name; std::getline(names, name, ',');) {
        if (name == "pdf") {
            formats.push_back(ExportFormatTypePDF);
        } else if (name == "png") {
            formats.push_back(ExportFormatTypePNG);
        } else if (name == "jpg" || name == "jpeg") {
            formats.push_back(ExportFormatTypeJPEG);
        } else if (name == "smdz") {
            formats.push_back(ExportFormatTypeSMDZ);
        } else {
            return std::nullopt;
        }
    }
    return formats;
}

}  // namespace

int runMail(const Invocation& invocation) {
    const auto usage = [&](const std::string& message) { return reportUsageError(invocation, kName, message); };
    Arguments parsed;
    if (auto problem = parseArguments(invocation.args, kOptions, parsed)) return usage(*problem);
    if (!parsed.operands.empty()) return usage("unexpected argument " + parsed.operands[0]);
    // A missing --doc and an empty value become the same empty string, so one test covers both.
    const std::string ID = parsed.value("--doc").value_or("");
    if (ID.empty()) return usage("--doc ID is needed");
    const auto formats = formatsOf(parsed.value("--formats").value_or("pdf,smdz"));
    if (!formats) return usage("--formats takes pdf, png, jpg and smdz, comma-separated, or none");
    const std::string to = parsed.value("--to").value_or("");
    const std::string eml = parsed.value("--eml").value_or("");
    if (to.empty() && eml.empty()) return usage("--to ADDRESS or --eml FILE is needed");
    const services::MailSender sender(services::MailSettings::fromAppSettings());
    // A server is needed just for sending, so --eml works without one. The sender is built in
    // either case because its settings also give the From address.
    if (eml.empty() && !sender.canSend()) {
        reportError(invocation, kName, "no SMTP server is set (MailSMTPHost in " + base::AppSettings::path() + ")");
        return 1;
    }
    // The lookups below take an ID and no folder, so the folder has to be settled before them.
    if (!useDocumentsFolder(invocation, kName, parsed.value("--documents"))) return 1;
    if (!SMDocument::doesIDExists(ID)) {
        reportError(invocation, kName, "no document named " + ID);
        return 1;
    }
    auto document = SMDocument::documentWithID(ID);
    if (!document) {
        reportFailure(invocation, kName, "could not open " + ID);
        return 1;
    }
    MainObject& state = MainObject::sharedMainObject();
    // The collector takes the place of a renderer: render() passes the document's drawing to it,
    // and inDrawingOrder() is read after that.
    SMDocumentItems collector(document.get());
    document->setRenderer(&collector);
    document->render();
    // The export of the exchange file takes nothing but the ID, so the audio choice travels
    // through the shared object and must be set before documentMail runs. It is written without
    // --audio too, as false.
    state.setExportAudio(parsed.has("--audio"));

    const auto items = collector.inDrawingOrder();
    const auto background = state.canvasBackground();
    // Makes the data of one format; nullopt tells that it could not be made. It captures locals by
    // reference, so it must not be kept beyond this call.
    const auto dataForFormat = [&](std::uint32_t type) -> std::optional<base::Data> {
        switch (type) {
            case ExportFormatTypePDF:
                // The PDF export takes the background by reference and cannot go on without one,
                // while the picture calls take a pointer.
                if (!background) return std::nullopt;
                return Exporter(items, state).exportPDFWithSize(state.canvasSize(), *background, {{"title", ID}});
            case ExportFormatTypePNG:
            case ExportFormatTypeJPEG: {
                const geom::Size canvas = state.canvasSize();
                // The width is fixed and the height follows the canvas, rounded to whole pixels: a
                // 1024 by 768 canvas gives 2048 by 1536.
                const geom::Size size{2048.0f, std::round(2048.0f * canvas.height / canvas.width)};
                const auto picture = ZNShapeRenderer::pictureOfItems(items, size, background.get(), state);
                if (!picture) return std::nullopt;
                if (type == ExportFormatTypePNG) return picture->pngData();
                return ZNShapeRenderer::jpegDataForPicture(*picture, background.get(), 1.0f);
            }
            case ExportFormatTypeSMDZ:
                return SMDocument::exportToNSDataDocumentWithID(ID);
            default:
                return std::nullopt;
        }
    };
    services::MailMessage message = documentMail(ID, *formats, dataForFormat, state);
    // Fewer attachments than formats means that one failed, so a mail with two of three requested
    // files is neither saved nor sent.
    if (message.attachments.size() != formats->size()) {
        reportFailure(invocation, kName, "could not make every attachment of " + ID);
        return 1;
    }
    message.from = sender.settings().from;
    if (!to.empty()) message.to = {to};

    // --eml wins over sending: with both options, the recipient is put in the message but the
    // message goes to the file.
    if (!eml.empty()) {
        if (!base::Files::writeAtomically(eml, std::string_view(message.messageText()))) {
            reportFailure(invocation, kName, "could not write " + eml);
            return 1;
        }
    } else if (const auto problem = sender.send(message)) {
        // send() answers with the text of a problem, or nothing when the message went out.
        reportError(invocation, kName, *problem);
        return 1;
    }
    for (const auto& attachment : message.attachments) invocation.out << attachment.fileName << '\n';
    return 0;
}

}  // namespace skemo::tool
