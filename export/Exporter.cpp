/*
 * Renders the kept items into a one-page PDF. A sizing renderer fits the page, the caller's
 * parameters fill the document information, and the items are drawn into a context made from both,
 * whose finished bytes are the result.
 */
#include "export/Exporter.h"

#include "editor/ZNShapeRenderer.h"
#include "model/ZNBackground.h"
#include "model/ZNShapeModelObject.h"
#include "model/document/SMDocument.h"
#include "platform/graphics/PDFContext.h"

namespace skemo {

namespace {

// A value that is present but is not a string gives the fallback too, just as an absent key does.
std::string parameterOr(const base::Dictionary& parameters, std::string_view key, std::string fallback) {
    const auto found = parameters.find(key);
    if (found == parameters.end()) return fallback;
    if (const auto* text = found->second.asString()) return *text;
    return fallback;
}

}  // namespace

Exporter::Exporter(std::vector<std::shared_ptr<ZNShapeModelObject>> shapes, MainObject& state)
    : _shapes(std::move(shapes)), _state(state) {}

std::optional<base::Data> Exporter::exportPDFWithSize(geom::Size size, const ZNBackground& background,
                                                      const base::Dictionary& additionalParams) {
    // The renderer's pictures take the background by pointer without changing it.
    auto* canvasBackground = const_cast<ZNBackground*>(&background);
    ZNShapeRenderer sizer(nullptr, _state, false);
    const geom::Size page = sizer.proportionalSizeForSize(size, canvasBackground);

    std::string defaultTitle;
    // The ID stands in only when the key is absent: a title that is not a string, or no current
    // document, gives an empty title.
    if (!additionalParams.contains("title")) {
        if (const auto current = SMDocument::currentDocument()) defaultTitle = current->ID();
    }
    gfx::PDFMetadata information;
    information.title = parameterOr(additionalParams, "title", defaultTitle);
    information.creator = parameterOr(additionalParams, "creator", "Skemo");
    information.author = parameterOr(additionalParams, "author", "Skemo");
    information.subject = parameterOr(additionalParams, "subject", "Skemo Document");

    auto context = gfx::PDFContext::create(page, information);
    // Without a context nothing can be drawn, so the caller gets an empty optional.
    if (!context) return std::nullopt;
    ZNShapeRenderer::renderItemsInContext(_shapes, *context, page, canvasBackground, _state);
    return context->finish();
}

}  // namespace skemo
