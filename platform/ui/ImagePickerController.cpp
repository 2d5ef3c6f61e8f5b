/*
 * Shows the pictures of a folder as a grid of buttons and tells the delegate which one was tapped,
 * or that the user cancelled. loadView() lists and decodes the files and fills _files, whose
 * indexes the thumbnail buttons carry. pickPictureAtIndex() uses such an index to read the file
 * again at its full size. Neither picking nor cancelling closes the picker here; that is left to
 * the delegate.
 */
#include "platform/ui/ImagePickerController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace ui {

ImagePickerController::ImagePickerController(std::filesystem::path library) : _library(std::move(library)) {}

bool ImagePickerController::isSourceTypeAvailable(const std::filesystem::path& library) {
    // With an error code, a missing or unreadable path answers false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_directory(library, ec);
}

void ImagePickerController::loadView() {
    auto root = View::create({0, 0, 320, 480});
    root->setBackgroundColor(gfx::Color::grey(0.1f));
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto cancelButton = Button::create({root->bounds().width() - 80, 6, 74, kBarHeight - 12});
    cancelButton->setTitle("Cancel");
    cancelButton->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    cancelButton->addTarget(
        this, [this](Control&, const Event*) { cancel(); }, ControlEventTouchUpInside);
    root->addSubview(cancelButton);
    _grid = ScrollView::create({0, kBarHeight, root->bounds().width(), root->bounds().height() - kBarHeight});
    _grid->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(_grid);

    _files.clear();
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    // increment(ec) is used because ++ would throw on an error. A failure ends the listing, and
    // the files found so far are still offered. Subfolders are not entered.
    for (auto it = std::filesystem::directory_iterator(_library, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) candidates.push_back(it->path());
    }
    if (ec) base::log("Error: could not list the photo library %s", _library.string().c_str());
    // The order of a directory listing is unspecified, so sorting is what makes the grid's order
    // predictable.
    std::sort(candidates.begin(), candidates.end());
    const float side = kThumbnailSide, gap = kSpacing;
    // A grid 320 wide gives (320 - 4) / (75 + 4) = 4 per row. The minimum of one keeps the
    // divisions below valid in a very narrow grid.
    const int perRow = std::max(1, static_cast<int>((_grid->bounds().width() - gap) / (side + gap)));
    for (const auto& file : candidates) {
        auto picture = gfx::Image::fromFile(file);
        if (!picture) continue;  // not a picture, whatever its name
        // Counted from the accepted pictures, so a skipped file leaves no hole. Index 5 with four
        // per row lands in row 1, column 1, at (83, 83).
        const std::size_t index = _files.size();
        _files.push_back(file);
        const int row = static_cast<int>(index) / perRow, col = static_cast<int>(index) % perRow;
        auto thumb = Button::create(
            {gap + static_cast<float>(col) * (side + gap), gap + static_cast<float>(row) * (side + gap), side, side});
        const geom::Size s = picture->size();
        // Scales the longer side to the thumbnail's: 300 x 150 becomes 75 x 37.5. The minimum of 1
        // below keeps a very thin picture from shrinking to less than a pixel's breadth.
        const float k = side / std::max(s.width, s.height);
        thumb->setImage(
            StretchableImage(picture->resized({std::max(1.0f, s.width * k), std::max(1.0f, s.height * k)})));
        thumb->addTarget(
            this, [this, index](Control&, const Event*) { pickPictureAtIndex(index); }, ControlEventTouchUpInside);
        _grid->addSubview(thumb);
    }
    // Rounds up to whole rows: nine pictures at four per row make (9 + 3) / 4 = 3 rows and a
    // content height of 4 + 3 * 79 = 241.
    const auto rows =
        static_cast<float>((_files.size() + static_cast<std::size_t>(perRow) - 1) / static_cast<std::size_t>(perRow));
    _grid->setContentSize({_grid->bounds().width(), gap + rows * (side + gap)});
    setView(root);
}

void ImagePickerController::pickPictureAtIndex(std::size_t index) {
    if (index >= _files.size()) return;
    // The delegate may drop the last reference to the picker during its call; this one keeps the
    // object alive until the method returns.
    auto keep = shared_from_this();
    auto picture = gfx::Image::fromFile(_files[index]);
    if (!picture) {
        // The file changed since the grid was made; the picker stays open.
        base::log("Error: the picture %s can no longer be read", _files[index].string().c_str());
        return;
    }
    if (_delegate) _delegate->imagePickerControllerDidFinishPickingImage(*this, picture, _files[index]);
}

void ImagePickerController::cancel() {
    // Held for the same reason as in pickPictureAtIndex().
    auto keep = shared_from_this();
    if (_delegate) _delegate->imagePickerControllerDidCancel(*this);
}

}  // namespace ui
