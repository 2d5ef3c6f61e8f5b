/*
 * Runs a news panel that slides up by its tab and shows news pictures as pages of a horizontal
 * strip. Showing it queues a blocking update and a probe on a serial queue; their results return
 * to the main thread, which rebuilds the pages or sets the label. Pages are built from the data
 * handler's available news, with pictures read from the cache folder. The handler is made on first
 * use, but viewDidLoad must run before the panel is shown, because it creates the queue and the
 * views.
 */
#include "help/ZNNewsVC.h"

#include <cmath>
#include <numbers>

#include "help/ZNNewsFeedXML.h"
#include "help/ZNNewsStatistics.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

namespace skemo {

namespace {

// The strip keeps this size whatever the panel's width, and page n starts at x = 750 * n.
constexpr float kStripWidth = 750.0f;
constexpr float kStripHeight = 88.0f;
// Flexible margins on both sides keep a part centred when the panel's width changes.
constexpr unsigned kCentred = ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin;

geom::Size sizeOf(const std::shared_ptr<gfx::Image>& image) { return image ? image->size() : geom::Size{}; }

}  // namespace

ZNNewsVC::ZNNewsVC(NewsAddresses addresses) : _addresses(std::move(addresses)) {}

ZNNewsVC::~ZNNewsVC() {
    // Queued operations carry a plain pointer to the panel, so they must end while its members
    // still exist. Blocks they have posted to the main queue may still be waiting; those test the
    // weak handle to the client before touching the panel.
    if (_queue) _queue->waitUntilAllOperationsAreFinished();
    _statusSubscription.disconnect();
    // Something else may still hold the client, so it must not keep a pointer to this panel.
    if (_dataHandler) _dataHandler->setDelegate(nullptr);
}

// The delegate's answer wins over the screen's; with neither, a fixed frame gives the layout a
// size to work with.
geom::Rect ZNNewsVC::viewPort() const {
    if (_delegate != nullptr) return _delegate->viewPort();
    const ui::Application* application = ui::Application::shared();
    const ui::Screen* screen = application != nullptr ? application->mainScreen() : nullptr;
    return screen != nullptr ? screen->applicationFrame() : geom::Rect{0, 20, 768, 1004};
}

void ZNNewsVC::viewDidLoad() {
    _queue = std::make_unique<base::OperationQueue>();
    // One operation at a time makes the queued update finish before the probe queued after it
    // starts.
    _queue->setMaxConcurrentOperationCount(1);
    view()->setFrame(viewPort());
    view()->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    buildView();
}

void ZNNewsVC::buildView() {
    const geom::Rect port = viewPort();
    const float W = port.size.width, H = port.size.height;
    auto tabPicture = ui::imageNamed("btnNewsbg.png");
    const geom::Size tab = sizeOf(tabPicture);
    const float t = tab.height, w = tab.width;
    _isVisible = false;

    // The tab sits at the right end of the panel's top edge; the parts below are placed from its
    // height t.
    _tab = ui::Button::create({W - w, 0, w, t});
    _tab->setImage(ui::StretchableImage(tabPicture));
    _tab->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleTopMargin);
    _tab->addTarget(
        this, [this](ui::Control&, const ui::Event*) { newsShowHide(); }, ui::ControlEventTouchUpInside);
    auto arrowPicture = ui::imageNamed("btnNewsArrow.png");
    _arrow = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(arrowPicture));
    const geom::Size arrow = sizeOf(arrowPicture);
    // Centred across the tab and 5 below its middle: in a tab 100 wide, an arrow 20 wide starts at
    // x = 40.
    _arrow->setFrame({w / 2 - arrow.width / 2, t / 2 + 5 - arrow.height / 2, arrow.width, arrow.height});
    // Touches pass through the arrow, so the tab button beneath still gets them.
    _arrow->setUserInteractionEnabled(false);
    _tab->addSubview(_arrow);

    _background = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed("loading.png")));
    _background->setFrame({0, t, W, H - t});
    _background->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // Centred in the background, not in the whole panel, hence H - t; at a width of 768 it starts
    // at x = 134.
    _statusLabel = ui::Label::create({(W - 500) / 2, (H - t - 80) / 2, 500, 80});
    _statusLabel->setText("Loading ...");
    _statusLabel->setTextAlignment(ui::TextAlignment::Center);
    _statusLabel->setBackgroundColor(gfx::Color::clear());
    _statusLabel->setFont(text::Font::named("Trebuchet MS", 30));
    _statusLabel->setAutoresizingMask(kCentred);
    _background->addSubview(_statusLabel);

    auto maskPicture = ui::imageNamed("newsWoodMask.png");
    _mask = std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(maskPicture));
    _mask->setFrame({{0, t - 11}, sizeOf(maskPicture)});
    _mask->setAutoresizingMask(kCentred);
    // The mask lies over the strip and would otherwise take its touches.
    _mask->setUserInteractionEnabled(false);

    _strip = ZNScrollView::create({(W - kStripWidth) / 2, t + 7, kStripWidth, kStripHeight});
    _strip->setAutoresizingMask(kCentred);
    _strip->setPagingEnabled(true);
    _strip->setShowsHorizontalScrollIndicator(false);
    _strip->setShowsVerticalScrollIndicator(false);
    _strip->setScrollsToTop(false);
    _strip->setBounces(false);
    _strip->setDelegate(this);

    // This x and width are provisional: reloadNewsContents sizes and centres the dots once the
    // number of pages is known.
    _pageControl = ui::PageControl::create({0, _strip->frame().maxY() - 15, 100, 15});
    _pageControl->setAutoresizingMask(kCentred);
    _pageControl->addTarget(
        this, [this](ui::Control&, const ui::Event*) { changePage(); }, ui::ControlEventValueChanged);

    // Added from back to front: the mask covers the strip and the dots, and the tab comes last so
    // that nothing lies over it.
    for (const auto& part : std::vector<std::shared_ptr<ui::View>>{_background, _strip, _pageControl, _mask, _tab}) {
        view()->addSubview(part);
    }
}

