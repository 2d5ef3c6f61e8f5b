#pragma once

#include <cstdint>
#include <vector>

#include "platform/foundation/Value.h"

// A binary list written out by hand, for the shapes that no writer makes: each object is given as its encoded
// bytes, references one byte wide unless told otherwise; `offsets` may name other places than where the objects
// were put.
struct HandMade {
    std::vector<base::Data> objects = {};
    std::uint64_t top = 0;
    std::uint8_t refSize = 1;
    std::vector<std::uint64_t> offsets = {};

    base::Data bytes() const {
        base::Data d{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> at = offsets;
        for (const base::Data& object : objects) {
            if (offsets.empty()) at.push_back(d.size());
            d.insert(d.end(), object.begin(), object.end());
        }
        const std::uint64_t table = d.size();
        for (std::uint64_t offset : at) bigEndian(d, offset, 4);
        d.insert(d.end(), {0, 0, 0, 0, 0, 0, 4, refSize});
        bigEndian(d, at.size(), 8);
        bigEndian(d, top, 8);
        bigEndian(d, table, 8);
        return d;
    }

    static void bigEndian(base::Data& d, std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};
