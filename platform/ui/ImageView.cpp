/*
 * Shows a picture in one of two ways, chosen by update() when the picture, the content mode or the
 * content stretch changes. A plain picture becomes the layer's contents, placed by a gravity that
 * matches the content mode. One with caps or a partial stretch is painted by drawRect() instead,
 * and _drawn remembers which way is in force. Looking up a named picture at the main screen's
 * scale also lives here.
 */
#include "platform/ui/ImageView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace ui {

std::shared_ptr<gfx::Image> imageNamed(const std::string& name) {
    const Application* application = Application::shared();
    // Without an application or a main screen, the lookup falls back to a scale of 1.
    const Screen* screen = application != nullptr ? application->mainScreen() : nullptr;
    return gfx::Image::named(name, screen != nullptr ? screen->scale() : 1.0f);
}

namespace {

ContentsGravity gravityFor(ContentMode mode) {
    // There is no default case, so compilers that check enum switches can report a mode that was
    // forgotten. The return after the switch serves values outside the enumeration.
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return ContentsGravity::Resize;
        case ContentMode::ScaleAspectFit:
            return ContentsGravity::ResizeAspect;
        case ContentMode::ScaleAspectFill:
            return ContentsGravity::ResizeAspectFill;
        case ContentMode::Center:
            return ContentsGravity::Center;
        case ContentMode::Top:
            return ContentsGravity::Top;
        case ContentMode::Bottom:
            return ContentsGravity::Bottom;
        case ContentMode::Left:
            return ContentsGravity::Left;
        case ContentMode::Right:
            return ContentsGravity::Right;
        case ContentMode::TopLeft:
            return ContentsGravity::TopLeft;
        case ContentMode::TopRight:
            return ContentsGravity::TopRight;
        case ContentMode::BottomLeft:
            return ContentsGravity::BottomLeft;
        case ContentMode::BottomRight:
            return ContentsGravity::BottomRight;
    }
    return ContentsGravity::Resize;
}

}  // namespace

// Interaction starts switched off, so an owner that wants touches on the picture has to turn it
// on.
ImageView::ImageView(const geom::Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(std::shared_ptr<const gfx::Image> image) : ImageView(geom::Rect{}) {
    // The size is read before the pointer is moved away on the next line. A null picture leaves
    // the frame empty.
    if (image) setFrame({{0, 0}, image->size()});
    setImage(std::move(image));
}

void ImageView::setImage(std::shared_ptr<const gfx::Image> image) { setImage(StretchableImage(std::move(image))); }

void ImageView::setImage(const StretchableImage& image) {
    _image = image;
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    // The base class stores the mode first, because update() reads it back through contentMode().
    View::setContentMode(mode);
    update();
}

void ImageView::setFrame(const geom::Rect& frame) {
    View::setFrame(frame);
    // A painted picture is laid out for the bounds it was drawn in and must be painted anew; layer
    // contents are fitted by their gravity.
    if (_drawn) setNeedsDisplay();
}

void ImageView::setBounds(const geom::Rect& bounds) {
    View::setBounds(bounds);
    if (_drawn) setNeedsDisplay();
}

void ImageView::update() {
    // Plain pictures are shown as the layer's contents; only stretching needs a drawing of its own.
    const geom::Rect stretch = contentStretch();
    // The rectangle {0, 0, 1, 1} means the whole picture stretches, which needs no painting.
    // Without a picture this is false, and the other branch clears the layer by setting null
    // contents.
    _drawn = _image.image && (_image.isStretchable() || stretch != geom::Rect{0, 0, 1, 1});
    if (_drawn) {
        layer().setContents(nullptr);
        setNeedsDisplay();
    } else {
        layer().setContents(_image.image);
        layer().setContentsGravity(gravityFor(contentMode()));
    }
}

geom::Size ImageView::sizeThatFits(geom::Size) const { return _image.image ? _image.image->size() : geom::Size{}; }

void ImageView::drawRect(const geom::Rect&, gfx::Context& context) {
    if (!_image.image) return;
    // Works on a copy, so that caps derived from the content stretch do not stay in _image and
    // pass for the picture's own, which take precedence. A stretch starting at (0.25, 0.5) on a 40
    // x 20 picture gives a left cap of 10 and a top cap of 10.
    StretchableImage picture = _image;
    if (!picture.isStretchable()) {
        const geom::Size s = picture.image->size();
        const geom::Rect stretch = contentStretch();
        picture.leftCapWidth = stretch.minX() * s.width;
        picture.topCapHeight = stretch.minY() * s.height;
    }
    picture.draw(context, bounds());
}

}  // namespace ui
