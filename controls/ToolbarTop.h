#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZNProgressBar.h"
#include "controls/base/ZNCustomButton.h"
#include "editor/services/ToolbarTop.h"
#include "platform/foundation/Connection.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace base {
class NotificationCenter;
}

namespace skemo {

class MainObject;

namespace editor {
class ToolbarDelegate;
}

// The bar across the top of the editor: the product title (or, while a video is exported, a progress strip in its
// place), the organizer and help buttons on the left, the external-display, share and new/clear buttons on the
// right, the zoom pair and the pan-mode button hanging below it, and a small arrow that slides the bar away and
// back. Every tap goes to the delegate; the bar itself keeps the selected mode button, which zoom button shows,
// the external-display button and whether it is slid away.
//
// Only its buttons and the arrow take touches: a touch on the background or the title reaches the canvas beneath,
// and the buttons that hang below the bar's frame are touchable all the same.
class ToolbarTop : public ui::View, public editor::ToolbarTop, public ui::GestureRecognizerDelegate {
public:
    // How far the container slides up when the bar hides, and how long the slide takes.
    static constexpr float kSlideDistance = 58.0f;
    static constexpr double kSlideDuration = 0.5;

    // The bar hears the mode changes, the screens coming and going and the editor's word that the external picture
    // is done in the centre (MainObject and the application post theirs in the default one), and reads the mode
    // from the state.
    ToolbarTop(MainObject& state, base::NotificationCenter& center);
    ~ToolbarTop() override;
    static std::shared_ptr<ToolbarTop> create(MainObject& state, base::NotificationCenter& center) {
        return std::make_shared<ToolbarTop>(state, center);
    }
    std::string className() const override { return "ToolbarTop"; }

    // ---- What the editor asks of it
    std::shared_ptr<ui::View> view() override;
    void shouldZoomIn(bool zoomIn) override;
    // The first of the eight buttons with the code, or null; the arrow is not one of them.
    ZNCustomButton* buttonForType(int type) override;
    // Whether the bar is slid away; the view itself never hides.
    bool hidden() const override { return _hidden; }
    void fadeIn(bool in) override;

    // Not owned; it must outlive the bar or be cleared first.
    editor::ToolbarDelegate* delegate() const { return _delegate; }
    void setDelegate(editor::ToolbarDelegate* delegate) { _delegate = delegate; }

    // ---- The progress strip of a video export, in place of the title
    void showProgressBar();
    void hideProgressBar();
    void updateProgress(float progress);
    void setTextMessage(const std::string& message);

    // Every button whose toggle flag is set is selected exactly when its code is the given one; the matching button
    // is remembered as the toggled one (the earlier one stays remembered when none matches).
    void setToggleAndDetogleAllOthers(std::uint32_t type);
    ZNCustomButton* toggledButton() const { return _toggledButton; }

    // Slides the bar away when it is shown and back when it is slid away (the arrow's tap); the downward swipe on
    // the arrow only shows it.
    void arrowPressed();
    void showToolbar();
    void hideToolbar();

    // Whether the bar waits for the editor's external picture, with touches blocked.
    bool waitingForExternalScreen() const { return _waitingForExternalScreen; }

    // Parts, for the editor's anchors and for tests.
    const std::vector<std::shared_ptr<ZNCustomButton>>& buttons() const { return _buttons; }
    ui::View& mainView() const { return *_mainView; }
    ZNCustomButton& hideToolbarButton() const { return *_hideToolbarButton; }
    ui::ImageView& titleView() const { return *_title; }
    ZNProgressBar& progressBar() const { return *_progressBar; }
    ui::ActivityIndicatorView& progressIndicator() const { return *_progressIndicator; }

    bool pointInside(geom::Point p, const ui::Event* event) const override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

private:
    void buttonClicked(ZNCustomButton& button);
    void beginWaitingForExternalScreen(ZNCustomButton& button);
    void endWaitingForExternalScreen();
    // The external-display button shows while a second display is connected.
    void updateExternalScreenButton();

    MainObject& _state;
    editor::ToolbarDelegate* _delegate = nullptr;
    std::shared_ptr<ui::View> _mainView;
    std::vector<std::shared_ptr<ZNCustomButton>> _buttons;
    std::shared_ptr<ui::ImageView> _title;
    std::shared_ptr<ZNProgressBar> _progressBar;
    std::shared_ptr<ui::ActivityIndicatorView> _progressIndicator;
    std::shared_ptr<ZNCustomButton> _hideToolbarButton;
    ZNCustomButton* _toggledButton = nullptr;
    bool _hidden = false;
    // Set from a tap of the external-display button until the editor is done with it. The application's count of
    // touch blocks is raised once on the way in and lowered once on the way out, whatever arrives in between.
    bool _waitingForExternalScreen = false;
    std::vector<base::Connection> _observations;
};

}  // namespace skemo
