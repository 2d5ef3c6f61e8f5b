#pragma once

#include <memory>
#include <string>

#include "platform/foundation/URLConnection.h"

namespace gfx {
class Image;
}

namespace skemo {

class ZNNewsLoadIMG;

class ZNNewsLoadIMGDelegate {
public:
    virtual ~ZNNewsLoadIMGDelegate() = default;
    // Called on the main thread when a load ends, whether the picture arrived or not.
    virtual void imageLoaderFinished(ZNNewsLoadIMG& loader, bool succeeded) = 0;
};

// Downloads one news picture and keeps it in the cache folder as JPEG. The picture comes from outside: its size
// in bytes and its decoded dimensions are bounded, and only http and https addresses are fetched.
class ZNNewsLoadIMG {
public:
    static constexpr double kTimeout = 60.0;
    static constexpr std::size_t kMaxBytes = 4u << 20;
    static constexpr int kMaxSide = 4096;

    explicit ZNNewsLoadIMG(ZNNewsLoadIMGDelegate* delegate) : _delegate(delegate) {}
    ZNNewsLoadIMG(const ZNNewsLoadIMG&) = delete;
    ZNNewsLoadIMG& operator=(const ZNNewsLoadIMG&) = delete;

    // Cancels a load under way, then fetches the address and writes the picture as `folder`/`fileName`.
    void loadImageFromURL(const std::string& url, const std::string& fileName, const std::string& folder);
    void cancelLoad();

    const std::string& fileName() const { return _fileName; }
    const std::shared_ptr<gfx::Image>& image() const { return _image; }

private:
    void finished(const base::URLResponse& response);

    ZNNewsLoadIMGDelegate* _delegate;
    std::shared_ptr<base::URLConnection::Handle> _connection;
    std::string _fileName;
    std::string _folder;
    std::shared_ptr<gfx::Image> _image;
};

}  // namespace skemo
