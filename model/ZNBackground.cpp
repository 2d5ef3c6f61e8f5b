/*
 * Turns the stored or edited description of a canvas background into a picture on demand. A
 * dictionary or a colour fills the fields, and no picture is looked up until image() is called;
 * that call tries the resource name, then the numbered resource, then the package file, and keeps
 * what it finds in _image. Both lookup helpers check the name before handing it to gfx::Image, so
 * a new way of loading belongs behind such a check. The held picture wins over the fields: while
 * there is one, a new file name or number does not change what image() returns.
 */
#include "model/ZNBackground.h"

#include <filesystem>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/DictionaryAccess.h"
#include "model/MainObject.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"

namespace skemo {

namespace {

namespace fs = std::filesystem;

// The text that a form left empty by mistake writes for "no file name".
constexpr std::string_view kEmptyLiteral = "@\"\"";

fs::path normalFolder(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // Normalising keeps a trailing separator, so "/docs/.data/" ends in an empty component. Taking
    // the parent gives "/docs/.data", and both spellings then compare equal.
    if (!normal.empty() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

// Whether the path is the background picture of a document package: <documents>/.data/<ID>.smp/background.png,
// a regular file and not a link.
bool isPackagePicture(const std::string& text) {
    const fs::path path(text);
    if (!path.is_absolute()) return false;
    // The folder comparison below works on the text alone. Behind a linked folder, ".." can lead
    // somewhere else than the text suggests, so it is refused before any normalising removes it.
    for (const fs::path& part : path) {
        if (part == "..") return false;
    }
    if (path.filename() != "background.png") return false;
    const fs::path package = path.parent_path();
    if (package.extension() != ".smp") return false;
    if (normalFolder(package.parent_path()) != normalFolder(fs::path(base::documentsDirectory()) / ".data")) {
        return false;
    }
    std::error_code error;
    // symlink_status looks at a link itself instead of following it. With the error argument a
    // missing file gives a type other than regular, and so false, rather than an exception.
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

std::shared_ptr<gfx::Image> resourcePicture(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return nullptr;
    // On a high-density screen the double-density picture is taken when there is one.
    return gfx::Image::named(name, MainObject::sharedMainObject().displayScale());
}

std::shared_ptr<gfx::Image> packagePicture(const std::string& path) {
    if (!isPackagePicture(path)) return nullptr;
    return gfx::Image::fromFile(path);
}

}  // namespace

ZNBackground::ZNBackground(const base::Dictionary* dictionary) {
    if (dictionary == nullptr) return;
    const base::Dictionary& d = *dictionary;
    // The text is stored as it stands, without setFilename and its change notices; image() later
    // drops an empty one.
    if (const std::string* name = entry(d, "filename").asString()) _filename = *name;
    if (const base::Value& mode = entry(d, "contentMode"); !mode.isNil()) {
        _contentMode = static_cast<std::int32_t>(mode.integerValue());
    }
    if (const base::Value& pattern = entry(d, "pattern"); !pattern.isNil()) _pattern = pattern.boolValue();
    if (const base::Value& scale = entry(d, "scaleWithStage"); !scale.isNil()) _scaleWithStage = scale.boolValue();
    if (const base::Value& color = entry(d, "color"); !color.isNil()) {
        // Text that does not parse gives a default-constructed colour; the initial white stays
        // only when the key is absent.
        _color = colorWithHexString(color.stringValue()).value_or(gfx::Color());
    }
    if (const base::Value& number = entry(d, "bundledWithID"); !number.isNil()) {
        _bundledWithID = static_cast<std::uint32_t>(number.integerValue());
    }
    _bundledWithApp = true;
}

std::shared_ptr<ZNBackground> ZNBackground::backgroundWithColor(const gfx::Color& color) {
    auto background = std::make_shared<ZNBackground>();
    background->_color = color;
    background->_bundledWithApp = true;
    return background;
}

std::string ZNBackground::numberedPictureName(std::uint32_t number) {
    return std::string("bg") + (number <= 9 ? "0" : "") + std::to_string(number) + ".png";
}

std::shared_ptr<gfx::Image> ZNBackground::image() {
    if (_image) return _image;
    // A number alone brings no picture: without a file name the search ends here, whatever
    // _bundledWithID holds. An empty name becomes none, so that isEqualToBackground treats it like
    // a missing one.
    if (!_filename || _filename->empty()) {
        _filename.reset();
        return nullptr;
    }
    std::shared_ptr<gfx::Image> found;
    if (_bundledWithApp) {
        found = resourcePicture(*_filename);
        // Number 0 stands for no number, so "bg00.png" is not tried. With the name "old.png" and
        // number 7, "old.png" is tried first and "bg07.png" second.
        if (!found && _bundledWithID != 0) found = resourcePicture(numberedPictureName(_bundledWithID));
    }
    // This also runs for resource backgrounds, and has to: a background read from a dictionary is
    // flagged as one even when its name is a full path, which resourcePicture refuses for its "/".
    // When this fails too, _image stays null and the next call searches again.
    if (!found) found = packagePicture(*_filename);
    _image = found;
    return _image;
}

void ZNBackground::setImage(std::shared_ptr<gfx::Image> image) {
    if (image != _image) _image = std::move(image);
}

void ZNBackground::setFilename(std::optional<std::string> filename) {
    if (filename == _filename) return;
    willChangeValueForKey("filename");
    if (filename && (filename->empty() || *filename == kEmptyLiteral)) filename.reset();
    _filename = std::move(filename);
    didChangeValueForKey("filename");
}

bool ZNBackground::isEqualToBackground(const ZNBackground* other) const {
    if (other == nullptr) return false;
    // Without the test for 0, two backgrounds with different names and no number would pass as the
    // same picture.
    const bool samePicture =
        _filename == other->_filename || (_bundledWithID != 0 && _bundledWithID == other->_bundledWithID);
    return samePicture && _contentMode == other->_contentMode && _pattern == other->_pattern &&
           _scaleWithStage == other->_scaleWithStage && hexStringFromColor(_color) == hexStringFromColor(other->_color);
}

base::Value ZNBackground::valueForKey(std::string_view key) const {
    if (key == "filename") return _filename ? base::Value(*_filename) : base::Value();
    if (key == "contentMode") return base::Value(_contentMode);
    if (key == "pattern") return base::Value(_pattern);
    if (key == "scaleWithStage") return base::Value(_scaleWithStage);
    if (key == "bundledWithApp") return base::Value(_bundledWithApp);
    if (key == "bundledWithID") return base::Value(_bundledWithID);
    if (key == "color") return ColorObject::value(_color);
    return {};
}

}  // namespace skemo
