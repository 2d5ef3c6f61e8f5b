/*
 * Builds one table row from a content view with labels and a picture, over a background the cell
 * paints itself. Setters record state and ask for layout or display; layoutSubviews() then places
 * the subviews, and drawRect() paints the highlight, separator and accessory mark from the same
 * state. Both reserve the same strip at the right end for the accessory, so the text and the mark
 * keep clear of each other. prepareForReuse() empties the cell before it serves another row.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

constexpr float kAccessoryWidth = 30.0f;
constexpr float kMargin = 10.0f;

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(geom::Rect{0, 0, 320, 44}), _style(style), _reuseIdentifier(std::move(reuseIdentifier)) {
    setBackgroundColor(gfx::Color::white());
    // The separator and the accessory are placed from the bounds, so a new size needs a fresh
    // drawing rather than a stretched one.
    setContentMode(ContentMode::Redraw);
    _content = View::create(bounds());
    _content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    // Touches land on the cell itself, not on its content.
    _content->setUserInteractionEnabled(false);
    addSubview(_content);
    _image = std::make_shared<ImageView>();
    _text = Label::create();
    _text->setFont(text::Font::named("Helvetica-Bold", 18.0f));
    _content->addSubview(_image);
    _content->addSubview(_text);
    // _detail stays null in the default style, so code shared by the styles has to check it.
    if (style != TableViewCellStyle::Default) {
        _detail = Label::create();
        _detail->setFont(text::Font::named("Helvetica", style == TableViewCellStyle::Subtitle ? 14.0f : 17.0f));
        _detail->setTextColor(style == TableViewCellStyle::Value1 ? gfx::Color::rgb(0.22f, 0.33f, 0.53f)
                                                                  : gfx::Color::grey(0.5f));
        if (style == TableViewCellStyle::Value1) _detail->setTextAlignment(TextAlignment::Right);
        _content->addSubview(_detail);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    _accessory = type;
    setNeedsLayout();
    setNeedsDisplay();
}

// The animated flag is ignored and the change shows at once. Each change also sets the title to
// white or black, replacing a colour set from outside.
void TableViewCell::setSelected(bool selected, bool) {
    if (_selected == selected) return;
    _selected = selected;
    const bool lit = selected && _selectionStyle != TableViewCellSelectionStyle::None;
    _text->setTextColor(lit ? gfx::Color::white() : gfx::Color::black());
    setNeedsDisplay();
}

void TableViewCell::prepareForReuse() {
    // Also brings the title back to black if the cell was selected. The selection style is not
    // reset and carries over to the next row.
    setSelected(false);
    _text->setText({});
    if (_detail) _detail->setText({});
    _image->setImage(std::shared_ptr<const gfx::Image>{});
    _accessory = TableViewCellAccessoryType::None;
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    const geom::Rect b = bounds();
    // At a width of 320 the text ends at 310, or at 290 with an accessory.
    const float right = b.width() - (_accessory == TableViewCellAccessoryType::None ? kMargin : kAccessoryWidth);
    float x = kMargin;
    if (_image->image()) {
        const geom::Size s = _image->image()->size();
        _image->setFrame({x, b.midY() - s.height / 2, s.width, s.height});
        // A picture 29 points wide moves the text from x = 10 to 49.
        x += s.width + kMargin;
    } else {
        _image->setFrame({});
    }
    // Never negative, even when a wide picture leaves no room.
    const float w = std::max(0.0f, right - x);
    switch (_style) {
        case TableViewCellStyle::Default:
            _text->setFrame({x, 0, w, b.height()});
            break;
        case TableViewCellStyle::Subtitle:
            _text->setFrame({x, 2, w, b.height() * 0.55f});
            _detail->setFrame({x, b.height() * 0.55f, w, b.height() * 0.4f});
            break;
        // Both value styles share this split: of 300 points the title gets 165 and the detail 135.
        default:
            _text->setFrame({x, 0, w * 0.55f, b.height()});
            _detail->setFrame({x + w * 0.55f, 0, w * 0.45f, b.height()});
            break;
    }
}

void TableViewCell::drawRect(const geom::Rect&, gfx::Context& ctx) {
    const geom::Rect b = bounds();
    if (_selected && _selectionStyle != TableViewCellSelectionStyle::None) {
        ctx.setFillColor(_selectionStyle == TableViewCellSelectionStyle::Blue ? gfx::Color::rgb(0.02f, 0.45f, 0.93f)
                                                                              : gfx::Color::grey(0.7f));
        ctx.fillRect(b);
    }
    // The separator under the row.
    ctx.setFillColor(gfx::Color::grey(0.85f));
    // Drawn after the highlight, which would otherwise cover it.
    ctx.fillRect({0, b.height() - 1, b.width(), 1});
    if (_accessory == TableViewCellAccessoryType::DisclosureIndicator ||
        _accessory == TableViewCellAccessoryType::Checkmark) {
        gfx::Path mark;
        // The middle of the accessory strip: x = 305 in a cell 320 wide.
        const float x = b.width() - kAccessoryWidth / 2, y = b.midY();
        if (_accessory == TableViewCellAccessoryType::DisclosureIndicator) {
            mark.moveToPoint({x - 3, y - 6});
            mark.addLineToPoint({x + 3, y});
            mark.addLineToPoint({x - 3, y + 6});
        } else {
            mark.moveToPoint({x - 6, y});
            mark.addLineToPoint({x - 2, y + 5});
            mark.addLineToPoint({x + 6, y - 6});
        }
        ctx.setStrokeColor(_selected ? gfx::Color::white() : gfx::Color::grey(0.5f));
        ctx.setLineWidth(2.5f);
        ctx.strokePath(mark);
    }
}

}  // namespace ui
