#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace gfx {
class Image;
}

namespace skemo {

// A full-screen slide show of the demonstration pictures "tip0" … "tip12": each stays its own number of seconds
// and fades into the next; after the last one, or at the first touch, the show dismisses itself. The next picture
// is read on a background queue while the current one shows.
class ZNDemoView : public ui::ViewController {
public:
    static constexpr double kFadeDuration = 0.8;

    ZNDemoView() = default;
    ~ZNDemoView() override;
    std::string className() const override { return "ZNDemoView"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

    void changeTip();
    std::shared_ptr<gfx::Image> loadImageForIndex(int index) const;
    void showImageForIndex(int index);
    void cancelViewAnimated(bool animated);
    void didReceiveMemoryWarning();

    // The seconds picture i stays; the thirteenth picture, which the table has no entry for, stays as long as the
    // last one.
    int delayForIndex(int index) const;
    int index() const { return _index; }
    const std::vector<std::string>& imagePaths() const { return _imgPaths; }
    ui::ImageView& tipsContainer() const { return *_tipsContainer; }
    const std::shared_ptr<gfx::Image>& currentImage() const { return _currImage; }

private:
    std::vector<std::string> _delays;
    std::vector<std::string> _imgPaths;
    std::shared_ptr<ui::ImageView> _tipsContainer;
    int _index = -1;
    std::shared_ptr<gfx::Image> _currImage;
    std::shared_ptr<gfx::Image> _nextImage;
    bool _firstLoad = true;
    // Counts showings, so that a preload finishing after its showing ended schedules nothing.
    unsigned _showing = 0;
};

}  // namespace skemo