void ZNNewsVC::setDataHandler() {
    _dataHandler = ZNNewsDataHandler::create(_addresses);
    _dataHandler->setDelegate(this);
    // The subscription is kept so that the destructor can end it; its callback uses this panel.
    _statusSubscription = _dataHandler->loaderStatusChanged().connect([this](const std::string& s) { showStatus(s); });
}

void ZNNewsVC::newsShowHide() {
    if (_isVisible) {
        newsHide();
    } else {
        newsShowPage(randomBelow(static_cast<int>(_entries.size())));
    }
}

void ZNNewsVC::newsShowPage(int page) {
    ZNNewsStatistics::incrementOpenedByUserCount();
    ZNNewsStatistics::logStatistics();
    // The client is made here, on the main thread, so that the refresh and the pages share one; making it never
    // blocks. Its blocking update runs on the panel's own queue, and the pages are rebuilt on the main thread.
    if (!_dataHandler) setDataHandler();
    // A weak handle keeps queued work from prolonging the client's life. The operation locks it
    // for the length of the update, and the main thread checks it again before using the panel.
    std::weak_ptr<ZNNewsDataHandler> handler = _dataHandler;
    auto* panel = this;
    _queue->addOperation([handler, panel](base::Operation&) {
        if (auto client = handler.lock()) client->shouldCheckForUpdates();
        base::DispatchQueue::main().async([handler, panel] {
            if (!handler.expired()) panel->reloadNewsContents();
        });
    });
    // A panel already open has its opening counted and a refresh queued, but it is not moved: the
    // slide is relative to the current centre, so a second one would lift it further.
    if (_isVisible) return;
    changePageTo(page);
    _isVisible = true;

    // The probe blocks, so it runs on the queue too; the label says "Loading ..." until it answers otherwise.
    _statusLabel->setText("Loading ...");
    _queue->addOperation([handler, panel](base::Operation&) {
        auto client = handler.lock();
        const bool online = client && client->probe();
        base::DispatchQueue::main().async([handler, panel, online] {
            if (!handler.expired())
                panel->_statusLabel->setText(online ? "Loading ..." : ZNNewsDataHandler::kStatusOffline);
        });
    });

    // The panel travels its height less the tab's, so only the tab shows when it is down. A panel
    // 200 high with a tab of 40 moves by 160.
    const float rise = view()->frame().size.height - _tab->frame().size.height;
    ui::View::animateNamed(
        "news_appear", kSlideDuration,
        [this, rise] {
            // Half a turn points the arrow the other way; newsHide sets it back to the identity.
            _arrow->setTransform(geom::AffineTransform::makeRotation(std::numbers::pi));
            view()->setCenter({view()->center().x, view()->center().y - rise});
        },
        {}, kSlideDelay);
}

