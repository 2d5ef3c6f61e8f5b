/*
 * Keeps the editor's working state: mode, canvas, drawing and text defaults, export choices and
 * media flags. Construction fills the dash, arrow head and export format tables, then runs
 * resetToDefaults, which goes through the setters. Those write their field through assign, which
 * announces the change under a key, and valueForKey answers the same keys. The two canvas sizes
 * are also guarded by _canvasLock in the getters and setters here; the other setters take no lock.
 * Dash and arrow head styles are numbered from 1, with 0 for none.
 */
#include "model/MainObject.h"

#include <cmath>
#include <mutex>

#include "model/ArrowHeads.h"
#include "model/ColorObject.h"
#include "model/DictionaryAccess.h"
#include "model/ZNBackground.h"
#include "model/ZNStyle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace skemo {

namespace {

// A side below the floor (or one that is not a number) is raised to it.
float atLeastFloor(float side) {
    // Comparisons with NaN are false, so asking for >= sends NaN to the floor. Turned round, as
    // side < floor, the test would let it through.
    return side >= MainObject::kMinimumCanvasSide ? side : MainObject::kMinimumCanvasSide;
}

// The "Styles" list among the resources; nothing when it is missing or unreadable.
std::optional<base::Dictionary> readStylesResource() {
    const std::string path = base::resourcePath("Styles.plist");
    if (path.empty()) return std::nullopt;
    auto list = base::PropertyList::readFile(path);
    if (!list || !list->isDictionary()) return std::nullopt;
    // The parsed list is local to this call, so its dictionary can be moved out instead of copied.
    return std::move(*list->asDictionary());
}

// Keeps the order of the numbers; an empty vector gives an empty array, not an empty value.
base::Value numberList(const std::vector<std::uint32_t>& numbers) {
    base::Array list;
    for (const std::uint32_t n : numbers) list.emplace_back(n);
    return base::Value(std::move(list));
}

}  // namespace

// The first caller builds the object and others wait in call_once until it is done. Nothing
// reached from the constructor may call this function, an observer of the mode notification
// included, because call_once would then wait on its own flag.
MainObject& MainObject::sharedMainObject() {
    // Held for the whole process and never released, so that no thread can find it gone during exit.
    static std::once_flag once;
    static std::shared_ptr<MainObject>* shared = nullptr;
    // The object has to be owned by a shared_ptr, since setMode finds itself through
    // weak_from_this.
    std::call_once(once, [] { shared = new std::shared_ptr<MainObject>(std::make_shared<MainObject>()); });
    return **shared;
}

MainObject::MainObject() {
    const auto styles = readStylesResource();
    // A missing or unreadable resource is passed on as null, so construction still completes. The
    // pointer reaches into the local optional and is good only for the length of this call.
    loadStyles(styles ? &*styles : nullptr);
    loadFormats();
    resetToDefaults();
}

// Takes the styles from the caller and leaves the resource file unread; null is allowed and means
// no list.
MainObject::MainObject(const base::Dictionary* styles) {
    loadStyles(styles);
    loadFormats();
    resetToDefaults();
}

// The one place where the setters write and announce. The field has to change between the two
// calls, so that the old value is still readable at the first and the new one at the second. It
// does not compare, so an equal value is announced too; setters that want silence test beforehand.
// T comes from the field, which lets callers pass a braced list for a size.
template <typename T>
void MainObject::assign(T& field, T value, std::string_view key) {
    willChangeValueForKey(key);
    field = std::move(value);
    didChangeValueForKey(key);
}

