// skemo-tool render: a document's export picture, as PNG or JPEG, or its PDF.

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/ZNShapeRenderer.h"
#include "export/Exporter.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentItems.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "tools/skemo-tool/Command.h"

namespace skemo::tool {

// Checks the request, weighs the picture's memory against what is left, opens the document and
// renders it into a collector of its items. The extension of --out alone then chooses between two
// endings: the PDF goes through Exporter, while PNG and JPEG start from the same drawn picture and
// differ in encoding. The canvas background comes from the shared MainObject and is read after the
// document has rendered. The result line is printed last, so it appears only for a file that was
// written.
extern const std::string_view renderHelp;
const std::string_view renderHelp =
    R"help(Draws a document's export picture, as the editor's export does, and writes it as PNG or JPEG, or
writes the document's one-page PDF as the editor's PDF export does. Prints the file written and the picture's
real size in pixels (for a PDF the page's size in points), "FILE WIDTHxHEIGHT".

Options:
  --documents DIR  the documents folder; it must exist (default: $SKEMO_DOCUMENTS, else
                   ~/.local/share/skemo/Documents)
  --doc ID         the document (needed)
  --size WxH       the box the picture fits within, in pixels, each side from 1 to 16384 (default 2048x1536).
                   The picture keeps the canvas's proportions, so one side is usually smaller than asked:
                   a square canvas gives a square picture. A size whose picture would not fit in the memory
                   that is free is refused.
  --out FILE       the file to write, replaced if it exists; .png, or .jpg/.jpeg for JPEG (flattened onto the
                   canvas colour, white when there is none), or .pdf for the PDF: a page of the canvas's
                   proportions within --size points, titled with the document's ID
)help";

namespace {

constexpr std::string_view kName = "render";

constexpr OptionSpec kOptions[] = {{"--documents", true}, {"--doc", true}, {"--size", true}, {"--out", true}};

// The memory the process may still take, in bytes: what the system has available, or less when the process runs
// under an address-space limit (ulimit -v). Nothing when neither is known.
std::optional<double> memoryLeft() {
    std::optional<double> left;
    std::ifstream meminfo("/proc/meminfo");
    // A line of meminfo is a key, a number and usually a unit. The loop reads the first two and
    // stops at the wanted key; if that never comes, left stays empty.
    for (std::string key; meminfo >> key;) {
        double kilobytes = 0;
        meminfo >> kilobytes;
        if (key == "MemAvailable:") {
            left = kilobytes * 1024.0;
            break;
        }
        // Drops the unit and the line end, so that the next read starts at a key.
        meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        double used = 0;
        // The first field of statm is the total size of the process's address space in pages, the
        // quantity that RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> used;
        // With a limit of 1073741824 bytes and 50000 pages of 4096 in use, 868941824 bytes remain.
        // The result is negative when more than the limit is in use, which the caller has to
        // expect.
        const double room = double(limit.rlim_cur) - used * double(::sysconf(_SC_PAGESIZE));
        left = left ? std::min(*left, room) : room;
    }
    return left;
}

}  // namespace

int runRender(const Invocation& invocation) {
    const auto usage = [&](const std::string& message) { return reportUsageError(invocation, kName, message); };
    Arguments parsed;
    if (auto problem = parseArguments(invocation.args, kOptions, parsed)) return usage(*problem);
    if (!parsed.operands.empty()) return usage("unexpected argument " + parsed.operands[0]);
    const std::string ID = parsed.value("--doc").value_or("");
    const std::string size = parsed.value("--size").value_or("2048x1536");
    const std::string out = parsed.value("--out").value_or("");
    if (ID.empty() || out.empty()) return usage("--doc ID and --out FILE are needed");
    int width = 0, height = 0;
    char tail = 0;
    // The %c catches anything after the height: "800x600" converts two values and passes,
    // "800x600px" converts three and is refused. The upper bound also keeps the memory estimate
    // within what its message can print as an int.
    if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0 ||
        width > 16384 || height > 16384) {
        return usage("--size must be WIDTHxHEIGHT in pixels, each from 1 to 16384");
    }
    const std::string extension = base::Files::pathExtension(out);
    const bool jpeg = extension == "jpg" || extension == "jpeg";
    const bool pdf = extension == "pdf";
    if (!jpeg && !pdf && extension != "png") return usage("--out must name a .png, .jpg, .jpeg or .pdf file");
    // The picture and its encoding each hold four bytes a pixel (a JPEG a third copy on its backdrop); a
    // picture that cannot have them is refused before the system has to refuse it less kindly.
    const double needed = double(width) * double(height) * 4.0 * (jpeg ? 3.0 : 2.0);
    // The default 2048 by 1536 needs 25165824 bytes as PNG and 37748736 as JPEG. The full box is
    // counted although the picture may come out smaller, and a PDF is held to the PNG figure. When
    // the free memory is not known, the command goes on.
    if (const auto left = memoryLeft(); left && needed > *left) {
        // The need is rounded up and the free amount down, so the message does not understate the
        // shortage; a negative remainder is shown as 0.
        reportError(invocation, kName,
                    "a " + size + " picture needs about " + std::to_string(int(std::ceil(needed / 1e6))) +
                        " MB of memory and only " + std::to_string(int(std::max(0.0, *left / 1e6))) +
                        " MB is free: give a smaller --size");
        return 1;
    }
    // Has to come before the ID is looked up, as the SMDocument calls below are not told the
    // folder.
    if (!useDocumentsFolder(invocation, kName, parsed.value("--documents"))) return 1;

