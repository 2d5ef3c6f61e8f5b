/*
 * Converts styles to and from their dictionary form, and merges, compares and looks them up by
 * key. The flags decide which groups dictionaryRepresentation() writes, and
 * setPropertiesFromDictionary() turns a flag on for each group it finds. copy() goes through both,
 * so a copy holds only what the dictionary form can express. mergeWithStyle() works on the parts
 * directly, and update() derives the flags from the parts again.
 */
#include "model/ZNStyle.h"

#include <cmath>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/DictionaryAccess.h"

namespace skemo {

namespace {

bool hasColor(const gfx::Color& color) { return !color.isNone(); }

// Cuts towards zero, so 2.7 gives 2 and 0.5 gives 0. NaN and infinity become 0 first, because
// converting them to an integer is undefined.
std::int64_t truncated(float value) {
    return static_cast<std::int64_t>(std::isfinite(value) ? std::trunc(value) : 0.0f);
}

// The colour under "color" in a group: unchanged when the key is absent, none when its text does not read.
void readColor(const base::Dictionary& group, gfx::Color& color) {
    const base::Value& text = entry(group, "color");
    if (text.isNil()) return;
    color = colorWithARGBString(text.stringValue()).value_or(gfx::Color());
}

// A new, enabled shadow from the dictionary under the key, or nothing when the key is absent.
std::shared_ptr<ZNShadow> readShadow(const base::Dictionary& group, std::string_view key) {
    const base::Value& value = entry(group, key);
    if (value.isNil()) return nullptr;
    auto shadow = std::make_shared<ZNShadow>(value.asDictionary());
    shadow->setEnabled(true);
    return shadow;
}

// A group of the dictionary form; a value that is no dictionary reads as an empty group.
const base::Dictionary& group(const base::Value& value) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const base::Dictionary empty;
    const base::Dictionary* dictionary = value.asDictionary();
    return dictionary != nullptr ? *dictionary : empty;
}

// Colours of style parts compare by their component strings, as gradients and shadows do.
bool sameColor(const gfx::Color& a, const gfx::Color& b) { return stringFromColor(a) == stringFromColor(b); }

// One-sided: a part that `theirs` lacks matches anything, while a part that only `theirs` has is a
// difference. The pointer test spares comparing an object with itself.
template <typename Part>
bool samePart(const std::shared_ptr<Part>& mine, const std::shared_ptr<Part>& theirs) {
    if (!theirs) return true;
    return mine && (mine == theirs || mine->isEqual(*theirs));
}

}  // namespace

ZNStyle::ZNStyle(const base::Dictionary* dictionary) {
    if (dictionary != nullptr && !dictionary->empty()) setPropertiesFromDictionary(*dictionary);
}

std::shared_ptr<ZNStyle> ZNStyle::copy() const {
    // Whatever the form leaves out or rounds is missing from the copy: a stroke whose flag is off
    // is dropped, a line width of 2.7 becomes 2, and a gradient comes back enabled.
    const base::Dictionary form = dictionaryRepresentation();
    return std::make_shared<ZNStyle>(&form);
}

void ZNStyle::setFillGradient(const std::shared_ptr<ZNGradient>& gradient) {
    // Compares pointers, not contents: an equal gradient in another object is still copied and
    // announced.
    if (gradient == _fillGradient) return;
    // Only a real gradient touches the flag. Passing null clears the gradient but leaves fill as
    // it was until update() or setFill().
    if (gradient) _fill = true;
    willChangeValueForKey("fillGradient");
    _fillGradient = gradient ? gradient->copy() : nullptr;
    didChangeValueForKey("fillGradient");
}

// Unlike the gradient and text shadow setters, this one changes no flag and announces nothing;
// mergeWithStyle() turns fill on itself when it takes over a shadow.
void ZNStyle::setFillShadow(const std::shared_ptr<ZNShadow>& shadow) {
    if (shadow == _fillShadow) return;
    _fillShadow = shadow ? shadow->copy() : nullptr;
}

void ZNStyle::setTextShadow(const std::shared_ptr<ZNShadow>& shadow) {
    if (shadow == _textShadow) return;
    if (shadow) _text = true;
    willChangeValueForKey("textShadow");
    _textShadow = shadow ? shadow->copy() : nullptr;
    didChangeValueForKey("textShadow");
}

