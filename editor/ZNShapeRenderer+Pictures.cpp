// Pictures of the whole canvas: the background and every item, without selection halos.
#include <algorithm>
#include <cmath>

#include "editor/ZNShapeRenderer.h"
#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNShapeModelObject.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

namespace skemo {

namespace {

// The canvas, grown to the whole background picture when that is larger, so that such a picture is exported
// whole. Patterns tile and never grow it.
geom::Rect pictureCanvasRect(const MainObject& state, ZNBackground* background) {
    const geom::Size canvas = state.canvasSize();
    geom::Rect rect{0.0f, 0.0f, canvas.width, canvas.height};
    if (background != nullptr && !background->pattern()) {
        if (auto picture = background->image()) {
            rect = rect.unionWith(
                {0.0f, 0.0f, static_cast<float>(picture->pixelWidth()), static_cast<float>(picture->pixelHeight())});
        }
    }
    return rect;
}

// The default canvas white, which pictures leave transparent. It is the grey white, compared by its component
// string; a white picked as RGB from a palette is a colour the user chose and is painted.
bool isWhite(const gfx::Color& color) {
    const auto text = stringFromColor(color);
    return text && text == stringFromColor(gfx::Color::white());
}

}  // namespace

geom::Size ZNShapeRenderer::proportionalSizeForSize(geom::Size size, ZNBackground* background) const {
    const geom::Rect r = pictureCanvasRect(_state, background);
    const float aspect = r.width() / r.height();
    const float W = size.width, H = size.height;
    float w = 0.0f, h = 0.0f;
    if (W >= H) {
        h = std::round(W / aspect);
        if (h <= H) {
            w = W;
        } else {
            h = H;
            w = std::round(H * aspect);
        }
    } else {
        w = std::round(H * aspect);
        if (w <= W) {
            h = H;
        } else {
            w = W;
            h = std::round(W / aspect);
        }
    }
    return {w, h};
}

std::shared_ptr<gfx::Image> ZNShapeRenderer::renderInImageForSize(geom::Size size, ZNBackground* background) {
    return renderInContext(nullptr, size, background);
}

std::shared_ptr<gfx::Image> ZNShapeRenderer::renderInContext(gfx::Context* given, geom::Size size,
                                                             ZNBackground* background) {
    const bool halos = _renderSelection;
    _renderSelection = false;
    _renderGrid = _state.showGrid();

    const geom::Rect r = pictureCanvasRect(_state, background);
    const geom::Size picture = proportionalSizeForSize(size, background);
    const float w = picture.width, h = picture.height;
    setScaleAndInvertedScale(std::min(w / r.width(), h / r.height()));
    _offset = {r.origin.x * _scale, r.origin.y * _scale};

    std::unique_ptr<gfx::BitmapContext> bitmap;
    if (given == nullptr) {
        if (w >= 1.0f && h >= 1.0f && std::isfinite(w) && std::isfinite(h)) {
            bitmap = gfx::BitmapContext::create(static_cast<int>(w), static_cast<int>(h));
        }
        if (!bitmap) {
            _renderSelection = halos;
            return nullptr;
        }
    }
    gfx::Context& context = given != nullptr ? *given : *bitmap;
    context.setInterpolationQuality(gfx::InterpolationQuality::High);

    // The default white background leaves the picture transparent; a clear one fills nothing.
    if (background != nullptr) {
        const gfx::Color& color = background->color();
        const auto text = stringFromColor(color);
        if (text && !isWhite(color) && text != stringFromColor(gfx::Color::clear())) {
            const gfx::SavedState saved(context);
            context.setFillColor(color);
            context.fillRect({0.0f, 0.0f, w, h});
        }
    }

    // The background picture sits at the top left, zoomed with the items when it scales with the stage and
    // otherwise at the size it has on screen.
    std::shared_ptr<gfx::Image> image = background != nullptr ? background->image() : nullptr;
    geom::Rect place = geom::Rect::zero();
    if (image) {
        const geom::Size canvas = _state.canvasSize();
        const float pw = static_cast<float>(image->pixelWidth()), ph = static_cast<float>(image->pixelHeight());
        if (background->scaleWithStage()) {
            place = {0.0f, 0.0f, pw * _scale, ph * _scale};
        } else {
            const float stageScale = _state.canvasScale();
            place = {0.0f, 0.0f, pw * (w / canvas.width) / stageScale, ph * (h / canvas.height) / stageScale};
        }
        place = place.integral();
    }
    {
        const gfx::SavedState saved(context);
        // Our contexts run y-down like the stage, so pictures need no flip and every shadow falls as on screen.
        _renderTransform = geom::AffineTransform::identity();
        if (image && !place.isEmpty()) {
            if (background->pattern()) {
                context.drawTiledImage(*image, place);
            } else {
                context.drawImage(*image, place);
            }
        }
        renderInContext(context, {_scale, _offset});
    }

    _renderSelection = halos;
    return bitmap ? gfx::BitmapContext::finishImage(std::move(bitmap)) : nullptr;
}

std::shared_ptr<gfx::Image> ZNShapeRenderer::pictureOfItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items,
                                                            geom::Size size, ZNBackground* background,
                                                            MainObject& state) {
    ZNShapeRenderer renderer(nullptr, state, false);
    // Set before the items, whose setting redraws: from here on the renderer stays away from the stage's
    // transaction state, which the main thread may be using while this picture is drawn elsewhere.
    renderer._picturesOnly = true;
    renderer.setItems(std::move(items));
    return renderer.renderInImageForSize(size, background);
}

void ZNShapeRenderer::renderItemsInContext(std::vector<std::shared_ptr<ZNShapeModelObject>> items,
                                           gfx::Context& context, geom::Size size, ZNBackground* background,
                                           MainObject& state) {
    ZNShapeRenderer renderer(nullptr, state, false);
    renderer._picturesOnly = true;
    renderer.setItems(std::move(items));
    renderer.renderInContext(&context, size, background);
}

std::optional<base::Data> ZNShapeRenderer::jpegDataForPicture(const gfx::Image& picture, ZNBackground* background,
                                                              float quality) {
    gfx::Color backdrop = gfx::Color::white();
    if (background != nullptr) {
        const auto rgba = background->color().rgba();
        if (rgba && (*rgba)[3] > 0.0f) backdrop = gfx::Color::rgb((*rgba)[0], (*rgba)[1], (*rgba)[2]);
    }
    return picture.jpegData(quality, backdrop);
}

}  // namespace skemo
