/*
 * Shows one table in three modes, mail, box and video, kept as flags of which each mode sets
 * exactly one. Entering a mode sets the flags and the bar button, reloads the rows and lays out
 * the footer. Rows, checkmarks and footer are then worked out from the flags and the application
 * state, and a tap or a footer control writes its change back to that state. The bar button sends
 * only a share method's code through the delegate, so the formats and options travel in the shared
 * state and not in the call.
 */
#include "export/ZNExportedFormatsList.h"

#include <algorithm>
#include <cstdio>

#include "export/format/ZNExportFormat.h"
#include "model/MainObject.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace skemo {

namespace {

constexpr const char* kCellIdentifier = "ExportedFormatsCell";
// The share methods the bar button sends in each mode.
constexpr int kShareMail = 0;
constexpr int kShareVideo = 2;
constexpr int kShareDropbox = 4;
constexpr int kShareBox = 5;
// The formats beyond the first four are movies, which only the video mode offers.
constexpr int kMovieFormats = 2;

// The background of a grouped table, behind the footer's controls.
gfx::Color groupedBackground() { return gfx::Color::rgb(0.84f, 0.86f, 0.89f); }

// The longest text is ten digits, a space, the letter and the final zero, 13 bytes in all, so 32
// are enough for any value.
std::string secondsText(std::uint32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%u s", seconds);
    return text;
}

// Footer labels start hidden; showFooterFor reveals those of the current mode.
std::shared_ptr<ui::Label> footerLabel(const geom::Rect& frame, std::string text) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(std::move(text));
    label->setBackgroundColor(gfx::Color::clear());
    label->setHidden(true);
    return label;
}

}  // namespace

ZNExportedFormatsList::ZNExportedFormatsList(MainObject& mainObject) : _mainObject(mainObject) {
    setTitle("Export Formats");
    for (const auto& [type, format] : _mainObject.exportFormats()) _formats.push_back(type);
    // The row count cuts the movies off the end of this list, so they have to come last. Their
    // codes 5 and 6 are the highest, and sorting by code puts them there whatever order the state
    // lists them in.
    std::sort(_formats.begin(), _formats.end());
    // The video mode has this single row, or none at all when the state does not know the format.
    if (_mainObject.formatForType(ExportFormatTypePhotoLibraryMovie)) {
        _videoFormats.push_back(ExportFormatTypePhotoLibraryMovie);
    }
}

ZNExportedFormatsList::~ZNExportedFormatsList() = default;

ui::TableView& ZNExportedFormatsList::tableView() {
    // Called for its side effect: loading the view runs loadView, which creates the table returned
    // below.
    view();
    return *_table;
}

void ZNExportedFormatsList::loadView() {
    _table = ui::TableView::create(defaultViewFrame());
    _table->setDataSource(this);
    _table->setDelegate(this);
    setView(_table);
}

void ZNExportedFormatsList::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    _footer = std::make_shared<ui::View>(geom::Rect{0, 0, 200, 150});
    _footer->setBackgroundColor(groupedBackground());
    // No automatic resizing, since showFooterFor alone places the footer.
    _footer->setAutoresizingMask(0);
    _footer->setHidden(true);

    _sliderTitle = footerLabel({15, 10, 230, 40}, "Time between frames");
    _slider = ui::Slider::create({10, 40, 250, 50});
    // With this range sliderAction stores whole seconds from 1 to 10.
    _slider->setMinimumValue(1.0f);
    _slider->setMaximumValue(10.0f);
    _slider->setContinuous(true);
    _slider->setValue(float(_mainObject.frameInterval()));
    _slider->setBackgroundColor(gfx::Color::clear());
    _slider->setHidden(true);
    _slider->addTarget(
        this, [this](ui::Control&, const ui::Event*) { sliderAction(); }, ui::ControlEventValueChanged);
    _sliderValue = footerLabel({260, 40, 50, 50}, secondsText(_mainObject.frameInterval()));
    _sliderValue->setTextAlignment(ui::TextAlignment::Center);

    // Takes the same place as the slider's title. The two never show together, because the modes
    // that reveal one hide the other.
    _audioTitle = footerLabel({15, 10, 200, 40}, "Include Audio Notes");
    _audioSwitch = ui::Switch::create({220, 17, 0, 0});
    // The frame above gives only a position; the switch finds its own size here.
    _audioSwitch->sizeToFit();
    _audioSwitch->setBackgroundColor(gfx::Color::clear());
    _audioSwitch->setHidden(true);
    _audioSwitch->addTarget(
        this, [this](ui::Control&, const ui::Event*) { setAudioAttachment(); }, ui::ControlEventValueChanged);

    _infoText = std::make_shared<ui::TextView>(geom::Rect{10, 100, 300, 150});
    _infoText->setTextAlignment(ui::TextAlignment::Left);
    _infoText->setFont(text::Font::named("Helvetica", 14.0f));
    _infoText->setText(
        "Video frames will be in order of each object creation. Any recorded audio notes will be included in the "
        "video.");
    _infoText->setEditable(false);
    _infoText->setBackgroundColor(gfx::Color::clear());
    _infoText->setHidden(true);

    // The element type is spelled out because the controls are pointers to different classes,
    // which must be converted to one type to stand in a single list.
    for (const std::shared_ptr<ui::View>& control : std::initializer_list<std::shared_ptr<ui::View>>{
             _sliderTitle, _slider, _sliderValue, _audioTitle, _audioSwitch, _infoText}) {
        _footer->addSubview(control);
    }
    // As a subview of the table and not a sibling, the footer scrolls along with the rows.
    _table->addSubview(_footer);
}

