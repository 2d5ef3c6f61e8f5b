#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/ZNSettingsTarget.h"
#include "platform/geometry/Size.h"

namespace skemo {

class MainObject;
class ZNGradient;
class ZNShadow;
class ZNShapeSelection;

// What the settings bar writes a panel's change to: the selection while items are selected, the drawing defaults
// otherwise. The style setters exist on both; the optional ones answer false where the target has no such setter,
// so that the bar can fall back the way each change needs.
class ZNSettingsReceiver : public ZNSettingsTarget {
public:
    virtual void setStyle(const std::shared_ptr<ZNStyle>& style) = 0;
    virtual void setFillColor(const gfx::Color& color) = 0;
    virtual void setStrokeColor(const gfx::Color& color) = 0;
    virtual void setTextColor(const gfx::Color& color) = 0;
    virtual void setFillAlpha(float alpha) = 0;
    virtual void setLineWidth(float width) = 0;
    virtual void setDashStyle(int style) = 0;
    virtual void setFontName(const std::string& name) = 0;
    virtual void setFontSize(float size) = 0;
    virtual void setTextAlignment(int alignment) = 0;
    virtual void setConnectionStyle(int style) = 0;
    virtual void setFilletRadius(float radius) = 0;
    virtual void setHeadArrowStyle(int style) = 0;
    virtual void setTailArrowStyle(int style) = 0;
    // The stroke or text colour's opacity alone; each item keeps its own colour.
    virtual void setStrokeAlpha(float alpha) = 0;
    virtual void setTextAlpha(float alpha) = 0;

    // Only the selection has these.
    virtual bool isSelection() const { return false; }
    virtual bool setConnectionInverted(bool) { return false; }
    virtual bool setFillGradient(const std::shared_ptr<ZNGradient>&) { return false; }
    virtual bool setFillShadow(const std::shared_ptr<ZNShadow>&) { return false; }
    virtual bool setTextShadow(const std::shared_ptr<ZNShadow>&) { return false; }
    virtual bool startManipulationForKey(std::string_view) { return false; }
    virtual bool stopManipulationForKey(std::string_view) { return false; }

    // Only the drawing defaults have these.
    virtual bool setCanvasSnapping(bool) { return false; }
    virtual bool setShapeRecognition(bool) { return false; }
    virtual bool setShowGrid(bool) { return false; }
    virtual bool setCanvasSize(geom::Size) { return false; }
    virtual bool setCanvasMinimumSize(geom::Size) { return false; }
    virtual bool setCanvasAutoSizeOn(bool) { return false; }
};

// The drawing defaults and the canvas settings of the application state as a settings target.
std::unique_ptr<ZNSettingsReceiver> makeSettingsReceiver(MainObject& state);
// The selection overlay as a settings target; it writes every selected item its rules name.
std::unique_ptr<ZNSettingsReceiver> makeSettingsReceiver(ZNShapeSelection& selection);

}  // namespace skemo