base::Dictionary ZNStyle::dictionaryRepresentation() const {
    base::Dictionary form;
    if (_fill) {
        base::Dictionary fill;
        if (hasColor(_fillColor)) fill["color"] = base::Value(argbHexStringFromColor(_fillColor));
        if (_fillGradient) fill["gradient"] = base::Value(_fillGradient->dictionaryRepresentation());
        // A group with nothing in it is left out, so a style with fill on but neither colour nor
        // gradient reads back with fill off. The stroke group follows the same rule.
        if (!fill.empty()) form["fill"] = base::Value(std::move(fill));
    }
    // The fill shadow is written whatever the flags say.
    if (_fillShadow) form["shadow"] = base::Value(_fillShadow->dictionaryRepresentation());
    if (_stroke) {
        base::Dictionary stroke;
        if (hasColor(_strokeColor)) stroke["color"] = base::Value(argbHexStringFromColor(_strokeColor));
        if (_lineWidth > 0.0f) stroke["lineWidth"] = base::Value(truncated(_lineWidth));
        if (_dashStyle != 0) stroke["dashStyle"] = base::Value(_dashStyle);
        if (!stroke.empty()) form["stroke"] = base::Value(std::move(stroke));
    }
    if (_text) {
        // The text group is written even when it holds only the alignment, so that the flag survives.
        base::Dictionary text;
        if (hasColor(_textColor)) text["color"] = base::Value(argbHexStringFromColor(_textColor));
        if (_fontName) text["fontName"] = base::Value(*_fontName);
        text["align"] = base::Value(_textAlignment);
        if (_fontSize > 0.0f) text["fontSize"] = base::Value(decimalText(_fontSize));
        if (_textShadow) text["shadow"] = base::Value(_textShadow->dictionaryRepresentation());
        form["text"] = base::Value(std::move(text));
    }
    return form;
}

void ZNStyle::setPropertiesFromDictionary(const base::Dictionary& dictionary) {
    if (dictionary.empty()) return;
    if (const base::Value& value = entry(dictionary, "fill"); !value.isNil()) {
        const base::Dictionary& fill = group(value);
        // Being named is enough to turn a group on, even when the group is empty. A group that is
        // not named keeps its flag, so reading never turns one off.
        _fill = true;
        readColor(fill, _fillColor);
        if (const base::Value& gradient = entry(fill, "gradient"); !gradient.isNil()) {
            // Assigned directly rather than through setFillGradient(), so reading a dictionary
            // announces no change. The same goes for the shadows below.
            _fillGradient = std::make_shared<ZNGradient>(gradient.asDictionary());
            _fillGradient->setEnabled(true);
        }
    }
    // The fill shadow sits outside the "fill" group and does not turn fill on.
    if (auto shadow = readShadow(dictionary, "shadow")) _fillShadow = std::move(shadow);
    if (const base::Value& value = entry(dictionary, "stroke"); !value.isNil()) {
        const base::Dictionary& stroke = group(value);
        _stroke = true;
        readColor(stroke, _strokeColor);
        if (const base::Value& dash = entry(stroke, "dashStyle"); !dash.isNil()) {
            _dashStyle = static_cast<std::uint32_t>(dash.integerValue());
        }
        if (const base::Value& width = entry(stroke, "lineWidth"); !width.isNil()) _lineWidth = width.floatValue();
    }
    if (const base::Value& value = entry(dictionary, "text"); !value.isNil()) {
        const base::Dictionary& text = group(value);
        _text = true;
        readColor(text, _textColor);
        if (const base::Value& align = entry(text, "align"); !align.isNil()) {
            _textAlignment = static_cast<std::int32_t>(align.integerValue());
        }
        if (const std::string* font = entry(text, "fontName").asString()) _fontName = *font;
        if (const base::Value& size = entry(text, "fontSize"); !size.isNil()) _fontSize = size.floatValue();
        if (auto shadow = readShadow(text, "shadow")) _textShadow = std::move(shadow);
    }
}