// ---- Modes

void ZNExportedFormatsList::setMode(bool mail, bool box, bool video, const char* button,
                                    void (ZNExportedFormatsList::*action)()) {
    SKEMO_ASSERT_MAIN_THREAD();
    // The flags come first because the row count, the cells and the footer are all derived from
    // them during the reload below.
    _mail = mail;
    _box = box;
    _video = video;
    ui::NavigationItem item = navigationItem();
    item.title = title();
    item.rightBarButtonItem =
        ui::BarButtonItem(button, ui::BarButtonItemStyle::Done, [this, action] { (this->*action)(); });
    setNavigationItem(std::move(item));
    // Going through tableView() loads the view if that has not happened yet, so the table and
    // footer exist when showFooterFor runs. The reload also replaces the checkmarks of the
    // previous mode.
    tableView().reloadData();
    showFooterFor();
}

void ZNExportedFormatsList::willSendMail() { setMode(true, false, false, "Compose", &ZNExportedFormatsList::sendMail); }
// Box and Dropbox share one mode, and with it the one stored format; they differ only in the
// action behind the button.
void ZNExportedFormatsList::willSendBox() {
    setMode(false, true, false, "Upload", &ZNExportedFormatsList::uploadToBoxNet);
}
void ZNExportedFormatsList::willSendDropbox() {
    setMode(false, true, false, "Upload", &ZNExportedFormatsList::uploadToDropbox);
}
void ZNExportedFormatsList::willSaveVideo() {
    setMode(false, false, true, "Generate", &ZNExportedFormatsList::saveAsVideo);
}

// ---- Actions

void ZNExportedFormatsList::share(int method) {
    // Without a delegate nothing happens. With a delegate but no parent the menu still goes back
    // to its root page, but no delivery starts.
    if (!_delegate) return;
    _delegate->dismissExportTable();
    if (ZNShareTarget* target = _delegate->parent()) target->shareUsingMethod(method);
}

// The codes sent here must match ShareMethod in the format header, which the menu's directly
// dispatched rows follow as well.
void ZNExportedFormatsList::sendMail() { share(kShareMail); }
void ZNExportedFormatsList::uploadToBoxNet() { share(kShareBox); }
void ZNExportedFormatsList::uploadToDropbox() { share(kShareDropbox); }
void ZNExportedFormatsList::saveAsVideo() { share(kShareVideo); }

void ZNExportedFormatsList::sliderAction() {
    // Whole seconds only: the value is cut, not rounded, so 4.9 gives 4.
    const auto seconds = static_cast<std::uint32_t>(_slider->value());
    _mainObject.setFrameInterval(seconds);
    // The label shows the cut value and not the slider's position, so it agrees with what was just
    // stored.
    _sliderValue->setText(secondsText(seconds));
}

void ZNExportedFormatsList::setAudioAttachment() { _mainObject.setExportAudio(_audioSwitch->isOn()); }

// ---- Table

std::uint32_t ZNExportedFormatsList::typeAtRow(int row) const {
    // A row outside the current list gives 0, which is no format's code.
    const auto& list = _video ? _videoFormats : _formats;
    return row >= 0 && std::size_t(row) < list.size() ? list[std::size_t(row)] : 0;
}

int ZNExportedFormatsList::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (_video) return int(_videoFormats.size());
    // With all six formats known this gives 6 - 2 = 4 rows, PDF to SMDZ. The lower bound keeps a
    // list of fewer than two formats from giving a negative count.
    return std::max(0, int(_formats.size()) - kMovieFormats);
}

