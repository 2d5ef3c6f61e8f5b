#pragma once

#include <string>

#include "platform/ui/View.h"

namespace ui {

class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

// One row of a table: a content view with a picture, a title and, in the value and subtitle styles, a detail
// text, an accessory at the right end and a highlight while selected. Cells are reused by their identifier.
class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier) {
        return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    }
    std::string className() const override { return "TableViewCell"; }

    const std::string& reuseIdentifier() const { return _reuseIdentifier; }
    TableViewCellStyle style() const { return _style; }
    View* contentView() const { return _content.get(); }
    Label* textLabel() const { return _text.get(); }
    // Null in the default style.
    Label* detailTextLabel() const { return _detail.get(); }
    ImageView* imageView() const { return _image.get(); }

    TableViewCellAccessoryType accessoryType() const { return _accessory; }
    void setAccessoryType(TableViewCellAccessoryType type);
    TableViewCellSelectionStyle selectionStyle() const { return _selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { _selectionStyle = style; }
    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected, bool animated = false);

    // Called before the cell is handed out again.
    virtual void prepareForReuse();
    void layoutSubviews() override;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

private:
    TableViewCellStyle _style;
    std::string _reuseIdentifier;
    std::shared_ptr<View> _content;
    std::shared_ptr<Label> _text;
    std::shared_ptr<Label> _detail;
    std::shared_ptr<ImageView> _image;
    TableViewCellAccessoryType _accessory = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle _selectionStyle = TableViewCellSelectionStyle::Blue;
    bool _selected = false;
};

}  // namespace ui
