#include "recognition/core/StrokeSegmentation.h"

#include <cmath>
#include <limits>

#include "recognition/core/StrokeMath.h"

namespace skemo {

namespace {

// A pause of 0.2 s, as the single-precision constant the timing test has always used, widened.
constexpr double kPause = static_cast<double>(0.2f);
constexpr float kCandidateCosine = -0.8f;  // turns of at least about 36.87° (angles up to about 143.13°)
constexpr double kFoldCosine = 0.8;        // angles of at most about 36.87°: the stroke folds back
constexpr float kStraightTolerance = 0.09f;

// |p − q|² summed in double precision and rounded to single.
float squaredDistance(geom::Point p, geom::Point q) {
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return static_cast<float>(dx * dx + dy * dy);
}

// The cosine of the angle at every interior point between the directions to its neighbours: −1 on a straight run,
// 0 at a right angle, near +1 where the stroke folds back. The neighbours are the nearest points on either side
// that differ from the point itself, so that repeated samples (a finger resting, a duplicated event) do not hide
// a corner; where no such neighbour exists the value is NaN and the point is never a corner.
std::vector<float> cornerCosines(std::span<const geom::Point> p) {
    const int n = static_cast<int>(p.size());
    std::vector<float> cosines(p.size(), std::numeric_limits<float>::quiet_NaN());
    if (n < 3) return cosines;

    std::vector<int> before(p.size(), -1);
    std::vector<int> after(p.size(), n);
    for (int i = 1; i < n; ++i) before[size_t(i)] = p[size_t(i - 1)] == p[size_t(i)] ? before[size_t(i - 1)] : i - 1;
    for (int i = n - 2; i >= 0; --i) after[size_t(i)] = p[size_t(i + 1)] == p[size_t(i)] ? after[size_t(i + 1)] : i + 1;

    for (int i = 1; i <= n - 2; ++i) {
        const int h = before[size_t(i)];
        const int j = after[size_t(i)];
        if (h < 0 || j >= n) continue;
        const float a2 = squaredDistance(p[size_t(i)], p[size_t(h)]);
        const float b2 = squaredDistance(p[size_t(j)], p[size_t(i)]);
        const float c2 = squaredDistance(p[size_t(j)], p[size_t(h)]);
        const float numerator = a2 + b2 - c2;
        cosines[size_t(i)] = static_cast<float>(numerator / (2.0 * std::sqrt(double(a2)) * std::sqrt(double(b2))));
    }
    return cosines;
}

}  // namespace

std::vector<StrokeSegment> SegmentStroke(std::span<const geom::Point> points, std::span<const double> timestamps) {
    std::vector<StrokeSegment> segments;
    const int n = static_cast<int>(points.size());
    if (n == 0) return segments;

    const std::vector<float> cosines = cornerCosines(points);
    const bool timed = timestamps.size() == points.size();
    auto pauseAfter = [&](int i) { return timed ? timestamps[size_t(i + 1)] - timestamps[size_t(i)] : kPause; };

    std::vector<int> breaks{0};
    for (int i = 1; i <= n - 3;) {
        if (cosines[size_t(i)] >= kCandidateCosine && pauseAfter(i) >= kPause) {
            breaks.push_back(i);
            i += 2;
        } else {
            ++i;
        }
    }
    breaks.push_back(n - 1);

    // A break survives between two straight pieces, or where the stroke folds back; anywhere else the two pieces
    // are joined and the joined piece is tested again against the next break.
    for (size_t k = 1; k + 1 < breaks.size();) {
        const bool bothStraight =
            IsStraight(points, breaks[k - 1], breaks[k]) && IsStraight(points, breaks[k], breaks[k + 1]);
        if (bothStraight || double(cosines[size_t(breaks[k])]) >= kFoldCosine) {
            ++k;
        } else {
            breaks.erase(breaks.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    segments.reserve(breaks.size());
    for (size_t k = 0; k + 1 < breaks.size(); ++k) segments.push_back({breaks[k], breaks[k + 1]});
    return segments;
}

bool IsStraight(std::span<const geom::Point> points, int i, int j) {
    if (i > j) return true;
    const geom::Point first = points[size_t(i)];
    const geom::Point chordVector = points[size_t(j)] - first;
    const float chord = strokemath::length(chordVector);
    if (chord == 0.0f) {
        for (int k = i; k <= j; ++k) {
            if (points[size_t(k)] != first) return false;
        }
        return true;
    }
    const float bound = kStraightTolerance * chord;
    for (int k = i; k <= j; ++k) {
        const float distance = std::fabs(strokemath::cross(chordVector, points[size_t(k)] - first)) / chord;
        if (distance > bound) return false;
    }
    return true;
}

bool ClassifySegment(std::span<const geom::Point> points, StrokeSegment& segment) {
    segment.isLine = IsStraight(points, segment.start, segment.end);
    const geom::Point start = points[size_t(segment.start)];
    const geom::Point end = points[size_t(segment.end)];
    if (segment.isLine) {
        segment.angle = static_cast<float>(std::atan2(double(end.y - start.y), double(end.x - start.x)));
        segment.length = strokemath::distance(end, start);
    } else {
        float length = 0.0f;
        for (int k = segment.start; k < segment.end; ++k) {
            length += strokemath::distance(points[size_t(k + 1)], points[size_t(k)]);
        }
        segment.length = length;
    }
    return segment.isLine;
}

}  // namespace skemo