// Runs at the end of construction and can be called again later. Values pass through the setters,
// so changes are announced as usual; a mode or canvas size that already matches is skipped by its
// setter. The tool tip flag and the display scale are not set here and keep their values.
void MainObject::resetToDefaults() {
    setMode(EditorModePencil);
    // Has to follow setMode, which may itself store the mode being left as the last one.
    setLastMode(EditorModeSelect);
    setCanvasGridSize(10);
    setCanvasAngleFilter(15.0f);
    setCanvasSize({1024.0f, 1024.0f});
    setCanvasMinimumSize({1024.0f, 1024.0f});
    setCanvasScale(1.0f);
    setCanvasPosition({0.0f, 0.0f});
    setCanvasMargin({20.0f, 20.0f, 20.0f, 20.0f});
    setCanvasSnapping(true);
    setShapeRecognition(true);
    setCanvasAutoSizeOn(true);
    setShowGrid(false);
    setVideoExportMode(false);
    setAudioRecording(false);
    setVideoExporting(false);
    setExportAudio(false);
    setStylePicked(false);
    setPreviewEnabled(true);
    setLineWidth(3.0f);
    setStrokeColor(gfx::Color::black());
    setDashStyle(0);
    // The colour is given 0.8 as its second number and the fill alpha is set to 0.8 as well; the
    // two setters do not keep these in step, so change both together.
    setFillColor(gfx::Color::grey(1.0f, 0.8f));
    setFillAlpha(0.8f);
    setCanvasBackground(ZNBackground::backgroundWithColor(gfx::Color::white()));
    setFontName("Helvetica");
    setFontSize(15.0f);
    setTextColor(gfx::Color::black());
    setTextAlignment(1);
    setConnectionStyle(1);
    setHeadArrowStyle(1);
    setTailArrowStyle(0);
    setFilletRadius(0.0f);
    // A new object at each reset, so a style that someone took earlier is left as it was.
    setStyle(std::make_shared<ZNStyle>());
    setFrameInterval(1);
    setAudioMixValue(-120.0f);
    setSequenceNumber(0);
    setAudioMeterDiff(0.0f);
    setAutoSaveON(true);
    resetExportFormats();
}

// Resets only which formats are chosen, not the table of formats. Each type named here has a row
// in loadFormats, so formatForType finds it.
void MainObject::resetExportFormats() {
    setMailFormats({ExportFormatTypePDF, ExportFormatTypeSMDZ});
    setVideoFormats({ExportFormatTypePhotoLibraryMovie});
    setBoxFormat(ExportFormatTypeSMDZ);
}

// Remembers the mode being left, so that the editor can go back to it. Setting the current mode
// again does nothing: no announcement, no notification and no change of the last mode.
void MainObject::setMode(std::uint32_t mode) {
    if (mode == _mode) return;
    // Pencil select and text are passed over as last modes. Going from pencil to text to select
    // leaves the pencil as the last mode, not text. This has to run before assign overwrites
    // _mode.
    if (_mode != EditorModePencilSelect && _mode != EditorModeText) _lastMode = _mode;
    assign(_mode, mode, "mode");
    // During construction no shared_ptr owns the object yet, so lock() gives null and the
    // notification carries an empty value. shared_from_this would throw there.
    const auto self = weak_from_this().lock();
    base::NotificationCenter::defaultCenter().post(ZNModeChangedNotification, self ? base::Value(self) : base::Value());
}

void MainObject::setLastMode(std::uint32_t mode) { assign(_lastMode, mode, "lastMode"); }

// Apart from the two canvas sizes and the display scale, the setters from here on store what they
// are given, without a range check, and announce it even when nothing changed.
void MainObject::setCanvasGridSize(std::int32_t size) { assign(_canvasGridSize, size, "canvasGridSize"); }
void MainObject::setCanvasAngleFilter(float degrees) { assign(_canvasAngleFilter, degrees, "canvasAngleFilter"); }

// Returns a copy made under the lock, so that width and height come from the same write.
geom::Size MainObject::canvasSize() const {
    std::lock_guard lock(_canvasLock);
    return _canvasSize;
}

// Also called by setCanvasMinimumSize with the lock already held, so _canvasLock must be a mutex
// that its owner can take again. The change calls in assign are made under the lock too: an
// observer that waits for another thread to read the size would block both. The minimum size is
// not consulted here.
void MainObject::setCanvasSize(geom::Size size) {
    std::lock_guard lock(_canvasLock);
    // Compares the size as passed, before its sides are raised to the floor.
    if (size == _canvasSize) return;
    assign(_canvasSize, {atLeastFloor(size.width), atLeastFloor(size.height)}, "canvasSize");
}

geom::Size MainObject::canvasMinimumSize() const {
    std::lock_guard lock(_canvasLock);
    return _canvasMinimumSize;
}

