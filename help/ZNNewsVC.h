#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/ZNScrollView.h"
#include "help/ZNNewsDataHandler.h"
#include "help/ZNNewsEntry.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Signal.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"

namespace skemo {

class ZNNewsVCDelegate {
public:
    virtual ~ZNNewsVCDelegate() = default;
    // The panel's frame; without a delegate the main screen's application frame.
    virtual geom::Rect viewPort() = 0;
};

// A drawer of the maker's news: closed, only a tab shows; a tap on the tab slides up a strip of picture pages with
// a page control and refreshes the news in the background; a tap on a picture opens its link.
class ZNNewsVC : public ui::ViewController, private ZNNewsDataHandlerDelegate, private ZNScrollViewDelegate {
public:
    static constexpr double kSlideDelay = 0.3;
    static constexpr double kSlideDuration = 0.4;

    explicit ZNNewsVC(NewsAddresses addresses = NewsAddresses::fromSettings());
    ~ZNNewsVC() override;
    std::string className() const override { return "ZNNewsVC"; }

    ZNNewsVCDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNNewsVCDelegate* delegate) { _delegate = delegate; }

    void viewDidLoad() override;
    geom::Rect viewPort() const;
    void newsShowHide();
    void newsShowPage(int page);
    void newsHide();
    void reloadNewsArchiveAndContents();
    void reloadNewsContents() override;
    void loadNewsEntries();
    std::vector<std::shared_ptr<ZNNewsEntry>> loadNewsObjects();
    bool scrollViewContainsEntry(const ZNNewsEntry& entry) const;
    void changePageTo(int page);
    void changePage();
    // Waits for the background refresh queued so far; for tests and for a host that closes.
    void waitForRefresh();

    bool isVisible() const { return _isVisible; }
    const std::vector<std::shared_ptr<ZNNewsEntry>>& entries() const { return _entries; }
    ui::Button& tab() const { return *_tab; }
    ui::Label& statusLabel() const { return *_statusLabel; }
    ZNScrollView& strip() const { return *_strip; }
    ui::PageControl& pageControl() const { return *_pageControl; }
    const std::shared_ptr<ZNNewsDataHandler>& dataHandler() const { return _dataHandler; }
    // The pages a random choice takes; tests make it predictable.
    void setRandomSource(std::function<int(int below)> random) { _random = std::move(random); }

private:
    void buildView();
    void setDataHandler();
    void showStatus(const std::string& status);
    void newsAdded(int count) override;
    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewWillBeginDragging(ui::ScrollView& view) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& view) override;
    void scrollViewTouchesEnded(ui::ScrollView& view, const ui::Event& event) override;
    int randomBelow(int count);

    NewsAddresses _addresses;
    ZNNewsVCDelegate* _delegate = nullptr;
    std::shared_ptr<ZNNewsDataHandler> _dataHandler;
    base::Connection _statusSubscription;
    std::unique_ptr<base::OperationQueue> _queue;
    std::shared_ptr<ui::Button> _tab;
    std::shared_ptr<ui::ImageView> _arrow;
    std::shared_ptr<ui::ImageView> _background;
    std::shared_ptr<ui::Label> _statusLabel;
    std::shared_ptr<ui::ImageView> _mask;
    std::shared_ptr<ZNScrollView> _strip;
    std::shared_ptr<ui::PageControl> _pageControl;
    std::vector<std::shared_ptr<ZNNewsEntry>> _entries;
    bool _isVisible = false;
    bool _pageControlUsed = false;
    std::function<int(int)> _random;
};

}  // namespace skemo
