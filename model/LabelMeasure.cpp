#include "model/LabelMeasure.h"

#include <algorithm>
#include <list>
#include <mutex>
#include <string>

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/Framesetter.h"

namespace skemo {

namespace {

struct Measurement {
    std::string label;
    std::string fontName;
    float fontSize = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    geom::Size size;

    bool answers(std::string_view l, std::string_view f, float s, float w, float h) const {
        return label == l && fontName == f && fontSize == s && width == w && height == h;
    }
};

// Laying a label out is by far the dearest part of moving or making an item, and the same label is measured
// again and again at the same width (every move recomputes the label frame; every new item measures its empty
// label). The last few answers are kept, most recent first. Labels are measured on the load queue as well as on
// the main thread, hence the lock.
class MeasurementCache {
public:
    static constexpr std::size_t capacity = 64;

    std::optional<geom::Size> find(std::string_view label, std::string_view fontName, float fontSize, float width,
                                   float height) {
        std::lock_guard lock(_mutex);
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->answers(label, fontName, fontSize, width, height)) {
                _entries.splice(_entries.begin(), _entries, it);
                return _entries.front().size;
            }
        }
        return std::nullopt;
    }

    void add(Measurement measurement) {
        std::lock_guard lock(_mutex);
        _entries.push_front(std::move(measurement));
        if (_entries.size() > capacity) _entries.pop_back();
    }

private:
    std::mutex _mutex;
    std::list<Measurement> _entries;
};

MeasurementCache& cache() {
    static MeasurementCache instance;
    return instance;
}

// Whether no character of the label can be written right to left: every one lies below U+0580, short of the
// Hebrew block, where the first letters of such scripts are. Exactly the UTF-8 text of such characters has no
// byte of 0xD6 or above.
bool leftToRightOnly(std::string_view label) {
    return std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0xD6; });
}

geom::Size layOut(std::string_view label, std::string_view fontName, float fontSize, float width, float height) {
    const auto font = text::Font::named(fontName, fontSize);
    if (!font) return {};
    const geom::Size constraints(width, height);
    const geom::Size plain = text::measureText(label, *font, constraints);
    // The two layouts differ only in that the frame's finds the direction of its paragraphs from their letters,
    // where the plain one is left to right. Without a letter that could be written right to left both lay the
    // same lines out, so the second would measure the same again.
    if (leftToRightOnly(label)) return plain;
    const text::Framesetter framesetter(text::AttributedString(label, text::TextAttributes{*font}));
    const geom::Size framed = framesetter.suggestFrameSize(constraints);
    return {std::max(plain.width, framed.width), std::max(plain.height, framed.height)};
}

}  // namespace

geom::Size measureLabel(std::string_view label, std::string_view fontName, float fontSize, float width, float height) {
    if (auto known = cache().find(label, fontName, fontSize, width, height)) return *known;
    const geom::Size size = layOut(label, fontName, fontSize, width, height);
    cache().add({std::string(label), std::string(fontName), fontSize, width, height, size});
    return size;
}

geom::Size measureLabelUncached(std::string_view label, std::string_view fontName, float fontSize, float width,
                                float height) {
    return layOut(label, fontName, fontSize, width, height);
}

}  // namespace skemo
