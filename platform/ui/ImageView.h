#pragma once

#include "platform/ui/StretchableImage.h"
#include "platform/ui/View.h"

namespace ui {

// A picture of the application's resources ("btn_record.png") at the main screen's pixel density: the
// double-density variant on a 2x screen when there is one. Null when there is no such picture.
std::shared_ptr<gfx::Image> imageNamed(const std::string& name);

// A view that shows a picture, fitted into its bounds by its content mode. A picture with caps, or a content
// stretch other than the whole, stretches only in its middle part.
class ImageView : public View {
public:
    explicit ImageView(const geom::Rect& frame = {});
    // A view of the picture's own size at the origin.
    explicit ImageView(std::shared_ptr<const gfx::Image> image);
    static std::shared_ptr<ImageView> create(std::shared_ptr<const gfx::Image> image) {
        return std::make_shared<ImageView>(std::move(image));
    }
    std::string className() const override { return "ImageView"; }

    const std::shared_ptr<const gfx::Image>& image() const { return _image.image; }
    void setImage(std::shared_ptr<const gfx::Image> image);
    void setImage(const StretchableImage& image);
    const StretchableImage& stretchableImage() const { return _image; }
    // A mark that choosers set on the item a finger picked.
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    void setContentMode(ContentMode mode) override;
    void setContentStretch(const geom::Rect& stretch) override {
        View::setContentStretch(stretch);
        update();
    }
    void setFrame(const geom::Rect& frame) override;
    void setBounds(const geom::Rect& bounds) override;

    geom::Size sizeThatFits(geom::Size size) const override;
    bool drawsContent() const override { return _drawn; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

private:
    bool _highlighted = false;
    void update();

    StretchableImage _image;
    bool _drawn = false;
};

}  // namespace ui
