#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/base/ZNCustomButton.h"
#include "editor/services/ToolbarBottom.h"
#include "platform/foundation/Connection.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/View.h"

namespace base {
class NotificationCenter;
}

namespace skemo {

class MainObject;

namespace editor {
class ToolbarDelegate;
}

// The bar along the bottom edge of the editor: the pencil and select mode buttons on its left, undo and redo just
// above its top edge at the two corners, and on its right the quick switches for snapping, the grid, recognition
// and audio notes. Its middle is left to the settings bar. Mode taps go to the delegate; the quick switches change
// the application state themselves and then ask the delegate to refresh whatever shows them.
//
// Only its buttons and the quick panel take touches: a touch anywhere else on it reaches the canvas beneath.
class ToolbarBottom : public ui::View, public editor::ToolbarBottom, public ui::GestureRecognizerDelegate {
public:
    // The vertical place of the mode buttons and the quick panel inside the bar.
    static constexpr float kYOffset = 27.0f;
    // The width the settings bar takes in the middle of the bar.
    static constexpr float kSettingsWidth = 332.0f;

    // The bar reads and flips the switches of the state and hears the mode changes and the undo checkpoints posted
    // in the centre (MainObject posts its mode changes in the default one).
    ToolbarBottom(MainObject& state, base::NotificationCenter& center);
    ~ToolbarBottom() override;
    static std::shared_ptr<ToolbarBottom> create(MainObject& state, base::NotificationCenter& center) {
        return std::make_shared<ToolbarBottom>(state, center);
    }
    std::string className() const override { return "ToolbarBottom"; }

    // ---- What the editor asks of it
    std::shared_ptr<ui::View> view() override;
    void setToggle(int type) override;
    void update() override;
    void fadeIn(bool in) override;

    // Not owned; it must outlive the bar or be cleared first.
    editor::ToolbarDelegate* delegate() const { return _delegate; }
    void setDelegate(editor::ToolbarDelegate* delegate) { _delegate = delegate; }

    // The code of the mode button that stands for an editor mode: 8 (pencil) for modes 1 and 2, 11 (select) for 3,
    // 44 (pan, on the top bar) for 4, 9 and 10 for the text and fill modes, which no button carries, and 0 for any
    // other value.
    static std::uint32_t buttonTypeForMode(std::uint32_t mode);
    // Every bar button is selected exactly when its code is the given one.
    void setToggleAndDetogleAllOthers(std::uint32_t type);
    // The first bar button (pencil, select, undo, redo) of the code, or null.
    ZNCustomButton* buttonForType(std::uint32_t type) const;
    // The mode button that the last tap made current.
    ZNCustomButton* toggledButton() const { return _toggledButton; }

    const std::vector<std::shared_ptr<ZNCustomButton>>& buttons() const { return _buttons; }
    const std::vector<std::shared_ptr<ZNCustomButton>>& quickButtons() const { return _quickButtons; }
    ui::View& quickView() const { return *_quickView; }

    void layoutSubviews() override;
    bool pointInside(geom::Point p, const ui::Event* event) const override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

private:
    void buildQuickView();
    void buttonClicked(ZNCustomButton& button);
    void quickButtonClicked(ZNCustomButton& button);
    // Undo and redo are shown only while the open document's undo manager can undo or redo.
    void updateUndoButtons();

    MainObject& _state;
    editor::ToolbarDelegate* _delegate = nullptr;
    std::vector<std::shared_ptr<ZNCustomButton>> _buttons;
    std::shared_ptr<ui::View> _quickView;
    std::vector<std::shared_ptr<ZNCustomButton>> _quickButtons;
    ZNCustomButton* _toggledButton = nullptr;
    std::vector<base::Connection> _observations;
};

}  // namespace skemo
