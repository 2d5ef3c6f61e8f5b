/*
 * Declares a text view that is a thin front over one TextBox. Getters read stored values directly,
 * while setters are defined out of line and also mark the view for drawing. Two shrink settings
 * sit beside the box and decide whether it is given a minimum font size.
 */
#pragma once

#include "platform/ui/TextBox.h"
#include "platform/ui/View.h"

namespace ui {

// A view that shows a short read-only text.
class Label : public View {
public:
    explicit Label(const geom::Rect& frame = {});
    static std::shared_ptr<Label> create(const geom::Rect& frame = {}) { return std::make_shared<Label>(frame); }
    std::string className() const override { return "Label"; }

    const std::string& text() const { return _box.text; }
    void setText(std::string text);
    // Returns a copy: without a font of its own the label answers with the box's default, and has
    // no member to refer to.
    text::Font font() const { return _box.font ? *_box.font : TextBox::defaultFont(); }
    void setFont(std::optional<text::Font> font);
    const gfx::Color& textColor() const { return _box.color; }
    void setTextColor(const gfx::Color& color);
    TextAlignment textAlignment() const { return _box.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0 lines means as many as the text needs.
    int numberOfLines() const { return _box.numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return _box.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return _adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    // The stored size, reported even while adjusting is off and the box has no minimum.
    float minimumFontSize() const { return _minimumFontSize; }
    void setMinimumFontSize(float size);
    const gfx::Color& shadowColor() const { return _box.shadowColor; }
    void setShadowColor(const gfx::Color& color);
    geom::Size shadowOffset() const { return _box.shadowOffset; }
    void setShadowOffset(geom::Size offset);
    const TextBox& textBox() const { return _box; }

    geom::Size sizeThatFits(geom::Size size) const override;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

private:
    // A new setter must call this after its write, or the old picture stays.
    void changed();

    TextBox _box;
    bool _adjusts = false;
    float _minimumFontSize = 0.0f;
};

}  // namespace ui
