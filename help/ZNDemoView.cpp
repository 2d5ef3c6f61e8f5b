/*
 * Runs a timed slide show in which each step shows one picture and arranges the next. viewDidLoad
 * collects the picture paths, viewWillAppear resets the state and calls changeTip, and changeTip
 * shows a picture and starts a background read of the one after it. When that read reports back on
 * the main queue, it schedules the following changeTip, so the chain goes on only through the
 * preload. The _showing counter ties each preload to its own showing, and cancelViewAnimated
 * breaks the chain from the last picture or from a touch.
 */
#include "help/ZNDemoView.h"

#include <algorithm>
#include <cstdio>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"

namespace skemo {

namespace {

// The slide show's view: any touch that ends on it ends the show.
class DemoTouchView : public ui::View {
public:
    DemoTouchView(const geom::Rect& frame, ZNDemoView& owner) : ui::View(frame), _owner(owner) {}
    std::string className() const override { return "DemoTouchView"; }
    void touchesEnded(const ui::TouchList&, const ui::Event&) override {
        base::RunLoop::main().cancelPerformRequests(&_owner);
        _owner.cancelViewAnimated(true);
    }

private:
    // Held without ownership, so the view must get no touches once its controller is gone.
    ZNDemoView& _owner;
};

}  // namespace

ZNDemoView::~ZNDemoView() { base::RunLoop::main().cancelPerformRequests(this); }

void ZNDemoView::loadView() {
    auto view = std::make_shared<DemoTouchView>(defaultViewFrame(), *this);
    view->setBackgroundColor(gfx::Color::black());
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setView(view);
}

void ZNDemoView::viewDidLoad() {
    _delays = {"3", "3", "3", "4", "5", "5", "5", "5", "5", "5", "5", "5"};
    // Pictures that are not found are skipped and the list closes up, so delays go by position and
    // not by file number: without tip3.png, tip4.png sits at index 3 and stays 4 seconds.
    for (int k = 0; k <= 12; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "tip%d.png", k);
        const std::string path = base::resourcePath(name);
        if (!path.empty()) _imgPaths.push_back(path);
    }
    _index = 0;
    _firstLoad = true;
    _tipsContainer = std::make_shared<ui::ImageView>(view()->bounds());
    _tipsContainer->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    _tipsContainer->setContentMode(ui::ContentMode::Center);
    // With interaction off, touches go to the DemoTouchView underneath, which ends the show.
    _tipsContainer->setUserInteractionEnabled(false);
    view()->addSubview(_tipsContainer);
}

void ZNDemoView::viewWillAppear(bool) {
    view();  // made and set up on first use
    // Set after view(), because viewDidLoad leaves _index at 0; changeTip adds one first, so -1
    // makes it start with picture 0.
    _index = -1;
    _firstLoad = true;
    _currImage.reset();
    _nextImage.reset();
    ++_showing;
    base::RunLoop::main().cancelPerformRequests(this);
    changeTip();
}

int ZNDemoView::delayForIndex(int index) const {
    if (_delays.empty() || index < 0) return 0;
    // Index 12 with twelve entries is cut to 11, which reads "5" and gives 5 seconds.
    const std::size_t at = std::min(static_cast<std::size_t>(index), _delays.size() - 1);
    return std::stoi(_delays[at]);
}

// Moves one picture on, or ends the show when the last one is already up. With no pictures it does
// nothing, and the empty view waits for a touch.
void ZNDemoView::changeTip() {
    if (_imgPaths.empty()) return;
    const int count = static_cast<int>(_imgPaths.size());
    if (_index >= count - 1) {
        _index = 0;
        cancelViewAnimated(true);
        return;
    }
    ++_index;
    const double delay = delayForIndex(_index);
    base::RunLoop& loop = base::RunLoop::main();
    // Taken before the picture is shown, so that loading it counts as part of its time.
    const double shownAt = loop.clock().now();
    showImageForIndex(_index);

    // After the last picture this wraps to 0. That preload is still needed, since its completion
    // schedules the changeTip that closes the show.
    const int next = _index + 1 < count ? _index + 1 : 0;
    const unsigned showing = _showing;
    std::weak_ptr<ZNDemoView> weak = std::static_pointer_cast<ZNDemoView>(shared_from_this());
    const std::string path = _imgPaths[static_cast<std::size_t>(next)];
    base::DispatchQueue::global().async([weak, path, showing, delay, shownAt] {
        std::shared_ptr<gfx::Image> picture = gfx::Image::fromFile(path);
        base::DispatchQueue::main().async([weak, picture, showing, delay, shownAt] {
            auto demo = weak.lock();
            // The read may end after the controller has gone, the show has closed or a new showing
            // has begun; in each case its picture is dropped.
            if (!demo || demo->_showing != showing || demo->_index < 0) return;
            demo->_nextImage = picture;
            base::RunLoop& main = base::RunLoop::main();
            main.cancelPerformRequests(demo.get());
            const double waited = main.clock().now() - shownAt;
            ZNDemoView* raw = demo.get();
            // Time already spent is taken off: a delay of 3 with 0.4 waited leaves 2.6 seconds,
            // and a read that took 5 leaves 0.
            main.performAfterDelay(raw, delay - std::min(delay, waited), [weak] {
                if (auto alive = weak.lock()) alive->changeTip();
            });
        });
    });
}

std::shared_ptr<gfx::Image> ZNDemoView::loadImageForIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _imgPaths.size()) return nullptr;
    return gfx::Image::fromFile(_imgPaths[static_cast<std::size_t>(index)]);
}

void ZNDemoView::showImageForIndex(int index) {
    // The preloaded picture wins over the index, so it must belong to that index; without one, the
    // file is read here on the calling thread.
    std::shared_ptr<gfx::Image> picture = _nextImage ? _nextImage : loadImageForIndex(index);
    if (!picture) return;
    if (!_firstLoad) {
        auto fade =
            ui::Animation::transition(ui::TransitionType::Fade, ui::TransitionSubtype::FromRight, kFadeDuration);
        fade->setTimingFunction(ui::TimingFunction::EaseInEaseOut);
        _tipsContainer->layer().addAnimation(fade, "transition");
    }
    _tipsContainer->setImage(std::shared_ptr<const gfx::Image>(picture));
    _currImage = std::move(picture);
    // Left in place, it would be shown again at the next change instead of the following picture.
    _nextImage.reset();
    _firstLoad = false;
}

void ZNDemoView::cancelViewAnimated(bool animated) {
    base::RunLoop::main().cancelPerformRequests(this);
    // Makes a preload still under way stale, so that it cannot restart the chain after the
    // dismissal.
    ++_showing;
    if (ui::ViewController* presenter = parentViewController()) presenter->dismissModalViewControllerAnimated(animated);
    _currImage.reset();
    _nextImage.reset();
    _index = -1;
    _firstLoad = true;
}

void ZNDemoView::didReceiveMemoryWarning() {
    _currImage.reset();
    // Losing the preload costs only time: showImageForIndex then reads the file itself.
    _nextImage.reset();
}

}  // namespace skemo