std::shared_ptr<ui::TableViewCell> ZNExportedFormatsList::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
    cell->textLabel()->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    const std::uint32_t type = typeAtRow(path.row);
    const auto format = _mainObject.formatForType(type);
    cell->textLabel()->setText(format ? format->descriptionText() : std::string());
    // A reused cell may still carry the checkmark of another row, so it is cleared before this
    // row's own state is worked out.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    bool checked = false;
    if (_mail) {
        // A mail starts without the audio notes each time its formats are shown; the switch puts them back.
        _mainObject.setExportAudio(false);
        const auto& formats = _mainObject.mailFormats();
        checked = std::find(formats.begin(), formats.end(), type) != formats.end();
    } else if (_box) {
        checked = _mainObject.boxFormat() == type;
    } else if (_video) {
        cell->textLabel()->setText("Preview");
        const auto& formats = _mainObject.videoFormats();
        // The row is ticked only if the preview is on and the state's video formats also hold this
        // type.
        checked = _mainObject.previewEnabled() && std::find(formats.begin(), formats.end(), type) != formats.end();
    }
    if (checked) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    // Run after the branches above, so that in a mail the switch shows the audio setting that was
    // just turned off.
    showFooterFor();
    return cell;
}

void ZNExportedFormatsList::showFooterFor() {
    // The footer is made in viewDidLoad; before that there is nothing to lay out.
    if (!_footer) return;
    const bool options = _mail || _box;
    _footer->setHidden(!(options || _video));
    for (ui::View* control : {static_cast<ui::View*>(_sliderTitle.get()), static_cast<ui::View*>(_slider.get()),
                              static_cast<ui::View*>(_sliderValue.get()), static_cast<ui::View*>(_infoText.get())}) {
        control->setHidden(!_video);
    }
    _audioTitle->setHidden(!options);
    _audioSwitch->setHidden(!options);
    _audioSwitch->setOn(_mainObject.exportAudio());
    // The footer follows the rows, as a table's footer view does.
    geom::Rect frame = _footer->frame();
    // The vertical position is the row count times the row height: with rows of 44, four formats
    // put the footer at 176 and the single video row puts it at 44.
    frame.origin = {0.0f, float(tableViewNumberOfRowsInSection(*_table, 0)) * _table->rowHeight()};
    _footer->setFrame(frame);
}

void ZNExportedFormatsList::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const std::uint32_t type = typeAtRow(path.row);
    ui::TableViewCell* cell = table.cellForRowAtIndexPath(path);
    // The old state is read from the cell's own checkmark. If the table gives no cell, the row
    // counts as unticked.
    const bool checked = cell && cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark;
    if (_mail) {
        auto formats = _mainObject.mailFormats();
        if (checked) {
            // Mail formats toggle one by one in a copy that is then stored whole. The search in
            // the other branch keeps a type from being listed twice when there was no cell to read
            // a checkmark from.
            std::erase(formats, type);
        } else if (std::find(formats.begin(), formats.end(), type) == formats.end()) {
            formats.push_back(type);
        }
        _mainObject.setMailFormats(std::move(formats));
        if (cell) {
            cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::None
                                           : ui::TableViewCellAccessoryType::Checkmark);
        }
        const auto& now = _mainObject.mailFormats();
        // Looks at the whole stored list and not at the tapped row: with PDF and SMDZ ticked,
        // unticking PDF leaves the switch enabled, while unticking SMDZ disables it.
        _audioSwitch->setEnabled(std::find(now.begin(), now.end(), ExportFormatTypeSMDZ) != now.end());
    } else if (_box) {
        // An upload has exactly one format, so the other ticks go first. Rows out of sight need no
        // clearing, as they take their checkmark from the stored format when their cell is next
        // made. Tapping the ticked row again keeps it chosen.
        for (ui::TableViewCell* visible : table.visibleCells()) {
            visible->setAccessoryType(ui::TableViewCellAccessoryType::None);
        }
        _mainObject.setBoxFormat(type);
        if (cell) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
        _audioSwitch->setEnabled(_mainObject.boxFormat() == ExportFormatTypeSMDZ);
    } else if (_video) {
        // Only the preview setting flips here; the list of video formats stays as it is.
        _mainObject.setPreviewEnabled(!checked);
        if (cell) {
            cell->setAccessoryType(checked ? ui::TableViewCellAccessoryType::None
                                           : ui::TableViewCellAccessoryType::Checkmark);
        }
    }
    // The checkmark carries the choice, so the highlight of the tap is removed in every mode.
    table.deselectRowAtIndexPath(path, true);
}

}  // namespace skemo
