#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/ViewController.h"

namespace gfx {
class Image;
}

namespace ui {

class ImagePickerController;
class ScrollView;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingImage(ImagePickerController&,
                                                            const std::shared_ptr<gfx::Image>& /*image*/,
                                                            const std::filesystem::path& /*file*/) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

// Picks a picture from the photo library, which is a folder of pictures: a grid of thumbnails, in file-name
// order, and a Cancel button. Only files that decode as PNG or JPEG are offered, whatever their names say.
class ImagePickerController : public ViewController {
public:
    static constexpr float kThumbnailSide = 75.0f;
    static constexpr float kSpacing = 4.0f;
    static constexpr float kBarHeight = 44.0f;

    explicit ImagePickerController(std::filesystem::path library);
    std::string className() const override { return "ImagePickerController"; }

    // Whether the library folder exists.
    static bool isSourceTypeAvailable(const std::filesystem::path& library);

    ImagePickerControllerDelegate* delegate() const { return _delegate; }
    void setDelegate(ImagePickerControllerDelegate* delegate) { _delegate = delegate; }
    const std::filesystem::path& library() const { return _library; }
    // The pictures offered, after the view has loaded.
    const std::vector<std::filesystem::path>& pictureFiles() const { return _files; }
    // Picks the picture of an index as a tap on its thumbnail would.
    void pickPictureAtIndex(std::size_t index);
    void cancel();

    void loadView() override;

private:
    std::filesystem::path _library;
    ImagePickerControllerDelegate* _delegate = nullptr;
    std::vector<std::filesystem::path> _files;
    std::shared_ptr<ScrollView> _grid;
};

}  // namespace ui