void MainObject::setCanvasMinimumSize(geom::Size size) {
    std::lock_guard lock(_canvasLock);
    // An unchanged minimum returns here, so the canvas is not grown again either.
    if (size == _canvasMinimumSize) return;
    // Stored first, because the growth below reads the raised minimum back from the field. With
    // sides above the floor, a minimum of 1500 by 1200 turns a canvas of 1024 by 2000 into 1500 by
    // 2000: each side is treated by itself.
    assign(_canvasMinimumSize, {atLeastFloor(size.width), atLeastFloor(size.height)}, "canvasMinimumSize");
    // The canvas grows to the new minimum; it never shrinks here.
    setCanvasSize({std::max(_canvasMinimumSize.width, _canvasSize.width),
                   std::max(_canvasMinimumSize.height, _canvasSize.height)});
}

void MainObject::setCanvasScale(float scale) { assign(_canvasScale, scale, "canvasScale"); }
void MainObject::setCanvasPosition(geom::Point position) { assign(_canvasPosition, position, "canvasPosition"); }
void MainObject::setCanvasMargin(EdgeInsets margin) { assign(_canvasMargin, margin, "canvasMargin"); }
void MainObject::setCanvasSnapping(bool on) { assign(_canvasSnapping, on, "canvasSnapping"); }
void MainObject::setShapeRecognition(bool on) { assign(_shapeRecognition, on, "shapeRecognition"); }
void MainObject::setCanvasAutoSizeOn(bool on) { assign(_canvasAutoSizeOn, on, "canvasAutoSizeOn"); }
void MainObject::setShowGrid(bool on) { assign(_showGrid, on, "showGrid"); }

void MainObject::setCanvasBackground(std::shared_ptr<ZNBackground> background) {
    assign(_canvasBackground, std::move(background), "canvasBackground");
}

void MainObject::setShowToolTips(bool on) { assign(_showToolTips, on, "showToolTips"); }
void MainObject::setVideoExportMode(bool on) { assign(_videoExportMode, on, "videoExportMode"); }
void MainObject::setAudioRecording(bool on) { assign(_audioRecording, on, "audioRecording"); }
void MainObject::setVideoExporting(bool on) { assign(_videoExporting, on, "videoExporting"); }
void MainObject::setExportAudio(bool on) { assign(_exportAudio, on, "exportAudio"); }
void MainObject::setStylePicked(bool on) { assign(_stylePicked, on, "stylePicked"); }
void MainObject::setPreviewEnabled(bool on) { assign(_previewEnabled, on, "previewEnabled"); }
void MainObject::setAutoSaveON(bool on) { assign(_autoSaveON, on, "autoSaveON"); }

void MainObject::setLineWidth(float width) { assign(_lineWidth, width, "lineWidth"); }
void MainObject::setStrokeColor(const gfx::Color& color) { assign(_strokeColor, color, "strokeColor"); }
// A number beyond the dash table is stored as it comes; dashForStyle then answers with no pattern.
void MainObject::setDashStyle(std::uint32_t style) { assign(_dashStyle, style, "dashStyle"); }
void MainObject::setFillColor(const gfx::Color& color) { assign(_fillColor, color, "fillColor"); }
void MainObject::setFillAlpha(float alpha) { assign(_fillAlpha, alpha, "fillAlpha"); }
void MainObject::setFontName(std::optional<std::string> name) { assign(_fontName, std::move(name), "fontName"); }
void MainObject::setFontSize(float size) { assign(_fontSize, size, "fontSize"); }
void MainObject::setTextColor(const gfx::Color& color) { assign(_textColor, color, "textColor"); }
void MainObject::setTextAlignment(std::int32_t alignment) { assign(_textAlignment, alignment, "textAlignment"); }
void MainObject::setConnectionStyle(std::uint32_t style) { assign(_connectionStyle, style, "connectionStyle"); }
void MainObject::setHeadArrowStyle(std::uint32_t style) { assign(_headArrowStyle, style, "headArrowStyle"); }
void MainObject::setTailArrowStyle(std::uint32_t style) { assign(_tailArrowStyle, style, "tailArrowStyle"); }
void MainObject::setFilletRadius(float radius) { assign(_filletRadius, radius, "filletRadius"); }
void MainObject::setStyle(std::shared_ptr<ZNStyle> style) { assign(_style, std::move(style), "style"); }

