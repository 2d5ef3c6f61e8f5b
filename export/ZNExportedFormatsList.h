#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Label;
class Slider;
class Switch;
class TextView;
class View;
}  // namespace ui

namespace skemo {

class MainObject;

// What runs a delivery: the editor's share dispatcher, given a share method's code.
class ZNShareTarget {
public:
    virtual ~ZNShareTarget() = default;
    virtual void shareUsingMethod(int method) = 0;
};

// The owner of the format chooser (the export menu): it names the dispatcher and may be told to go back to its root
// page before a delivery starts.
class ZNExportedFormatsListDelegate {
public:
    virtual ~ZNExportedFormatsListDelegate() = default;
    virtual ZNShareTarget* parent() = 0;
    virtual void dismissExportTable() {}
};

// The format chooser: the export formats with checkmarks for a mail, one choice for a cloud upload, or the preview
// switch of a video presentation, with a footer of the mode's options and a bar button that starts the delivery.
// Every choice is stored in the application state at once. Main thread only.
class ZNExportedFormatsList final : public ui::ViewController,
                                    private ui::TableViewDataSource,
                                    private ui::TableViewDelegate {
public:
    explicit ZNExportedFormatsList(MainObject& mainObject);
    ~ZNExportedFormatsList() override;
    std::string className() const override { return "ZNExportedFormatsList"; }

    ZNExportedFormatsListDelegate* delegate() const { return _delegate; }
    void setDelegate(ZNExportedFormatsListDelegate* delegate) { _delegate = delegate; }

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

    // ---- Modes, each with its bar button: "Compose", "Upload" (both clouds) and "Generate".
    void willSendMail();
    void willSendBox();
    void willSendDropbox();
    void willSaveVideo();
    bool mail() const { return _mail; }
    bool box() const { return _box; }
    bool video() const { return _video; }

    // ---- The bar button's actions, which hand the share method on to the delegate's parent.
    void sendMail();
    void uploadToBoxNet();
    void uploadToDropbox();
    void saveAsVideo();

    // ---- The footer's controls
    void sliderAction();
    void setAudioAttachment();

    // ---- Parts, for tests
    ui::TableView& tableView();
    ui::View* footerView() const { return _footer.get(); }
    ui::Slider* slider() const { return _slider.get(); }
    ui::Label* sliderValueLabel() const { return _sliderValue.get(); }
    ui::Label* sliderTitle() const { return _sliderTitle.get(); }
    ui::Label* audioTitle() const { return _audioTitle.get(); }
    ui::Switch* audioSwitch() const { return _audioSwitch.get(); }
    ui::TextView* infoText() const { return _infoText.get(); }

private:
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

    void setMode(bool mail, bool box, bool video, const char* button, void (ZNExportedFormatsList::*action)());
    void share(int method);
    void showFooterFor();
    std::uint32_t typeAtRow(int row) const;

    MainObject& _mainObject;
    ZNExportedFormatsListDelegate* _delegate = nullptr;
    bool _mail = false, _box = false, _video = false;
    std::vector<std::uint32_t> _formats;
    std::vector<std::uint32_t> _videoFormats;
    std::shared_ptr<ui::TableView> _table;
    std::shared_ptr<ui::View> _footer;
    std::shared_ptr<ui::Label> _sliderTitle, _sliderValue, _audioTitle;
    std::shared_ptr<ui::Slider> _slider;
    std::shared_ptr<ui::Switch> _audioSwitch;
    std::shared_ptr<ui::TextView> _infoText;
};

}  // namespace skemo
