#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Context.h"

namespace gfx {

// The document information written into a PDF.
struct PDFMetadata {
    std::string title;
    std::string author;
    std::string creator;
    std::string subject;
};

// A context that draws one PDF page of the given size in points, held in memory. Shapes, text and gradients stay
// vector drawing; shadows are rendered as pictures at twice the page's resolution.
class PDFContext : public Context {
public:
    // Null when the page size is not positive.
    static std::unique_ptr<PDFContext> create(geom::Size pageSize, const PDFMetadata& metadata = {});
    ~PDFContext() override;

    geom::Size pageSize() const { return _pageSize; }
    // Ends the page and the document and answers the PDF bytes, or nothing when writing failed. The context draws
    // nothing afterwards, and a second call answers nothing.
    std::optional<base::Data> finish();

private:
    struct Sink;
    PDFContext(cairo_surface_t* surface, std::unique_ptr<Sink> sink, geom::Size pageSize);

    std::unique_ptr<Sink> _sink;
    geom::Size _pageSize;
    bool _finished = false;
};

}  // namespace gfx