// Replaces the whole list, keeping order and duplicates. The types are not checked against the
// format table.
void MainObject::setMailFormats(std::vector<std::uint32_t> formats) {
    assign(_mailFormats, std::move(formats), "mailFormats");
}
void MainObject::setBoxFormat(std::uint32_t format) { assign(_boxFormat, format, "boxFormat"); }
void MainObject::setVideoFormats(std::vector<std::uint32_t> formats) {
    assign(_videoFormats, std::move(formats), "videoFormats");
}
void MainObject::setFrameInterval(std::uint32_t seconds) { assign(_frameInterval, seconds, "frameInterval"); }
void MainObject::setAudioMixValue(float level) { assign(_audioMixValue, level, "audioMixValue"); }
void MainObject::setAudioMeterDiff(float height) { assign(_audioMeterDiff, height, "audioMeterDiff"); }
void MainObject::setSequenceNumber(std::uint32_t number) { assign(_sequenceNumber, number, "sequenceNumber"); }

// Style 1 is the first entry of the table. With four patterns, style 4 reads index 3, while 0 and
// 5 give an empty pattern. The zero test also keeps style - 1 from wrapping round to a huge index.
DashPattern MainObject::dashForStyle(std::uint32_t style) const {
    if (style == 0 || style > _dashTable.size()) return {};
    return _dashTable[style - 1];
}

// Null means no head, as for the default tail style 0. The pointer leads into _arrowHeads, so it
// must not be kept beyond this object or a new run of loadStyles.
const gfx::Path* MainObject::arrowHeadForStyle(std::uint32_t style) const {
    if (style == 0 || style > _arrowHeads.size()) return nullptr;
    return &_arrowHeads[style - 1];
}

// Hands out the table's own object, not a copy, so a change made through it shows for everyone who
// asks for that type. An unknown type gives null.
std::shared_ptr<ZNExportFormat> MainObject::formatForType(std::uint32_t type) const {
    const auto found = _exportFormats.find(type);
    return found != _exportFormats.end() ? found->second : nullptr;
}

void MainObject::setDisplayScale(float scale) {
    // Zero, negative, infinite and NaN scales become 1, while 2 stays 2. NaN already fails the
    // first test; isfinite is there for infinity.
    assign(_displayScale, scale > 0.0f && std::isfinite(scale) ? scale : 1.0f, "displayScale");
}

// Only the dash patterns depend on the list; the arrow heads are built in code and exist without
// it.
void MainObject::loadStyles(const base::Dictionary* styles) {
    // Without the list, or without its dash patterns, every dash style draws solid.
    _dashTable.clear();
    if (styles != nullptr) {
        if (const base::Dictionary* patterns = entry(*styles, "DashPatterns").asDictionary()) {
            _dashTable = dashTableFromDictionary(*patterns);
        }
    }
    // Makes one empty path per style first, so that the loop can fill each slot in place and
    // nothing is left from an earlier load.
    _arrowHeads.assign(kArrowHeadStyleCount, gfx::Path());
    for (std::uint32_t style = 1; style <= kArrowHeadStyleCount; ++style) {
        initializeArrowHead(_arrowHeads[style - 1], style);
    }
}

void MainObject::loadFormats() {
    struct Row {
        std::uint32_t type;
        const char* description;
        const char* extension;
        const char* mimeType;
    };
    // Each type may stand in one row only, since emplace keeps the first entry for a key and drops
    // later ones. The two movie rows share extension and MIME type, so a file's ending does not
    // tell them apart.
    static constexpr Row rows[] = {
        {ExportFormatTypePDF, "PDF", "pdf", "application/pdf"},
        {ExportFormatTypePNG, "PNG", "png", "image/png"},
        {ExportFormatTypeJPEG, "JPEG", "jpg", "image/jpeg"},
        {ExportFormatTypeSMDZ, "Skemo Document (smdz)", "smdz", "application/x-gzip"},
        {ExportFormatTypePhotoLibraryMovie, "Photo Library", "mp4", "video/mp4"},
        {ExportFormatTypeVideoSiteMovie, "Youtube Video", "mp4", "video/mp4"},
    };
    _exportFormats.clear();
    for (const Row& row : rows) {
        auto format = ZNExportFormat::formatWithType(row.type);
        format->setDescriptionText(row.description);
        format->setExtension(row.extension);
        format->setMimeType(row.mimeType);
        _exportFormats.emplace(row.type, std::move(format));
    }
}

