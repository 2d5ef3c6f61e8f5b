#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "export/format/ZNExportFormat.h"
#include "model/DashPattern.h"
#include "model/ZNFontDialogItemDelegate.h"
#include "model/ZNPaletteDialogItemDelegate.h"
#include "model/ZNPencilDialogItemDelegate.h"
#include "platform/foundation/Observable.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Size.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Path.h"

namespace skemo {

class ZNBackground;
class ZNStyle;

// The editor's modes. The temporary selection entered from the pencil (2) and text editing (5) are transient:
// they are never remembered as the mode to return to.
enum EditorMode : std::uint32_t {
    EditorModePencil = 1,
    EditorModePencilSelect = 2,
    EditorModeSelect = 3,
    EditorModePan = 4,
    EditorModeText = 5,
    EditorModeFill = 6,
};

// Posted on every real mode change, with the MainObject as its object.
inline constexpr const char* ZNModeChangedNotification = "ZNModeChangedNotification";

// Margins, in points.
struct EdgeInsets {
    float top = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// The one application-wide state object: the editor mode, the canvas settings of the open document, the drawing
// defaults that new items, connections and labels take, the dash and arrowhead tables, the export format table and
// the switches of audio and video work. It is made on first use and lives until the process ends; the editor resets
// it to fixed defaults on every load, new document, close and clear.
//
// Every setter announces its key to change observers. Only the two canvas-size setters are locked (by one
// recursive lock, with their announcements made inside it); everything else is written without locking, in
// practice from the main thread and from a document load.
class MainObject : public base::Observable,
                   public ZNPencilDialogItemDelegate,
                   public ZNPaletteDialogItemDelegate,
                   public ZNFontDialogItemDelegate {
public:
    // The smallest canvas side, in points.
    static constexpr float kMinimumCanvasSide = 400.0f;

    // The shared instance: made once, however many threads ask first, and never destroyed.
    static MainObject& sharedMainObject();

    // A state object with the defaults, the style tables read from the "Styles" resource and the export formats.
    // The program uses only the shared one; separate ones serve tests.
    MainObject();
    // The same, with the style tables taken from the given contents of a "Styles" list (nothing: empty tables).
    explicit MainObject(const base::Dictionary* styles);

    // Every field back to its default, except the tool-tip switch and the tables; then resetExportFormats.
    void resetToDefaults();
    void resetExportFormats();

    // --- Editor mode
    std::uint32_t mode() const { return _mode; }
    // Nothing for the current mode. Otherwise the old mode is remembered in lastMode unless it is transient, the
    // change is announced under "mode" and ZNModeChangedNotification is posted.
    void setMode(std::uint32_t mode);
    std::uint32_t lastMode() const { return _lastMode; }
    void setLastMode(std::uint32_t mode);

    // --- Canvas
    std::int32_t canvasGridSize() const { return _canvasGridSize; }
    void setCanvasGridSize(std::int32_t size);
    float canvasAngleFilter() const { return _canvasAngleFilter; }
    void setCanvasAngleFilter(float degrees);
    geom::Size canvasSize() const;
    // Each side is raised to at least 400 points. A size equal to the current one changes nothing.
    void setCanvasSize(geom::Size size);
    geom::Size canvasMinimumSize() const;
    // Each side raised to at least 400 points; the canvas then grows to the minimum where it is smaller.
    void setCanvasMinimumSize(geom::Size size);
    float canvasScale() const { return _canvasScale; }
    void setCanvasScale(float scale);
    geom::Point canvasPosition() const { return _canvasPosition; }
    void setCanvasPosition(geom::Point position);
    EdgeInsets canvasMargin() const { return _canvasMargin; }
    void setCanvasMargin(EdgeInsets margin);
    bool canvasSnapping() const { return _canvasSnapping; }
    void setCanvasSnapping(bool on);
    bool shapeRecognition() const { return _shapeRecognition; }
    void setShapeRecognition(bool on);
    bool canvasAutoSizeOn() const { return _canvasAutoSizeOn; }
    void setCanvasAutoSizeOn(bool on);
    bool showGrid() const { return _showGrid; }
    void setShowGrid(bool on);
    std::shared_ptr<ZNBackground> canvasBackground() const override { return _canvasBackground; }
    void setCanvasBackground(std::shared_ptr<ZNBackground> background) override;

    // --- Switches
    // Off at every start; resets leave it alone.
    bool showToolTips() const { return _showToolTips; }
    void setShowToolTips(bool on);
    bool videoExportMode() const { return _videoExportMode; }
    void setVideoExportMode(bool on);
    bool audioRecording() const { return _audioRecording; }
    void setAudioRecording(bool on);
    bool videoExporting() const { return _videoExporting; }
    void setVideoExporting(bool on);
    bool exportAudio() const { return _exportAudio; }
    void setExportAudio(bool on);
    bool stylePicked() const { return _stylePicked; }
    void setStylePicked(bool on);
    bool previewEnabled() const { return _previewEnabled; }
    void setPreviewEnabled(bool on);
    bool autoSaveON() const { return _autoSaveON; }
    void setAutoSaveON(bool on);

    // --- Drawing defaults
    float lineWidth() const override { return _lineWidth; }
    void setLineWidth(float width) override;
    gfx::Color strokeColor() const override { return _strokeColor; }
    void setStrokeColor(const gfx::Color& color) override;
    std::uint32_t dashStyle() const { return _dashStyle; }
    void setDashStyle(std::uint32_t style);
    gfx::Color fillColor() const override { return _fillColor; }
    void setFillColor(const gfx::Color& color) override;
    float fillAlpha() const { return _fillAlpha; }
    void setFillAlpha(float alpha);
    std::optional<std::string> fontName() const override { return _fontName; }
    void setFontName(std::optional<std::string> name) override;
    float fontSize() const override { return _fontSize; }
    void setFontSize(float size) override;
    gfx::Color textColor() const override { return _textColor; }
    void setTextColor(const gfx::Color& color) override;
    std::int32_t textAlignment() const override { return _textAlignment; }
    void setTextAlignment(std::int32_t alignment) override;
    std::uint32_t connectionStyle() const { return _connectionStyle; }
    void setConnectionStyle(std::uint32_t style);
    std::uint32_t headArrowStyle() const { return _headArrowStyle; }
    void setHeadArrowStyle(std::uint32_t style);
    std::uint32_t tailArrowStyle() const { return _tailArrowStyle; }
    void setTailArrowStyle(std::uint32_t style);
    float filletRadius() const { return _filletRadius; }
    void setFilletRadius(float radius);
    const std::shared_ptr<ZNStyle>& style() const { return _style; }
    void setStyle(std::shared_ptr<ZNStyle> style);

    // --- Tables
    // The pattern of dash style 1 to n; a solid pattern (count 0) for 0, for numbers beyond the table, or without
    // a table.
    DashPattern dashForStyle(std::uint32_t style) const;
    std::size_t dashCount() const { return _dashTable.size(); }
    // The outline of arrowhead style 1 to 7; null for any other number. The outline stays owned here.
    const gfx::Path* arrowHeadForStyle(std::uint32_t style) const;
    // The record of an export format type; null for a type without one.
    std::shared_ptr<ZNExportFormat> formatForType(std::uint32_t type) const;
    const std::map<std::uint32_t, std::shared_ptr<ZNExportFormat>>& exportFormats() const { return _exportFormats; }

    // The pixel scale of the main screen, which the program sets once when its screens are up (the model never
    // asks the toolkit); 1.0 until then. Resets leave it alone. A scale that is not above 0 is taken as 1.0.
    float displayScale() const { return _displayScale; }
    void setDisplayScale(float scale);

    // --- Export choices
    // The format chooser edits these lists in place.
    std::vector<std::uint32_t>& mailFormats() { return _mailFormats; }
    const std::vector<std::uint32_t>& mailFormats() const { return _mailFormats; }
    void setMailFormats(std::vector<std::uint32_t> formats);
    std::uint32_t boxFormat() const { return _boxFormat; }
    void setBoxFormat(std::uint32_t format);
    std::vector<std::uint32_t>& videoFormats() { return _videoFormats; }
    const std::vector<std::uint32_t>& videoFormats() const { return _videoFormats; }
    void setVideoFormats(std::vector<std::uint32_t> formats);
    // Whole seconds between the frames of a video presentation.
    std::uint32_t frameInterval() const { return _frameInterval; }
    void setFrameInterval(std::uint32_t seconds);

    // --- Audio and bookkeeping
    // The last measured recording level (average power in dB).
    float audioMixValue() const { return _audioMixValue; }
    void setAudioMixValue(float level);
    // The height in points of the level bar on the record button; 0 hides it.
    float audioMeterDiff() const { return _audioMeterDiff; }
    void setAudioMeterDiff(float height);
    // The highest item ID after a load.
    std::uint32_t sequenceNumber() const { return _sequenceNumber; }
    void setSequenceNumber(std::uint32_t number);

    base::Value valueForKey(std::string_view key) const override;
    std::string className() const override { return "MainObject"; }

private:
    template <typename T>
    void assign(T& field, T value, std::string_view key);
    void loadStyles(const base::Dictionary* styles);
    void loadFormats();

    std::uint32_t _mode = EditorModePencil;
    std::uint32_t _lastMode = EditorModeSelect;
    std::int32_t _canvasGridSize = 10;
    float _canvasAngleFilter = 15.0f;
    geom::Size _canvasSize{1024.0f, 1024.0f};
    geom::Size _canvasMinimumSize{1024.0f, 1024.0f};
    float _canvasScale = 1.0f;
    geom::Point _canvasPosition;
    EdgeInsets _canvasMargin{20.0f, 20.0f, 20.0f, 20.0f};
    bool _canvasSnapping = true;
    bool _shapeRecognition = true;
    bool _canvasAutoSizeOn = true;
    bool _showGrid = false;
    bool _showToolTips = false;
    bool _videoExportMode = false;
    bool _audioRecording = false;
    bool _videoExporting = false;
    bool _exportAudio = false;
    bool _stylePicked = false;
    bool _previewEnabled = true;
    float _lineWidth = 3.0f;
    gfx::Color _strokeColor = gfx::Color::black();
    std::uint32_t _dashStyle = 0;
    gfx::Color _fillColor = gfx::Color::grey(1.0f, 0.8f);
    float _fillAlpha = 0.8f;
    std::shared_ptr<ZNBackground> _canvasBackground;
    std::optional<std::string> _fontName = "Helvetica";
    float _fontSize = 15.0f;
    gfx::Color _textColor = gfx::Color::black();
    std::int32_t _textAlignment = 1;
    std::uint32_t _connectionStyle = 1;
    std::uint32_t _headArrowStyle = 1;
    std::uint32_t _tailArrowStyle = 0;
    float _filletRadius = 0.0f;
    std::vector<DashPattern> _dashTable;
    std::vector<gfx::Path> _arrowHeads;
    std::map<std::uint32_t, std::shared_ptr<ZNExportFormat>> _exportFormats;
    std::vector<std::uint32_t> _mailFormats;
    std::uint32_t _boxFormat = 4;
    std::vector<std::uint32_t> _videoFormats;
    std::shared_ptr<ZNStyle> _style;
    std::uint32_t _frameInterval = 1;
    float _audioMixValue = -120.0f;
    std::uint32_t _sequenceNumber = 0;
    float _audioMeterDiff = 0.0f;
    bool _autoSaveON = true;
    float _displayScale = 1.0f;

    // Guards the canvas size and minimum size. Recursive, because setting the minimum sets the size in turn.
    mutable std::recursive_mutex _canvasLock;
};

}  // namespace skemo