void ZNStyle::mergeWithStyle(const ZNStyle* other) {
    if (other == nullptr) return;
    // Takes only the parts the other style has, so merging never clears a colour or gradient here.
    auto takeFill = [this, other] {
        _fill = true;
        if (hasColor(other->_fillColor)) setFillColor(other->_fillColor);
        if (other->_fillGradient) setFillGradient(other->_fillGradient);
    };
    if (other->_fill) takeFill();
    if (other->_fillShadow) {
        // A shadow alone is a fill decoration too: it turns fill on.
        takeFill();
        setFillShadow(other->_fillShadow);
    }
    // The colour is taken only when there is one, but width and dash style always replace the own
    // ones: merging a stroke of width 0 into one of width 3 leaves 0. The _stroke flag itself is
    // not changed here.
    if (other->_stroke) {
        if (hasColor(other->_strokeColor)) setStrokeColor(other->_strokeColor);
        _lineWidth = other->_lineWidth;
        _dashStyle = other->_dashStyle;
    }
    if (other->_text) {
        if (hasColor(other->_textColor)) setTextColor(other->_textColor);
        if (other->_fontName) _fontName = other->_fontName;
        _textAlignment = other->_textAlignment;
        _fontSize = other->_fontSize;
    }
    if (other->_textShadow) setTextShadow(other->_textShadow);
}

// Flags are switched off as well as on. A fill shadow alone does not count for fill, nor a font
// name or size alone for text: a style with only those ends with both flags off.
void ZNStyle::update() {
    _fill = hasColor(_fillColor) || _fillGradient != nullptr;
    _stroke = hasColor(_strokeColor);
    _text = hasColor(_textColor) || _textShadow != nullptr;
}

// The keys are the property names, not those of the dictionary form. A missing gradient, shadow or
// font gives the same empty value as an unknown key.
base::Value ZNStyle::valueForKey(std::string_view key) const {
    if (key == "fill") return base::Value(_fill);
    if (key == "fillColor") return ColorObject::value(_fillColor);
    if (key == "fillGradient") return _fillGradient ? base::Value(_fillGradient) : base::Value();
    if (key == "fillShadow") return _fillShadow ? base::Value(_fillShadow) : base::Value();
    if (key == "stroke") return base::Value(_stroke);
    if (key == "strokeColor") return ColorObject::value(_strokeColor);
    if (key == "dashStyle") return base::Value(_dashStyle);
    if (key == "lineWidth") return base::Value(_lineWidth);
    if (key == "text") return base::Value(_text);
    if (key == "textColor") return ColorObject::value(_textColor);
    if (key == "textAlignment") return base::Value(_textAlignment);
    if (key == "fontName") return _fontName ? base::Value(*_fontName) : base::Value();
    if (key == "fontSize") return base::Value(_fontSize);
    if (key == "textShadow") return _textShadow ? base::Value(_textShadow) : base::Value();
    return {};
}

// Not symmetric. If both styles have the same fill colour and only this one has a gradient,
// a.isEqual(b) holds but b.isEqual(a) does not, because the second call asks for the gradient.
bool ZNStyle::isEqual(const ZNStyle& other) const {
    auto sameColorPart = [](const gfx::Color& mine, const gfx::Color& theirs) {
        return !hasColor(theirs) || (hasColor(mine) && sameColor(mine, theirs));
    };
    if (_fill != other._fill) return false;
    if (!sameColorPart(_fillColor, other._fillColor)) return false;
    if (!samePart(_fillGradient, other._fillGradient) || !samePart(_fillShadow, other._fillShadow)) return false;
    if (_stroke != other._stroke) return false;
    if (!sameColorPart(_strokeColor, other._strokeColor)) return false;
    // Numbers are compared exactly and whatever the flags say, so two styles without a stroke
    // still differ when their line widths do.
    if (_lineWidth != other._lineWidth || _dashStyle != other._dashStyle) return false;
    if (_text != other._text) return false;
    if (!sameColorPart(_textColor, other._textColor) || !samePart(_textShadow, other._textShadow)) return false;
    if (other._fontName && _fontName != other._fontName) return false;
    return _textAlignment == other._textAlignment && _fontSize == other._fontSize;
}

}  // namespace skemo
