/*
 * Records drawing as a one-page PDF in memory, with cairo's PDF surface streaming its output
 * through writeBytes into a byte buffer that the context owns. create makes the buffer and the
 * surface and sets the metadata before the context exists; finish then ends the page, finishes the
 * surface and moves the bytes out. The buffer has to outlive the surface's last write, whichever
 * of finish and the destructor causes it.
 */
#include "platform/graphics/PDFContext.h"

#include <cairo-pdf.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/graphics/CairoHandles.h"

namespace gfx {

struct PDFContext::Sink {
    base::Data bytes;
};

namespace {

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto& bytes = *static_cast<base::Data*>(closure);
    bytes.insert(bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Twice the page's resolution keeps blurred shadows smooth when the page is zoomed or printed.
constexpr float kShadowResolution = 2.0f;

}  // namespace

PDFContext::PDFContext(cairo_surface_t* surface, std::unique_ptr<Sink> sink, geom::Size pageSize)
    : Context(surface, 1.0f, kShadowResolution), _sink(std::move(sink)), _pageSize(pageSize) {}

PDFContext::~PDFContext() {
    // The surface writes into the sink until it is finished, so finish it while the sink still exists.
    if (!_finished) cairo_surface_finish(surface());
}

std::unique_ptr<PDFContext> PDFContext::create(geom::Size pageSize, const PDFMetadata& metadata) {
    // The negated comparison also turns away a NaN size, for which both tests are false.
    if (!(pageSize.width > 0.0f && pageSize.height > 0.0f) || !std::isfinite(pageSize.width) ||
        !std::isfinite(pageSize.height)) {
        return nullptr;
    }
    // On the heap because cairo keeps the address of its bytes; moving the pointer into the
    // context leaves that address as it was.
    auto sink = std::make_unique<Sink>();
    CairoSurfaceHandle surface =
        checkedSurface(cairo_pdf_surface_create_for_stream(writeBytes, &sink->bytes, pageSize.width, pageSize.height));
    if (!surface) return nullptr;
    auto set = [&](cairo_pdf_metadata_t key, const std::string& value) {
        if (!value.empty()) cairo_pdf_surface_set_metadata(surface.get(), key, value.c_str());
    };
    set(CAIRO_PDF_METADATA_TITLE, metadata.title);
    set(CAIRO_PDF_METADATA_AUTHOR, metadata.author);
    set(CAIRO_PDF_METADATA_CREATOR, metadata.creator);
    set(CAIRO_PDF_METADATA_SUBJECT, metadata.subject);
    cairo_surface_t* raw = surface.release();
    return std::unique_ptr<PDFContext>(new PDFContext(raw, std::move(sink), pageSize));
}

std::optional<base::Data> PDFContext::finish() {
    if (_finished) return std::nullopt;
    // Set before the work, so a failed write is final too and the destructor does not finish the
    // surface again.
    _finished = true;
    cairo_show_page(cairo());
    cairo_surface_finish(surface());
    if (cairo_surface_status(surface()) != CAIRO_STATUS_SUCCESS) {
        base::log("Error: the PDF could not be written: %s", cairo_status_to_string(cairo_surface_status(surface())));
        return std::nullopt;
    }
    return std::move(_sink->bytes);
}

}  // namespace gfx
