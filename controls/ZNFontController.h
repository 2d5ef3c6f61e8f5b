#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/ZNFontCatalog.h"
#include "editor/services/ZNFontController.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace skemo {

class ZNFontController;

// What the chooser tells its owner, the text panel.
class ZNFontControllerDelegate {
public:
    virtual ~ZNFontControllerDelegate() = default;
    // The user picked the font of that name.
    virtual void fontNameChanged(const std::string& /*fontName*/) {}
    // The chooser is done and asks its owner to have it taken away.
    virtual void fontControllerDidFinish(ZNFontController& /*chooser*/) {}
};

// The list the user picks a label font from: every font family, or the faces of the current font's family with
// the regular ones first. A pick is reported to the delegate, and the chooser then asks to be taken away. Face
// rows show their names at once; each row's own font is made on an operation queue and given to the row's label
// on the main thread when it is ready.
class ZNFontController : public ui::ViewController,
                         public editor::ZNFontController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
public:
    static constexpr float kListFontSize = 18.0f;
    static constexpr float kRowHeight = 41.0f;

    explicit ZNFontController(std::shared_ptr<const ZNFontCatalog> catalog = ZNFontCatalog::installed());
    // Drops the face-font work that has not started and waits for what is running.
    ~ZNFontController() override;
    std::string className() const override { return "ZNFontController"; }

    // The view, built on first use.
    std::shared_ptr<ui::View> view() override { return ui::ViewController::view(); }
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

    ZNFontControllerDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNFontControllerDelegate* delegate) { _delegate = delegate; }
    const std::string& fontName() const { return _fontName; }
    void setFontName(std::string name) { _fontName = std::move(name); }
    bool fontFamiliesMode() const { return _fontFamiliesMode; }
    void setFontFamiliesMode(bool families) { _fontFamiliesMode = families; }
    // Whether the chooser is shown over the settings bar; the text panel sets it and clears it again.
    bool visible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

    // Builds the list for the mode and the font name, then selects the current family or face and scrolls it to
    // the middle. A font whose family has no faces gives an empty list, in which nothing is selected.
    void update();
    // The text after the first "-" of a font name, or "Regular" when it has none.
    static std::string fontFaceForFontNamed(const std::string& fontName);
    // Names that contain "regular" in any case first, each part sorted without regard to case.
    static void sortInFaceOrder(std::vector<std::string>& fontNames);
    void dismissFontTable();

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    const std::vector<std::string>& fontFamilies() const { return _fontFamilies; }
    const std::vector<std::string>& fontNames() const { return _fontNames; }
    ui::TableView& tableView() const { return *_tableView; }
    ui::ImageView& barTitle() const { return *_barTitle; }
    base::OperationQueue& fontOperations() const { return *_fontOperations; }

private:
    void createFontFamilyView();
    // Makes the face font off the main thread and hands it to the cell's label there.
    void setFontWithArguments(const std::string& fontName, const std::shared_ptr<ui::TableViewCell>& cell);

    std::shared_ptr<const ZNFontCatalog> _catalog;
    ZNFontControllerDelegate* _delegate = nullptr;
    std::string _fontName;
    bool _fontFamiliesMode = false;
    bool _visible = false;
    std::vector<std::string> _fontFamilies;
    std::vector<std::string> _fontNames;
    std::shared_ptr<ui::TableView> _tableView;
    std::shared_ptr<ui::ImageView> _barTitle;
    // The face font each reused cell is waiting for, so that a late font of the row a cell showed before is not
    // given to it.
    std::map<const ui::TableViewCell*, std::string> _awaitedFonts;
    std::unique_ptr<base::OperationQueue> _fontOperations;
};

}  // namespace skemo