    // Asked separately so that an unknown ID and a document that fails to open give different
    // messages.
    if (!SMDocument::doesIDExists(ID)) {
        reportError(invocation, kName, "no document named " + ID);
        return 1;
    }
    auto document = SMDocument::documentWithID(ID);
    if (!document) {
        reportFailure(invocation, kName, "could not open " + ID);
        return 1;
    }
    // The collector is set as the renderer before render(), which fills it; both endings below
    // take their items from it.
    SMDocumentItems collector(document.get());
    document->setRenderer(&collector);
    document->render();

    auto background = MainObject::sharedMainObject().canvasBackground();
    const geom::Size pixels{static_cast<float>(width), static_cast<float>(height)};
    if (pdf) {
        // The PDF export needs a real background object, whereas the picture path below passes the
        // pointer on even when it is null.
        if (!background) {
            reportFailure(invocation, kName, "the document has no canvas background");
            return 1;
        }
        // Used just to work out the page size for the output line. The exporter is given the
        // requested box, so its page size has to be asked for here.
        ZNShapeRenderer sizer(nullptr, MainObject::sharedMainObject(), false);
        const geom::Size page = sizer.proportionalSizeForSize(pixels, background.get());
        Exporter exporter(collector.inDrawingOrder(), MainObject::sharedMainObject());
        const auto bytes = exporter.exportPDFWithSize(pixels, *background, {{"title", ID}});
        // Missing bytes and a failed write are reported alike. The test of bytes must come first,
        // as the write dereferences it.
        if (!bytes || !base::Files::writeAtomically(out, *bytes)) {
            reportFailure(invocation, kName, "could not write " + out);
            return 1;
        }
        invocation.out << out << ' ' << page.width << 'x' << page.height << '\n';
        return 0;
    }
    auto picture = ZNShapeRenderer::pictureOfItems(collector.inDrawingOrder(), pixels, background.get(),
                                                   MainObject::sharedMainObject());
    if (!picture) {
        reportFailure(invocation, kName, "could not draw the picture");
        return 1;
    }
    // JPEG has no transparency, so its encoder also gets the background to lay the picture on; PNG
    // is encoded from the picture as it is.
    auto bytes = jpeg ? ZNShapeRenderer::jpegDataForPicture(*picture, background.get()) : picture->pngData();
    if (!bytes || !base::Files::writeAtomically(out, *bytes)) {
        reportFailure(invocation, kName, "could not write " + out);
        return 1;
    }
    // These are the sides of the drawn picture, which can be smaller than the box given with
    // --size.
    invocation.out << out << ' ' << picture->pixelWidth() << 'x' << picture->pixelHeight() << '\n';
    return 0;
}

}  // namespace skemo::tool