// Has a branch for every key that assign announces. A new property needs one too, or whoever reads
// its key after a change gets an empty value. Sizes and positions come as two-number arrays and
// colours as ColorObject values.
base::Value MainObject::valueForKey(std::string_view key) const {
    using base::Value;
    if (key == "mode") return Value(_mode);
    if (key == "lastMode") return Value(_lastMode);
    if (key == "canvasGridSize") return Value(_canvasGridSize);
    if (key == "canvasAngleFilter") return Value(_canvasAngleFilter);
    if (key == "canvasSize") return Value(base::Array{Value(_canvasSize.width), Value(_canvasSize.height)});
    if (key == "canvasMinimumSize") {
        return Value(base::Array{Value(_canvasMinimumSize.width), Value(_canvasMinimumSize.height)});
    }
    if (key == "canvasScale") return Value(_canvasScale);
    if (key == "canvasPosition") return Value(base::Array{Value(_canvasPosition.x), Value(_canvasPosition.y)});
    if (key == "canvasMargin") {
        // Readers have to take the four numbers in this order: top, left, bottom, right.
        return Value(base::Array{Value(_canvasMargin.top), Value(_canvasMargin.left), Value(_canvasMargin.bottom),
                                 Value(_canvasMargin.right)});
    }
    if (key == "canvasSnapping") return Value(_canvasSnapping);
    if (key == "shapeRecognition") return Value(_shapeRecognition);
    if (key == "canvasAutoSizeOn") return Value(_canvasAutoSizeOn);
    if (key == "showGrid") return Value(_showGrid);
    // An unset background, font name or style reads as an empty value.
    if (key == "canvasBackground") return _canvasBackground ? Value(_canvasBackground) : Value();
    if (key == "showToolTips") return Value(_showToolTips);
    if (key == "displayScale") return Value(_displayScale);
    if (key == "videoExportMode") return Value(_videoExportMode);
    if (key == "audioRecording") return Value(_audioRecording);
    if (key == "videoExporting") return Value(_videoExporting);
    if (key == "exportAudio") return Value(_exportAudio);
    if (key == "stylePicked") return Value(_stylePicked);
    if (key == "previewEnabled") return Value(_previewEnabled);
    if (key == "autoSaveON") return Value(_autoSaveON);
    if (key == "lineWidth") return Value(_lineWidth);
    if (key == "strokeColor") return ColorObject::value(_strokeColor);
    if (key == "dashStyle") return Value(_dashStyle);
    if (key == "fillColor") return ColorObject::value(_fillColor);
    if (key == "fillAlpha") return Value(_fillAlpha);
    if (key == "fontName") return _fontName ? Value(*_fontName) : Value();
    if (key == "fontSize") return Value(_fontSize);
    if (key == "textColor") return ColorObject::value(_textColor);
    if (key == "textAlignment") return Value(_textAlignment);
    if (key == "connectionStyle") return Value(_connectionStyle);
    if (key == "headArrowStyle") return Value(_headArrowStyle);
    if (key == "tailArrowStyle") return Value(_tailArrowStyle);
    if (key == "filletRadius") return Value(_filletRadius);
    if (key == "style") return _style ? Value(_style) : Value();
    if (key == "mailFormats") return numberList(_mailFormats);
    if (key == "boxFormat") return Value(_boxFormat);
    if (key == "videoFormats") return numberList(_videoFormats);
    if (key == "frameInterval") return Value(_frameInterval);
    if (key == "audioMixValue") return Value(_audioMixValue);
    if (key == "audioMeterDiff") return Value(_audioMeterDiff);
    if (key == "sequenceNumber") return Value(_sequenceNumber);
    // An unknown key gives the same empty value as an unset property, so the answer alone does not
    // show whether the key exists.
    return {};
}

}  // namespace skemo
