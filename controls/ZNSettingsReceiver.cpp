/*
 * Adapts the application state and the selection to one settings interface, so a caller reads and
 * writes either without knowing which it has. A template forwards the calls whose names both
 * sources share, and two subclasses add what only one source offers or what each must do
 * differently. Nothing is cached here: a read asks the source at that moment and a write goes to
 * it at once. The two factory functions at the end pick the subclass by argument type and are the
 * way in, since the classes are local to this file.
 */
#include "controls/ZNSettingsReceiver.h"

#include "editor/ZNShapeSelection.h"
#include "model/MainObject.h"
#include "model/ZNStyle.h"

namespace skemo {

namespace {

// The getters and setters that the application state and the selection share under the same names.
template <typename Source>
class StyleReceiver : public ZNSettingsReceiver {
public:
    // Only a reference is kept, so the source must outlive the receiver.
    explicit StyleReceiver(Source& source) : _source(source) {}

    std::shared_ptr<ZNStyle> style() const override { return _source.style(); }
    gfx::Color fillColor() const override { return _source.fillColor(); }
    gfx::Color strokeColor() const override { return _source.strokeColor(); }
    gfx::Color textColor() const override { return _source.textColor(); }
    float fillAlpha() const override { return _source.fillAlpha(); }
    std::optional<float> lineWidth() const override { return _source.lineWidth(); }
    // The interface deals in plain int, so the four style codes are cast on the way out and cast
    // back to unsigned in their setters.
    std::optional<int> dashStyle() const override { return static_cast<int>(_source.dashStyle()); }
    std::optional<int> connectionStyle() const override { return static_cast<int>(_source.connectionStyle()); }
    std::optional<float> filletRadius() const override { return _source.filletRadius(); }
    std::optional<int> tailArrowStyle() const override { return static_cast<int>(_source.tailArrowStyle()); }
    std::optional<int> headArrowStyle() const override { return static_cast<int>(_source.headArrowStyle()); }
    std::optional<std::string> fontName() const override { return _source.fontName(); }
    std::optional<float> fontSize() const override { return _source.fontSize(); }
    std::optional<int> textAlignment() const override { return _source.textAlignment(); }

    void setStyle(const std::shared_ptr<ZNStyle>& style) override { _source.setStyle(style); }
    void setFillColor(const gfx::Color& color) override { _source.setFillColor(color); }
    void setStrokeColor(const gfx::Color& color) override { _source.setStrokeColor(color); }
    void setTextColor(const gfx::Color& color) override { _source.setTextColor(color); }
    void setFillAlpha(float alpha) override { _source.setFillAlpha(alpha); }
    void setLineWidth(float width) override { _source.setLineWidth(width); }
    // A negative code would wrap in this cast, -1 becoming 4294967295, so callers should pass
    // codes of 0 and up.
    void setDashStyle(int style) override { _source.setDashStyle(static_cast<std::uint32_t>(style)); }
    void setFontName(const std::string& name) override { _source.setFontName(name); }
    void setFontSize(float size) override { _source.setFontSize(size); }
    void setTextAlignment(int alignment) override { _source.setTextAlignment(alignment); }
    void setConnectionStyle(int style) override { _source.setConnectionStyle(static_cast<std::uint32_t>(style)); }
    void setFilletRadius(float radius) override { _source.setFilletRadius(radius); }
    void setHeadArrowStyle(int style) override { _source.setHeadArrowStyle(static_cast<std::uint32_t>(style)); }
    void setTailArrowStyle(int style) override { _source.setTailArrowStyle(static_cast<std::uint32_t>(style)); }

protected:
    // Protected because the subclasses forward to it too, with the calls that differ between the
    // two sources.
    Source& _source;
};

class StateReceiver final : public StyleReceiver<MainObject> {
public:
    using StyleReceiver::StyleReceiver;

    std::shared_ptr<ZNBackground> canvasBackground() const override { return _source.canvasBackground(); }
    std::optional<geom::Size> canvasSize() const override { return _source.canvasSize(); }
    std::optional<bool> canvasSnapping() const override { return _source.canvasSnapping(); }
    std::optional<bool> shapeRecognition() const override { return _source.shapeRecognition(); }
    std::optional<bool> showGrid() const override { return _source.showGrid(); }

    // The current colour is read, its alpha replaced and the result written back, so red, green
    // and blue stay: 0.5 on an opaque red gives a half-transparent red.
    void setStrokeAlpha(float alpha) override { _source.setStrokeColor(_source.strokeColor().withAlpha(alpha)); }
    void setTextAlpha(float alpha) override { _source.setTextColor(_source.textColor().withAlpha(alpha)); }

    // The comma runs the setter first and then yields true. That true tells the caller that the
    // target has this setting, not that the value changed.
    bool setCanvasSnapping(bool on) override { return _source.setCanvasSnapping(on), true; }
    bool setShapeRecognition(bool on) override { return _source.setShapeRecognition(on), true; }
    bool setShowGrid(bool on) override { return _source.setShowGrid(on), true; }
    bool setCanvasSize(geom::Size size) override { return _source.setCanvasSize(size), true; }
    bool setCanvasMinimumSize(geom::Size size) override { return _source.setCanvasMinimumSize(size), true; }
    bool setCanvasAutoSizeOn(bool on) override { return _source.setCanvasAutoSizeOn(on), true; }
};

class SelectionReceiver final : public StyleReceiver<ZNShapeSelection> {
public:
    using StyleReceiver::StyleReceiver;

    // The opacity is handed on alone. Reading one colour and writing it back, as the state's
    // receiver does, would give selected items of different colours the same one.
    void setStrokeAlpha(float alpha) override { _source.setStrokeAlpha(alpha); }
    void setTextAlpha(float alpha) override { _source.setTextAlpha(alpha); }

    bool isSelection() const override { return true; }
    // True again means supported; on the state's receiver the inherited version answers false and
    // does nothing.
    bool setConnectionInverted(bool inverted) override { return _source.setConnectionInverted(inverted), true; }
    bool setFillGradient(const std::shared_ptr<ZNGradient>& g) override { return _source.setFillGradient(g), true; }
    bool setFillShadow(const std::shared_ptr<ZNShadow>& s) override { return _source.setFillShadow(s), true; }
    bool setTextShadow(const std::shared_ptr<ZNShadow>& s) override { return _source.setTextShadow(s), true; }
    // Start and stop pass straight through and the receiver keeps no record of open keys, so
    // pairing them is the caller's task.
    bool startManipulationForKey(std::string_view key) override { return _source.startManipulationForKey(key), true; }
    bool stopManipulationForKey(std::string_view key) override { return _source.stopManipulationForKey(key), true; }
};

}  // namespace

std::unique_ptr<ZNSettingsReceiver> makeSettingsReceiver(MainObject& state) {
    return std::make_unique<StateReceiver>(state);
}

std::unique_ptr<ZNSettingsReceiver> makeSettingsReceiver(ZNShapeSelection& selection) {
    return std::make_unique<SelectionReceiver>(selection);
}

}  // namespace skemo
