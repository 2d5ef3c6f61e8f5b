/*
 * Builds and runs a table of fonts, holding either the font families or the faces of one family.
 * Loading the view creates the table, then the operation queue, then calls update(), which refills
 * the list and selects the current row. The mode and font name setters store their value and
 * nothing more, so a loaded chooser needs update() after them. A tapped row is stored as the font
 * name, reported to the delegate and followed by the request to be taken away. Face fonts travel
 * from the queue to the main thread, where _awaitedFonts decides whether the cell still wants
 * them.
 */
#include "controls/ZNFontController.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "controls/base/ZNCustomButton.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace skemo {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names that differ in case alone fall back to the exact comparison, so the sorted order is
// definite. "Arial" and "arial" are equal once lowered, and "Arial" then comes first because 'A'
// (65) is below 'a' (97).
bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string la = lowered(a), lb = lowered(b);
    return la != lb ? la < lb : a < b;
}

// The index of the first entry equal to the name, 0 when there is none.
int rowOf(const std::vector<std::string>& list, const std::optional<std::string>& name) {
    if (!name) return 0;
    const auto found = std::find(list.begin(), list.end(), *name);
    return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

std::shared_ptr<ui::ImageView> pictureView(const std::string& name) {
    return ui::ImageView::create(std::shared_ptr<const gfx::Image>(ui::imageNamed(name)));
}

}  // namespace

// A null catalog is replaced by the installed one, so the other methods use _catalog without
// testing it.
ZNFontController::ZNFontController(std::shared_ptr<const ZNFontCatalog> catalog)
    : _catalog(catalog ? std::move(catalog) : ZNFontCatalog::installed()) {}

// The queue exists only after viewDidLoad(), so a chooser whose view was never loaded has nothing
// to cancel.
ZNFontController::~ZNFontController() {
    if (_fontOperations) _fontOperations->cancelAllOperations();
}

void ZNFontController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    createFontFamilyView();
    // The queue must exist before update() reloads the table, since a face row hands its work to
    // _fontOperations without a null test.
    _fontOperations = std::make_unique<base::OperationQueue>();
    update();
}

void ZNFontController::createFontFamilyView() {
    ui::View& root = *ui::ViewController::view();
    root.setBackgroundColor(gfx::Color::clear());
    // Families are read and sorted once, here. update() merely searches this list, whereas it
    // rebuilds the faces each time.
    _fontFamilies = _catalog->familyNames();
    std::sort(_fontFamilies.begin(), _fontFamilies.end(), lessIgnoringCase);
    const geom::Size size = root.bounds().size;

    // A top bar with a back button and the list's title. It is hidden and stays so: the chooser goes away by a
    // pick or when the settings bar hides.
    auto bar = pictureView("toolbar_top.png");
    // Without its picture the bar gets height 0 instead of reading a size through a null image.
    const float barHeight = bar->image() ? bar->image()->size().height : 0.0f;
    bar->setFrame({0, 0, size.width, barHeight});
    bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    bar->setUserInteractionEnabled(true);
    auto back = ZNCustomButton::create({10, 6, 60, 60});
    back->setImagesNamed("back", false);
    back->addTarget(
        this, [this](ui::Control&, const ui::Event*) { dismissFontTable(); }, ui::ControlEventTouchUpInside);
    bar->addSubview(back);
    _barTitle = pictureView("title_font_family.png");
    _barTitle->setContentMode(ui::ContentMode::ScaleAspectFit);
    _barTitle->setCenter({size.width / 2, barHeight / 2 - 10});
    _barTitle->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    bar->addSubview(_barTitle);
    auto gloss = pictureView("toolbar_top_gloss.png");
    gloss->setFrame(bar->bounds());
    bar->addSubview(gloss);
    root.addSubview(bar);
    bar->setHidden(true);

    auto background = pictureView("backgroundSettings_Font.png");
    const geom::Size backgroundSize = background->image() ? background->image()->size() : geom::Size{};
    background->setFrame({{-10, -30}, backgroundSize});
    root.addSubview(background);

    // The table keeps a margin of 10 points on each side: a root 320 wide gives a table from 10 to
    // 310.
    _tableView = ui::TableView::create({10, 10, size.width - 20, size.height - 20});
    _tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _tableView->setRowHeight(kRowHeight);
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
    root.insertSubviewAbove(_tableView, background.get());
}

// In "Helvetica-Bold" the dash is at index 9, so the text from index 10, "Bold", is returned.
// Further dashes stay in the result: "A-B-C" gives "B-C".
std::string ZNFontController::fontFaceForFontNamed(const std::string& fontName) {
    const auto dash = fontName.find('-');
    return dash == std::string::npos ? std::string("Regular") : fontName.substr(dash + 1);
}

// "X-Bold", "X-Italic" and "X-Regular" become Regular, Bold, Italic. The test looks at the font
// name, not at the face text shown in the row, so a plain "X" is not counted as regular, though
// its row reads "Regular".
void ZNFontController::sortInFaceOrder(std::vector<std::string>& fontNames) {
    std::sort(fontNames.begin(), fontNames.end(), [](const std::string& a, const std::string& b) {
        const bool regularA = lowered(a).find("regular") != std::string::npos;
        const bool regularB = lowered(b).find("regular") != std::string::npos;
        if (regularA != regularB) return regularA;
        return lessIgnoringCase(a, b);
    });
}

