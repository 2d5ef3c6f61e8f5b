/*
 * Builds the menu's root page and its format chooser together, then routes each tap on a row. A
 * row that needs a choice first puts the chooser into its mode and pushes it; for the others the
 * row number goes straight to the parent as the share method. The chooser reports back through
 * this menu, which is its delegate: it asks for the return to the root page and for the parent
 * that runs the delivery.
 */
#include "export/ZNExportMenu.h"

#include "model/MainObject.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace skemo {

namespace {

constexpr const char* kCellIdentifier = "ExportCell";
constexpr float kMenuWidth = 320.0f;

// The rows in order; the chooser's rows carry a disclosure indicator.
enum MenuRow { RowMail = 0, RowPhotos, RowVideo, RowItunes, RowDropbox, RowBox, RowFacebook, RowPrint };
// These must be the rows whose cases in tableViewDidSelectRowAtIndexPath lead to the push, or the
// indicator would announce a page that does not come.
bool pushesChooser(int row) { return row == RowMail || row == RowVideo || row == RowDropbox || row == RowBox; }

}  // namespace

ZNExportMenu::ZNExportMenu(MainObject& mainObject)
    : ui::NavigationController(std::make_shared<ui::ViewController>()), _mainObject(mainObject) {
    _root = viewControllers().front();
    createExportView();
}

ZNExportMenu::~ZNExportMenu() {
    // The chooser is shared and may outlive the menu, while it holds its delegate as a raw
    // pointer, so that pointer is cleared here.
    if (_formats) _formats->setDelegate(nullptr);
}

void ZNExportMenu::createExportView() {
    // Titles and icons run in parallel and follow the order of MenuRow; a row added to one has to
    // be added to all three at the same place.
    _titles = {"Email Document",    "Save to Photos",    "Video Presentation",     "Export to iTunes",
               "Upload to Dropbox", "Upload to Box.net", "Facebook: Post on wall", "Air Print"};
    _icons = {"export_mail",    "export_photos", "export_video", "export_itunes",
              "export_dropbox", "export_box",    "export_fb",    "export_airprint"};
    _table = ui::TableView::create({0, 0, kMenuWidth, 44.0f * float(_titles.size())});
    _table->setDataSource(this);
    _table->setDelegate(this);
    _table->setScrollEnabled(false);
    _root->setView(_table);
    _root->setTitle("Export");
    ui::NavigationItem item("Export");
    // Pages pushed over the root go back with "Back".
    item.backBarButtonItem = ui::BarButtonItem("Back");
    _root->setNavigationItem(std::move(item));

    _formats = std::make_shared<ZNExportedFormatsList>(_mainObject);
    _formats->setDelegate(this);
    // Both pages ask for the same popover size, one row height for each of the eight titles, so
    // the chooser gets the room of the root page.
    const geom::Size size{kMenuWidth, _table->rowHeight() * float(_titles.size())};
    _root->setContentSizeForViewInPopover(size);
    _formats->setContentSizeForViewInPopover(size);
}

void ZNExportMenu::dismissExportTable() { popToRootViewControllerAnimated(true); }

int ZNExportMenu::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(_titles.size()); }

std::shared_ptr<ui::TableViewCell> ZNExportMenu::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    const auto row = std::size_t(path.row);
    // The cast turns a negative row into a huge number, so this one test catches rows below and
    // above the range.
    if (row >= _titles.size()) return cell;
    cell->imageView()->setImage(_icons[row].empty() ? nullptr : ui::imageNamed(_icons[row] + ".png"));
    cell->textLabel()->setText(_titles[row]);
    cell->setAccessoryType(pushesChooser(path.row) ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                                   : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ZNExportMenu::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    SKEMO_ASSERT_MAIN_THREAD();
    table.deselectRowAtIndexPath(path, true);
    switch (path.row) {
        case RowMail:
            _formats->willSendMail();
            break;
        case RowVideo:
            _mainObject.setVideoExportMode(true);
            _formats->willSaveVideo();
            break;
        case RowDropbox:
            _formats->willSendDropbox();
            break;
        case RowBox:
            _formats->willSendBox();
            break;
        default:
            // The row number is itself the share method: RowPhotos is 1, as is
            // ShareMethodPhotoAlbum, and RowPrint is 7, as is ShareMethodPrint. Reordering the
            // rows would therefore change what is delivered. The return skips the push below.
            if (_parent && path.row >= 0 && std::size_t(path.row) < _titles.size()) _parent->shareUsingMethod(path.row);
            return;
    }
    // Reached only after a case has set the chooser's mode, so its rows, button and footer are
    // ready before it appears.
    pushViewController(_formats, true);
}

}  // namespace skemo
