#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Connection.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

namespace ui {
class Button;
class ImageView;
class TapGestureRecognizer;
class TextField;
}  // namespace ui

namespace skemo {

class ZNThumbnailView;

// The organizer as the rename dialog sees it: it renames the document (closing it in the editor first when it is
// open there) and answers whether that worked.
class ZNDocumentRenameDialogDelegate {
public:
    virtual ~ZNDocumentRenameDialogDelegate() = default;
    virtual bool renameDocumentWithID(const std::string& oldID, const std::string& newID) = 0;
};

// Renames one document over the whole organizer: the screen dims, a copy of the tapped tile flies to the left of a
// name field that holds the document's ID, all selected, with the keyboard up. Done, the return key or a tap
// outside the field asks the delegate to rename; a name holding one of the refused characters turns the field red
// and is refused. Made once by the organizer and kept as its subview, transparent between renames.
class ZNDocumentRenameView : public ui::View, private ui::TextFieldDelegate, private ui::GestureRecognizerDelegate {
public:
    static constexpr double kFlyDuration = 0.4;
    static constexpr double kFieldFadeDuration = 0.2;
    static constexpr float kTileSize = 210.0f;
    static constexpr const char* kPlaceholder = "Name your document";
    static constexpr const char* kWarningTitle = "Warning";
    static constexpr const char* kWarningMessage =
        "A file with this name already exists.\nPlease input a different filename.";

    explicit ZNDocumentRenameView(const geom::Rect& frame);
    ~ZNDocumentRenameView() override;
    std::string className() const override { return "ZNDocumentRenameView"; }

    ZNDocumentRenameDialogDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNDocumentRenameDialogDelegate* delegate) { _delegate = delegate; }

    void showDialogForThumbnail(ZNThumbnailView& tile);
    void hide();
    void handleDone();
    // Whether a name may be given: none of the refused characters (the empty text passes).
    static bool validateInputWithString(std::string_view text);

    ui::TextField& nameField() const { return *_nameField; }
    ZNThumbnailView& tileCopy() const { return *_tileCopy; }
    ui::View& centreArea() const { return *_centreArea; }
    ui::ImageView& topBar() const { return *_topBar; }
    ui::Button& doneButton() const { return *_done; }
    // The tile under edit, while the dialog is up.
    ZNThumbnailView* currentTile() const { return _currentTile.lock().get(); }

private:
    void validateInputCallback();
    void keyboardWillShow(const geom::Rect& keyboardInScreen);
    void handleTap();
    geom::Point centreOf(const ZNThumbnailView& tile) const;

    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldShouldEndEditing(ui::TextField& field) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

    ZNDocumentRenameDialogDelegate* _delegate = nullptr;
    std::shared_ptr<ui::ImageView> _topBar;
    std::shared_ptr<ui::Button> _done;
    std::shared_ptr<ui::View> _centreArea;
    std::shared_ptr<ZNThumbnailView> _tileCopy;
    std::shared_ptr<ui::TextField> _nameField;
    std::shared_ptr<ui::TapGestureRecognizer> _backTap, _centreTap;
    std::weak_ptr<ZNThumbnailView> _currentTile;
    // Set while the dialog itself takes the keyboard away, so that the field lets go whatever its text.
    bool _dismissing = false;
    base::Connection _keyboardObserver, _textObserver;
};

}  // namespace skemo
