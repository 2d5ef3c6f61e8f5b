#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Observable.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Gradient.h"

namespace base {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace base

namespace skemo {

// A fill gradient: colour stops along a direction. Type 1 is drawn as a linear gradient along `angle`; the
// renderer draws any other type as a radial one. Stop i is colors[i] at locations[i]; only the first
// min(colours, locations) stops count.
//
// The dictionary form, used for copies, saved drawing defaults and the gradient palettes, holds "type", "alpha",
// "angle" in whole degrees and "colors", a list of {"color": ARGB hex text, "location": decimal text}.
class ZNGradient : public base::Observable, public base::Archivable {
public:
    // Enabled, linear, pointing down (π/2), fully opaque, without stops.
    ZNGradient();
    // The defaults, then the dictionary's properties when it has any.
    explicit ZNGradient(const base::Dictionary* dictionary);

    // A new gradient made from this one's dictionary form: exactly what that form carries, and enabled.
    std::shared_ptr<ZNGradient> copy() const;

    base::Dictionary dictionaryRepresentation() const;
    // Reads a non-empty dictionary over the present values: missing keys leave their fields alone, and the stops
    // are appended after the existing ones. An empty dictionary changes nothing.
    void setPropertiesFromDictionary(const base::Dictionary& dictionary);

    // Equal when type, enabled flag and the counts of colours and locations are equal and every stop has the same
    // location and the same colour by its component string. Angle and alpha are not compared.
    bool isEqual(const ZNGradient& other) const;

    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    std::uint32_t type() const { return _type; }
    void setType(std::uint32_t type) { _type = type; }
    const std::vector<float>& locations() const { return _locations; }
    std::vector<float>& locations() { return _locations; }
    const std::vector<gfx::Color>& colors() const { return _colors; }
    std::vector<gfx::Color>& colors() { return _colors; }
    // Radians.
    float angle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    // The opacity the whole gradient is drawn with; items set it to their fill opacity. A change is announced
    // under "alpha".
    float alpha() const { return _alpha; }
    void setAlpha(float alpha);

    // The number of stops that count: min(colours, locations).
    std::size_t stopCount() const;

    // The drawing gradient built from the stops by the last updateGradient; null before the first one with stops.
    const gfx::Gradient* gradient() const { return _gradient ? &*_gradient : nullptr; }
    // Rebuilds the drawing gradient from the stops that count. Without colours or without locations the previous
    // drawing gradient stays.
    void updateGradient();

    // The keyed-archive form: the flag, type, angle and alpha, and the stops by position ("loc_count" and "loc0"…,
    // "col_count" and "col0"…). Decoding starts from nothing rather than from the defaults, and refuses counts
    // that the archive cannot hold.
    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ZNGradient> createWithCoder(base::KeyedUnarchiver& coder);
    // The most stops a decoded gradient may claim.
    static constexpr std::int64_t kMaximumArchivedStops = 1024;

    base::Value valueForKey(std::string_view key) const override;
    std::string className() const override { return "ZNGradient"; }

private:
    struct Blank {};
    // Every field zero, false or empty: where decoding starts.
    explicit ZNGradient(Blank);

    bool _enabled = true;
    std::uint32_t _type = 1;
    std::vector<float> _locations;
    std::vector<gfx::Color> _colors;
    float _angle;
    float _alpha = 1.0f;
    std::optional<gfx::Gradient> _gradient;
};

}  // namespace skemo
