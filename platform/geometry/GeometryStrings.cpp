/*
 * Writes points, sizes and rectangles as braced text and reads them back. Writing nests the point
 * and size forms inside the rectangle form; reading ignores the braces and just collects numbers
 * in order, so "{x, 5}" reads as 5 and then 0.
 */
#include "platform/geometry/GeometryStrings.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace geom {

namespace {

std::string number(float v) {
    if (v == 0.0f) v = 0.0f;  // no "-0"
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating null, so the end pointer gives the length.
    return std::string(buf, result.ptr);
}

// Takes up to `count` numbers from the text in order, skipping anything that is not one.
std::vector<float> numbers(std::string_view text, std::size_t count) {
    std::vector<float> out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && out.size() < count) {
        // strchr also finds the terminating null of its own list, hence the separate test for a
        // null character in the text.
        if (std::strchr("-0123456789.", *p) == nullptr || *p == '\0') {
            ++p;
            continue;
        }
        float v = 0.0f;
        auto result = std::from_chars(p, end, v);
        if (result.ec == std::errc() && result.ptr != p) {
            out.push_back(v);
            p = result.ptr;
        } else if (result.ec == std::errc::result_out_of_range && result.ptr != p) {
            // A number outside float's range still takes its place, so "{1e99, 5}" reads as 0 and
            // 5 and the 5 does not slide forward.
            out.push_back(0.0f);
            p = result.ptr;
        } else {
            // A lone sign or dot is stepped over, which keeps the loop moving.
            ++p;
        }
    }
    // Pads short input with zeros, so the callers can index every element they asked for.
    out.resize(count, 0.0f);
    return out;
}

}  // namespace

std::string stringFromPoint(Point p) { return "{" + number(p.x) + ", " + number(p.y) + "}"; }

std::string stringFromSize(Size s) { return "{" + number(s.width) + ", " + number(s.height) + "}"; }

std::string stringFromRect(const Rect& r) {
    return "{" + stringFromPoint(r.origin) + ", " + stringFromSize(r.size) + "}";
}

Point pointFromString(std::string_view text) {
    auto v = numbers(text, 2);
    return {v[0], v[1]};
}

Size sizeFromString(std::string_view text) {
    auto v = numbers(text, 2);
    return {v[0], v[1]};
}

Rect rectFromString(std::string_view text) {
    auto v = numbers(text, 4);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace geom
