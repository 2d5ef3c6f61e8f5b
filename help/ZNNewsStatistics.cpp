/*
 * Keeps usage counts and the last update's date in one dictionary in the user defaults. Each
 * change reads the whole dictionary, alters one key and writes it back, so no state is held here
 * between calls. The public counters differ only in the key they pass to increment and count.
 */
#include "help/ZNNewsStatistics.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace skemo {

namespace {

constexpr const char* kTotalViews = "totalViews";
constexpr const char* kUserOpened = "userOpened";
constexpr const char* kNewsViewed = "newsViewed";
constexpr const char* kUpdatesCount = "updatesCount";
constexpr const char* kUpdateDate = "updateDate";

}  // namespace

// A missing value, or one that is not a dictionary, reads as empty; the next write then replaces
// it.
base::Dictionary ZNNewsStatistics::getStatisticsDictionary() {
    const base::Value stored = base::UserDefaults::standardUserDefaults().objectForKey(kDefaultsKey);
    if (const base::Dictionary* dictionary = stored.asDictionary()) return *dictionary;
    return {};
}

void ZNNewsStatistics::setStatisticsDictionary(const base::Dictionary& statistics) {
    base::UserDefaults::standardUserDefaults().setObject(base::Value(statistics), kDefaultsKey);
}

// An absent key counts as 0, so the first call stores 1. The other keys survive because the
// dictionary is written back whole.
void ZNNewsStatistics::increment(const char* key) {
    base::Dictionary statistics = getStatisticsDictionary();
    auto found = statistics.find(key);
    const std::int64_t now = found != statistics.end() ? found->second.integerValue() : 0;
    statistics[key] = base::Value(now + 1);
    setStatisticsDictionary(statistics);
}

std::int64_t ZNNewsStatistics::count(const char* key) {
    const base::Dictionary statistics = getStatisticsDictionary();
    auto found = statistics.find(key);
    return found != statistics.end() ? found->second.integerValue() : 0;
}

void ZNNewsStatistics::incrementTotalCount() { increment(kTotalViews); }
std::int64_t ZNNewsStatistics::getTotalCount() { return count(kTotalViews); }
void ZNNewsStatistics::incrementOpenedByUserCount() { increment(kUserOpened); }
std::int64_t ZNNewsStatistics::getOpenedByUserCount() { return count(kUserOpened); }
void ZNNewsStatistics::incrementNewsViewedCount() { increment(kNewsViewed); }
std::int64_t ZNNewsStatistics::getNewsViewedCount() { return count(kNewsViewed); }
void ZNNewsStatistics::incrementUpdatesCount() { increment(kUpdatesCount); }
std::int64_t ZNNewsStatistics::getUpdatesCount() { return count(kUpdatesCount); }

// The date is stored before logging, so the logged dictionary already holds it; the second log
// line is the same moment in Unix seconds.
void ZNNewsStatistics::setLastUpdateDate() {
    base::Dictionary statistics = getStatisticsDictionary();
    const base::Date now = base::Date::now();
    statistics[kUpdateDate] = base::Value(now);
    setStatisticsDictionary(statistics);
    logStatistics();
    base::log("%.0f", now.unixTime());
}

// Gives nothing until an update date has been stored.
std::optional<base::Date> ZNNewsStatistics::getLastUpdateDate() {
    const base::Dictionary statistics = getStatisticsDictionary();
    auto found = statistics.find(kUpdateDate);
    if (found == statistics.end()) return std::nullopt;
    return found->second.asDate();
}

// The dictionary logged by setLastUpdateDate still shows the old updates count, because the count
// grows only afterwards.
void ZNNewsStatistics::updateFinished() {
    setLastUpdateDate();
    incrementUpdatesCount();
}

void ZNNewsStatistics::logStatistics() {
    const base::Dictionary statistics = getStatisticsDictionary();
    std::string text;
    // Dates print as whole Unix seconds and other values as integers, for example "newsViewed = 3,
    // totalViews = 12". The separator goes before each entry but the first.
    for (const auto& [key, value] : statistics) {
        if (!text.empty()) text += ", ";
        text += key + " = " +
                (value.isDate() ? std::to_string(static_cast<long long>(value.asDate()->unixTime()))
                                : std::to_string(value.integerValue()));
    }
    base::log("ZNNewsStatistics = {%s}", text.c_str());
}

}  // namespace skemo
