/*
 * Loads one picture at a time, writes it to the given folder and reports the outcome to the
 * delegate. A new load cancels the one under way, and both success and failure end in finished.
 */
#include "help/ZNNewsLoadIMG.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace skemo {

void ZNNewsLoadIMG::loadImageFromURL(const std::string& url, const std::string& fileName, const std::string& folder) {
    cancelLoad();
    _fileName = fileName;
    _folder = folder;
    _connection = base::URLConnection::start({url, kTimeout, kMaxBytes},
                                             [this](const base::URLResponse& response) { finished(response); });
}

void ZNNewsLoadIMG::cancelLoad() {
    if (_connection) _connection->cancel();
    _connection.reset();
}

void ZNNewsLoadIMG::finished(const base::URLResponse& response) {
    // The handle is dropped before the delegate is told, so a load started from that callback
    // keeps its own.
    _connection.reset();
    bool stored = false;
    if (response.ok()) {
        auto picture = gfx::Image::decode(response.body);
        if (picture && picture->pixelWidth() <= kMaxSide && picture->pixelHeight() <= kMaxSide) {
            // The decoded pixels are encoded again, so the file is JPEG whatever format arrived.
            auto jpeg = picture->jpegData(1.0f);
            stored = jpeg && base::Files::writeAtomically(base::Files::join(_folder, _fileName), *jpeg);
            // Only a picture that reached the disk replaces the image held from an earlier load.
            if (stored) _image = std::move(picture);
        } else {
            base::log("Error: the news picture %s is not a picture of at most %d x %d pixels", _fileName.c_str(),
                      kMaxSide, kMaxSide);
        }
    } else {
        base::log("Error: the news picture %s could not be fetched: %s", _fileName.c_str(),
                  response.answered() ? ("status " + std::to_string(response.status)).c_str() : response.error.c_str());
    }
    if (_delegate != nullptr) _delegate->imageLoaderFinished(*this, stored);
}

}  // namespace skemo
