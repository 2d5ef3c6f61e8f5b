#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"

namespace gfx {
class Image;
}

namespace base {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace base

namespace skemo {

// The canvas background: a colour and, optionally, a picture, which is either one of the application's resource
// pictures (looked up by name, or by its number as "bgNN.png") or the picture the user chose for the document, kept
// in the document's package as "background.png" and named by its full path.
//
// A file name that comes from a document is never used to open just any file: a resource name may not contain a
// "/", and a path must lead to the "background.png" of a package in the documents folder.
class ZNBackground : public base::Observable, public base::Archivable {
public:
    // White, no picture, content mode 9 (top left), no pattern, zooming with the stage, not a resource picture.
    ZNBackground() = default;
    // The defaults, then "filename", "contentMode", "pattern", "scaleWithStage", "color" (RGB hex text, or
    // "clearColor") and "bundledWithID" where present. Every background made from a dictionary is a resource
    // background, whatever the dictionary says.
    explicit ZNBackground(const base::Dictionary* dictionary);
    static std::shared_ptr<ZNBackground> backgroundWithColor(const gfx::Color& color);

    // The picture: the cached one, or the result of looking it up from the file name (cached when found).
    std::shared_ptr<gfx::Image> image();
    void setImage(std::shared_ptr<gfx::Image> image);

    const std::optional<std::string>& filename() const { return _filename; }
    // Nothing, the empty text and the text @"" all mean no file name. The cached picture stays.
    void setFilename(std::optional<std::string> filename);

    // Equal pictures (the same file name, or both none, or the same non-zero picture number), content modes,
    // pattern and zoom flags, and colours with the same RGB hex text (opacity is not compared).
    bool isEqualToBackground(const ZNBackground* other) const;

    std::int32_t contentMode() const { return _contentMode; }
    void setContentMode(std::int32_t mode) { _contentMode = mode; }
    bool pattern() const { return _pattern; }
    void setPattern(bool pattern) { _pattern = pattern; }
    bool scaleWithStage() const { return _scaleWithStage; }
    void setScaleWithStage(bool scale) { _scaleWithStage = scale; }
    bool bundledWithApp() const { return _bundledWithApp; }
    void setBundledWithApp(bool bundled) { _bundledWithApp = bundled; }
    std::uint32_t bundledWithID() const { return _bundledWithID; }
    void setBundledWithID(std::uint32_t number) { _bundledWithID = number; }
    const gfx::Color& color() const { return _color; }
    void setColor(const gfx::Color& color) { _color = color; }

    // The name of the numbered resource picture: "bg03.png" for 3, "bg12.png" for 12.
    static std::string numberedPictureName(std::uint32_t number);

    // The keyed-archive form: "filename", "contentMode", "pattern", "scaleWithStage", "bundledWithApp" and
    // "bundledWithID". The colour is not archived: a decoded background has none, and every field it does not
    // find is zero or off.
    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ZNBackground> createWithCoder(base::KeyedUnarchiver& coder);

    base::Value valueForKey(std::string_view key) const override;
    std::string className() const override { return "ZNBackground"; }

private:
    std::optional<std::string> _filename;
    std::int32_t _contentMode = 9;
    bool _pattern = false;
    bool _scaleWithStage = true;
    bool _bundledWithApp = false;
    std::uint32_t _bundledWithID = 0;
    gfx::Color _color = gfx::Color::white();
    std::shared_ptr<gfx::Image> _image;
};

}  // namespace skemo