void ZNNewsVC::newsHide() {
    if (!_isVisible) return;
    // The flag changes when the slide starts, not when it ends, so a tap during the slide already
    // asks for the opposite move.
    _isVisible = false;
    // This must equal the rise in newsShowPage, or the panel would drift with each opening and
    // closing.
    const float fall = view()->frame().size.height - _tab->frame().size.height;
    ui::View::animateNamed(
        "news_hide", kSlideDuration,
        [this, fall] {
            _arrow->setTransform(geom::AffineTransform::identity());
            view()->setCenter({view()->center().x, view()->center().y + fall});
        },
        {}, kSlideDelay);
}

// Unlike newsShowPage, this runs the update on the calling thread, which blocks until it is done,
// and it does not rebuild the pages itself.
void ZNNewsVC::reloadNewsArchiveAndContents() {
    if (!_dataHandler) setDataHandler();
    _dataHandler->shouldCheckForUpdates();
}

// Waits for the queued operations only; the blocks they post to the main queue may still be
// pending on return.
void ZNNewsVC::waitForRefresh() {
    if (_queue) _queue->waitUntilAllOperationsAreFinished();
}

void ZNNewsVC::reloadNewsContents() {
    // The loop walks a copy, because removing a page changes the strip's own list.
    for (const auto& page : std::vector<std::shared_ptr<ui::View>>(_strip->subviews())) page->removeFromSuperview();
    loadNewsEntries();
    const int pages = _pageControl->numberOfPages();
    geom::Rect dots = _pageControl->frame();
    // Each page takes 15 and the ends 10 together, so four pages make a width of 70. Centring
    // follows, because the new width grows from the left edge.
    dots.size.width = 15.0f * static_cast<float>(pages) + 10.0f;
    _pageControl->setFrame(dots);
    _pageControl->setCenter({_background->center().x, _pageControl->center().y});
    _pageControl->setCurrentPage(randomBelow(static_cast<int>(_entries.size())));
    changePage();
}

// Expects the strip to have been emptied: an entry whose name is still on a page there is skipped
// and would not be laid out again. Three pages start at 0, 750 and 1500 and give a content width
// of 2250.
void ZNNewsVC::loadNewsEntries() {
    _entries = loadNewsObjects();
    int pages = 0;
    for (const auto& entry : _entries) {
        if (scrollViewContainsEntry(*entry)) continue;
        entry->setFrame({static_cast<float>(pages) * kStripWidth, 0, kStripWidth, kStripHeight});
        _strip->addSubview(entry);
        ++pages;
    }
    _pageControl->setNumberOfPages(pages);
    _strip->setContentSize({kStripWidth * static_cast<float>(pages), kStripHeight});
}

