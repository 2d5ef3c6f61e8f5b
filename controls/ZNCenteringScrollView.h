#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/base/ZNControl.h"
#include "platform/ui/EdgeInsets.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace ui {
class GestureRecognizer;
}

namespace skemo {

class ZNSelectorItem;

// A horizontal chooser: a row of icons in a scrolling strip behind a fixed frame with a highlighted centre window.
// The chosen icon comes to rest in the centre; a tap on another icon, or a drag or flick of the strip that comes
// to rest over one, chooses it and sends event 4096 with the chooser. setSelectedOption never sends it, so an
// owner can show a value without echoing it back.
class ZNCenteringScrollView : public ZNControl, public ui::ScrollViewDelegate {
public:
    static constexpr float kDecelerationRate = 0.96f;

    explicit ZNCenteringScrollView(const geom::Rect& frame = {});
    static std::shared_ptr<ZNCenteringScrollView> create(const geom::Rect& frame) {
        return std::make_shared<ZNCenteringScrollView>(frame);
    }
    std::string className() const override { return "ZNCenteringScrollView"; }

    void setFrame(const geom::Rect& frame) override;

    // Replace every item; an empty list changes nothing. The selection is neither changed nor shown: callers
    // follow with setSelectedOption.
    void addItems(const std::vector<std::string>& imageNames);
    void addItems(const std::vector<std::shared_ptr<gfx::Image>>& images);
    void addItems(const std::vector<std::shared_ptr<ZNSelectorItem>>& items);
    // Append one item after the last one (the margins stay as they were).
    void addItem(const std::string& imageName);
    void addItem(const std::shared_ptr<ZNSelectorItem>& item);
    void removeItemAtIndex(int index);
    void removeAllItems();
    // Nothing for an index that is negative or not below the item count.
    std::shared_ptr<ui::ImageView> getViewAtIndex(int index) const;
    std::vector<std::shared_ptr<ui::ImageView>> listSubviews() const { return _items; }

    int selectedOption() const { return _selectedOption; }
    void setSelectedOption(int index) { setSelectedOption(index, false); }
    void setSelectedOption(int index, bool animated);
    void reposition() { repositionAnimated(false); }
    // Slides the chosen item under the centre window. Nothing when the chosen index names no item.
    void repositionAnimated(bool animated);
    // Chooses the item, slides it to the centre and sends 4096, also when it was chosen already.
    void selectionHasChanged(int index);

    int offsetY() const { return _yOffset; }
    void setOffsetY(int offset) { _yOffset = offset; }
    int itemsOffset() const { return _itemsOffset; }
    void setItemsOffset(int offset) { _itemsOffset = offset; }
    const ui::EdgeInsets& margins() const { return _margins; }
    ui::ScrollView& scrollController() const { return *_scroll; }

    void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& view) override;

private:
    void buildView();
    void changeFrame();
    void computeMargins();
    void placeItems(std::vector<std::shared_ptr<ui::ImageView>> items);
    void addTapGestureToItem(ui::ImageView& item);
    void handleTapGesture(ui::GestureRecognizer& recognizer);
    void appendItem(const std::shared_ptr<ui::ImageView>& item);
    void setNewOffset();

    std::shared_ptr<ui::View> _itemsContainer;
    std::vector<std::shared_ptr<ui::ImageView>> _items;
    int _selectedOption = 0;
    std::shared_ptr<ui::ScrollView> _scroll;
    ui::EdgeInsets _margins{};
    int _yOffset = 5;
    int _itemsOffset = 0;
    std::vector<std::shared_ptr<ui::ImageView>> _framePieces;
};

// A chooser with a frame of its own around an inner ZNCenteringScrollView; it passes items on and answers the
// inner chooser's 4096 with its own, carrying the chosen index as its value.
class SelectorScrollView : public ZNControl {
public:
    explicit SelectorScrollView(const geom::Rect& frame = {});
    std::string className() const override { return "SelectorScrollView"; }

    ZNCenteringScrollView& centeringSelector() const { return *_selector; }
    void addItems(const std::vector<std::string>& imageNames) { _selector->addItems(imageNames); }
    void addItem(const std::string& imageName) { _selector->addItem(imageName); }
    void removeItemAtIndex(int index) { _selector->removeItemAtIndex(index); }
    void setItemsOffset(int offset) { _selector->setItemsOffset(offset); }
    void setOffsetY(int offset) { _selector->setOffsetY(offset); }
    void reposition() { _selector->reposition(); }
    void setSelectedOption(int index);
    void menuItemSelected(int index) { _selector->setSelectedOption(index); }
    int selectedOption() const { return _selectedOption; }
    int value() const { return _value; }

private:
    int _selectedOption = 0;
    int _value = 0;
    std::shared_ptr<ZNCenteringScrollView> _selector;
};

}  // namespace skemo
