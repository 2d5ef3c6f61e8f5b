#pragma once

#include <memory>
#include <string>

#include "controls/ZNPagedMenuControl.h"
#include "controls/ZNSettingsTarget.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PopoverController.h"

namespace skemo {

class ZNBackground;

// The background panel of the canvas menu: the photo item and then a thumbnail of every background of the
// "Backgrounds" list of the "Styles" resource, twelve to a page. A thumbnail sends 19 with its background; the
// photo item opens a picker over the pictures folder in a popover, and the picture picked there sends 19 with a
// background of the user's own. It reads the target's canvas background back to mark it.
class ZNMenuBackgrounds : public ZNPagedMenuControl,
                          public ui::ImagePickerControllerDelegate,
                          public ui::PopoverControllerDelegate {
public:
    static constexpr int kItemsPerPage = 12;

    explicit ZNMenuBackgrounds(const geom::Rect& frame = {});
    ~ZNMenuBackgrounds() override;
    std::string className() const override { return "ZNMenuBackgrounds"; }

    // The "Backgrounds" dictionary of the "Styles" resource; empty when either is missing.
    static base::Dictionary loadDefaultBackgrounds();
    void addDefaultBackgrounds();

    void backgroundClicked(ZNPaletteContainer& page);
    void imagePickerControllerDidFinishPickingImage(ui::ImagePickerController& picker,
                                                    const std::shared_ptr<gfx::Image>& image,
                                                    const std::filesystem::path& file) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;

    void update() override;
    bool selectButtonForBackground(const ZNBackground* background);

    // The chosen background; none while the photo item is chosen and nothing has been picked yet.
    const std::shared_ptr<ZNBackground>& value() const { return _value; }
    void setValue(std::shared_ptr<ZNBackground> value);
    void setValueForEvent(std::shared_ptr<ZNBackground> value, std::uint32_t event);
    ui::ViewController* getPresenter();
    const std::shared_ptr<ui::PopoverController>& photoPopover() const { return _photoPopover; }
    void setPhotoPopover(std::shared_ptr<ui::PopoverController> popover) { _photoPopover = std::move(popover); }
    const std::shared_ptr<ui::ImagePickerController>& picker() const { return _picker; }

private:
    void showPhotoPicker(ZNPaletteContainer& page);

    std::shared_ptr<ZNBackground> _value;
    std::shared_ptr<ui::ImagePickerController> _picker;
    std::shared_ptr<ui::PopoverController> _photoPopover;
};

}  // namespace skemo
