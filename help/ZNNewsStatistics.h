#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/Value.h"

namespace skemo {

// A few counts of how the news are used, kept as one dictionary in the user defaults under "NewsStatisics".
class ZNNewsStatistics {
public:
    static constexpr const char* kDefaultsKey = "NewsStatisics";

    static base::Dictionary getStatisticsDictionary();
    static void setStatisticsDictionary(const base::Dictionary& statistics);

    static void incrementTotalCount();
    static std::int64_t getTotalCount();
    static void incrementOpenedByUserCount();
    static std::int64_t getOpenedByUserCount();
    static void incrementNewsViewedCount();
    static std::int64_t getNewsViewedCount();
    static void incrementUpdatesCount();
    static std::int64_t getUpdatesCount();
    static void setLastUpdateDate();
    static std::optional<base::Date> getLastUpdateDate();
    // The update date becomes now, then the updates count grows by one.
    static void updateFinished();
    static void logStatistics();

private:
    static void increment(const char* key);
    static std::int64_t count(const char* key);
};

}  // namespace skemo