std::vector<std::shared_ptr<ZNNewsEntry>> ZNNewsVC::loadNewsObjects() {
    if (!_dataHandler) setDataHandler();
    std::vector<std::shared_ptr<ZNNewsEntry>> entries;
    const std::string folder = ZNNewsDataHandler::getPathToDir(ZNNewsDataHandler::kCacheFolder);
    for (const auto& item : _dataHandler->availableNews()) {
        std::shared_ptr<gfx::Image> picture;
        const std::string path = base::Files::join(folder, ZNNewsFeedXML::field(item, "imageName"));
        // Without a folder or a file the entry is still made, with its texts but no picture.
        if (!folder.empty() && base::Files::isRegularFile(path)) picture = gfx::Image::fromFile(path);
        auto entry = std::make_shared<ZNNewsEntry>(picture);
        entry->title = ZNNewsFeedXML::field(item, "title");
        entry->summary = ZNNewsFeedXML::field(item, "summary");
        entry->link = ZNNewsFeedXML::field(item, "link");
        entry->name = ZNNewsFeedXML::field(item, "imageName");
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool ZNNewsVC::scrollViewContainsEntry(const ZNNewsEntry& entry) const {
    for (const auto& page : _strip->subviews()) {
        // The strip may hold views that are not news pages; the cast yields null for them and they
        // are passed over.
        const auto* other = dynamic_cast<const ZNNewsEntry*>(page.get());
        if (other != nullptr && other->name == entry.name) return true;
    }
    return false;
}

void ZNNewsVC::changePageTo(int page) {
    _pageControl->setCurrentPage(page);
    changePage();
}

void ZNNewsVC::changePage() {
    const float x = kStripWidth * static_cast<float>(_pageControl->currentPage());
    // The scroll is animated only when the strip is in a view; otherwise the offset is set
    // directly.
    if (_strip->superview() != nullptr) {
        _strip->scrollRectToVisible({x, 0, kStripWidth, kStripHeight}, true);
    } else {
        _strip->setContentOffset({x, 0});
    }
    // While this is set, scrollViewDidScroll leaves the dots alone; otherwise the pages passed
    // during an animated scroll would overwrite the page just chosen. A drag or the end of a
    // deceleration clears it.
    _pageControlUsed = true;
}

void ZNNewsVC::showStatus(const std::string& status) {
    // A repeated status that is fully visible does not start the fade again.
    if (_statusLabel->text() == status && _statusLabel->alpha() == 1.0f) return;
    _statusLabel->setText(status);
    auto fade = ui::Animation::property("opacity", 0.0f, 1.0f, 1.0);
    fade->setRepeatCount(1.0f);
    // These two messages stay on screen after fading in; other messages fade in and back out. The
    // alpha set below is the value the fade ends at: 1 for a message that stays, 0 for one that
    // passes.
    const bool stays = status == ZNNewsDataHandler::kStatusNoNews || status == ZNNewsDataHandler::kStatusOffline;
    fade->setAutoreverses(!stays);
    _statusLabel->setAlpha(stays ? 1.0f : 0.0f);
    _statusLabel->layer().addAnimation(fade, "animateOpacity");
}

void ZNNewsVC::newsAdded(int count) {
    // Rebuilding first makes the page count below include the items just added.
    reloadNewsContents();
    const int pages = _pageControl->numberOfPages();
    const int page = pages - randomBelow(count);
    // The page is held to the last one, and to 0 when the strip has no pages.
    newsShowPage(std::min(page, std::max(0, pages - 1)));
}

void ZNNewsVC::scrollViewDidScroll(ui::ScrollView& view) {
    if (_pageControlUsed) return;
    const float width = view.frame().size.width;
    // Picks the page that fills most of the strip. At width 750, an offset of 300 gives
    // floor(-0.1) + 1 = 0 and an offset of 400 gives floor(0.03) + 1 = 1. Plain truncation would
    // turn -0.1 into 0 and show page 1 too early.
    _pageControl->setCurrentPage(static_cast<int>(std::floor((view.contentOffset().x - width / 2) / width)) + 1);
}

// From here the finger decides the page, so the dots follow the scroll offset again.
void ZNNewsVC::scrollViewWillBeginDragging(ui::ScrollView&) { _pageControlUsed = false; }

void ZNNewsVC::scrollViewDidEndDecelerating(ui::ScrollView&) { _pageControlUsed = false; }

void ZNNewsVC::scrollViewTouchesEnded(ui::ScrollView&, const ui::Event&) {
    if (_entries.empty()) return;
    const auto page = static_cast<std::size_t>(_pageControl->currentPage());
    // Keeps the index inside the list; a negative page becomes a huge unsigned number and is
    // refused here as well.
    if (page >= _entries.size()) return;
    ZNNewsStatistics::incrementNewsViewedCount();
    ui::Application::openWebAddress(_entries[page]->link);
}

// The result lies in 0 to count - 1, or is 0 when count is not positive, which the distribution
// could not accept. A result from _random is clamped to the same range. The engine is seeded once
// and shared by all panels.
int ZNNewsVC::randomBelow(int count) {
    if (count <= 0) return 0;
    if (_random) return std::clamp(_random(count), 0, count - 1);
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, count - 1)(engine);
}

}  // namespace skemo
