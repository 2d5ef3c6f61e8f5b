#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "model/ZNMutablePath.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Value.h"
#include "platform/geometry/Point.h"
#include "platform/graphics/Color.h"
#include "recognition/core/ZNPointsArray.h"
#include "recognition/core/ZNShapeRecognition.h"
#include "recognition/recognitionObjectDelegate.h"

namespace skemo {

class MainObject;
class ZNStyle;

// Turns one finished stroke into one new item of the open document. For each stroke it takes a snapshot of the
// drawing defaults, asks the delegate for the new item's ID and z position, runs the recognition engine, maps the
// result into document coordinates and builds an item of the recognised kind, which copies its attributes from
// this object by keyed reads. The values of the last stroke stay readable until the next one.
class ZNRecognitionObject : public base::KeyValueSource {
public:
    // Reads the drawing defaults and the canvas from the given state, which whoever makes it passes (the program
    // passes the shared one).
    explicit ZNRecognitionObject(MainObject& mainObject);

    void setDelegate(recognitionObjectDelegate* delegate) { _delegate = delegate; }
    recognitionObjectDelegate* delegate() const { return _delegate; }

    // Recognises the stroke (in the stage's coordinates; the list is kept, shared with the editor) and hands the
    // new item to the delegate. The times are accepted for the editor's convenience and do not change the result.
    // A missing or empty list makes no item.
    void processShapeForPoints(std::shared_ptr<ZNPointsArray> points, std::span<const double> timestamps = {});

    // The keyed reads an item's copy constructor makes; any other key answers nil.
    base::Value valueForKey(std::string_view key) const override;

    // The points of an outline stored as segments by the oldest documents: every segment's start, and for an open
    // shape the last segment's end. Nothing for no segments or a kind outside 2 to 6.
    static std::optional<ZNPointsArray> pointsFromSegments(const base::Array& segments, std::uint32_t type,
                                                           bool isClosed);

    // The values of the last stroke.
    std::uint32_t ID() const { return _ID; }
    const std::shared_ptr<ZNPointsArray>& points() const { return _points; }
    const std::optional<ZNMutablePath>& mutablePath() const { return _mutablePath; }
    float a() const { return _a; }
    float b() const { return _b; }
    std::uint32_t shapeType() const { return _shapeType; }
    bool closed() const { return _closed; }
    geom::Point position() const { return _position; }
    float rotation() const { return _rotation; }
    float scale() const { return _scale; }
    float zPosition() const { return _zPosition; }
    const gfx::Color& fillColor() const { return _fillColor; }

private:
    recognitionObjectDelegate* _delegate = nullptr;
    std::uint32_t _ID = 0;
    std::shared_ptr<ZNPointsArray> _points;
    std::optional<ZNMutablePath> _mutablePath;
    float _a = 0.0f;
    float _b = 0.0f;
    std::uint32_t _shapeType = 0;
    bool _closed = false;
    geom::Point _position;
    float _rotation = 0.0f;
    float _scale = 1.0f;
    float _zPosition = 0.0f;
    gfx::Color _fillColor;
    gfx::Color _strokeColor;
    float _lineWidth = 0.0f;
    std::optional<std::string> _fontName;
    float _fontSize = 0.0f;
    gfx::Color _textColor;
    std::int32_t _textAlignment = 0;
    std::uint32_t _dashStyle = 0;
    std::shared_ptr<ZNStyle> _style;
    MainObject* _mainObject;
    std::unique_ptr<ZNShapeRecognition> _engine;
};

}  // namespace skemo
