/*
 * Loads stroke fixtures for the tests; a file that cannot be opened or holds no JSON array gives
 * an empty stroke, not an exception.
 */
#include "tests/recognition_core/Strokes.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace strokes {

std::vector<Point> loadFixture(const std::string& name) {
    std::ifstream in("tests/recognition_core/fixtures/" + name);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    std::vector<Point> out;
    if (!doc.is_array()) return out;
    for (const auto& p : doc) out.push_back({p[0].get<float>(), p[1].get<float>()});
    return out;
}

}  // namespace strokes
