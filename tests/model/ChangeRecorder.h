#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Observable.h"

// Records every change announcement it is told of, for tests that count announcements per key.
class ChangeRecorder : public base::KeyValueObserver {
public:
    struct Entry {
        std::string key;
        base::Change change;
    };

    void observeValueForKey(const std::string& key, base::Observable&, const base::Change& change, void*) override {
        entries.push_back({key, change});
    }

    std::size_t count(const std::string& key) const {
        std::size_t n = 0;
        for (const Entry& e : entries) n += e.key == key ? 1 : 0;
        return n;
    }

    std::vector<Entry> entries;
};