void ZNFontController::update() {
    if (!_tableView) return;  // the view is not built yet; building it runs this
    // An empty font name has no family. In families mode this selects row 0, and in faces mode it
    // leaves the list empty.
    const std::optional<std::string> family =
        _fontName.empty() ? std::nullopt : _catalog->familyNameForFontName(_fontName);
    int row = 0;
    std::string title;
    if (_fontFamiliesMode) {
        row = rowOf(_fontFamilies, family);
        title = "title_font_family.png";
    } else {
        _fontNames = family ? _catalog->fontNamesForFamilyName(*family) : std::vector<std::string>{};
        sortInFaceOrder(_fontNames);
        row = rowOf(_fontNames, _fontName);
        title = "title_font_face.png";
    }
    // The reload has to come before the row count and the selection below, because the list behind
    // the table may just have been replaced.
    _tableView->reloadData();
    // A font that names no installed face leaves the faces list empty: there is no row to select then.
    if (row < _tableView->numberOfRowsInSection(0)) {
        _tableView->selectRowAtIndexPath(ui::IndexPath{0, row}, false, ui::TableViewScrollPosition::Middle);
    } else {
        _tableView->selectRowAtIndexPath(std::nullopt, false, ui::TableViewScrollPosition::None);
    }
    _barTitle->setImage(std::shared_ptr<const gfx::Image>(ui::imageNamed(title)));
}

int ZNFontController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(_fontFamiliesMode ? _fontFamilies.size() : _fontNames.size());
}

std::shared_ptr<ui::TableViewCell> ZNFontController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    static const std::string kIdentifier = "Cell";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    // A negative row turns into a huge unsigned number, so the single upper bound checks below
    // reject it too.
    const auto row = static_cast<std::size_t>(path.row);
    if (_fontFamiliesMode) {
        if (row >= _fontFamilies.size()) return cell;
        // The cell may have shown a face before and still be waiting for its font. Dropping the
        // entry makes that late font find nothing and leave the family row alone.
        _awaitedFonts.erase(cell.get());
        const std::string& family = _fontFamilies[row];
        cell->textLabel()->setText(family);
        cell->textLabel()->setFont(_catalog->fontWithName(family, kListFontSize));
        return cell;
    }
    if (row >= _fontNames.size()) return cell;
    const std::string& fontName = _fontNames[row];
    cell->textLabel()->setText(fontFaceForFontNamed(fontName));
    setFontWithArguments(fontName, cell);
    return cell;
}

void ZNFontController::setFontWithArguments(const std::string& fontName,
                                            const std::shared_ptr<ui::TableViewCell>& cell) {
    // A new request overwrites the cell's earlier one. If a cell waiting for "X-Bold" is reused
    // for "X-Italic", the bold font arrives, differs from the stored name and is dropped. The map
    // is used on the main thread, never inside the queued task, so it needs no lock.
    _awaitedFonts[cell.get()] = fontName;
    // Weak references keep a pending task from prolonging the life of the chooser or the cell. The
    // catalog is shared instead, so the task can use it without touching the chooser.
    std::weak_ptr<base::Object> self = weak_from_this();
    std::weak_ptr<ui::TableViewCell> target = cell;
    std::shared_ptr<const ZNFontCatalog> catalog = _catalog;
    // Only making the font happens on the queue. The label is read and set on the main thread; the task does not
    // wait for that, since a chooser going away waits for its running tasks and would then wait on itself.
    _fontOperations->addOperation([self, target, catalog, fontName](base::Operation& operation) {
        if (operation.isCancelled()) return;
        std::optional<text::Font> font = catalog->fontWithName(fontName, kListFontSize);
        // With no font nothing is posted, and the label keeps the font it has.
        if (!font) return;
        base::DispatchQueue::main().async([self, target, fontName, font] {
            // Both are locked again here because either may have gone between the posting and this
            // call.
            auto owner = std::dynamic_pointer_cast<ZNFontController>(self.lock());
            auto shown = target.lock();
            if (!owner || !shown) return;
            const auto awaited = owner->_awaitedFonts.find(shown.get());
            if (awaited == owner->_awaitedFonts.end() || awaited->second != fontName) return;
            owner->_awaitedFonts.erase(awaited);
            ui::Label& label = *shown->textLabel();
            if (label.font().fontName() != font->fontName()) label.setFont(font);
        });
    });
}

// The pick is held in a local copy, so the name given to the delegate stays valid even if the
// delegate calls update() and the lists are rebuilt. The new name is stored before the delegate
// hears of it. The dismissal stays last, since the owner may let go of the chooser there and no
// member is read afterwards.
void ZNFontController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const auto row = static_cast<std::size_t>(path.row);
    std::string chosen;
    if (_fontFamiliesMode) {
        if (path.row < 0 || row >= _fontFamilies.size()) return;
        // A family stands for its default face, which is what labels store.
        chosen = _catalog->defaultFontNameForFamily(_fontFamilies[row]).value_or(_fontFamilies[row]);
    } else {
        if (path.row < 0 || row >= _fontNames.size()) return;
        chosen = _fontNames[row];
    }
    if (ui::TableViewCell* cell = table.cellForRowAtIndexPath(path)) cell->setSelected(true);
    _fontName = chosen;
    if (_delegate) _delegate->fontNameChanged(chosen);
    dismissFontTable();
}

// Shared by the back button and a pick. It only asks: the view and the visible flag are left to
// the owner.
void ZNFontController::dismissFontTable() {
    if (_delegate) _delegate->fontControllerDidFinish(*this);
}

}  // namespace skemo
