#include "platform/foundation/AppSettings.h"

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace base {

namespace {

// The dictionary of a property-list file, or an empty one when it is missing or is not a dictionary.
Dictionary dictionaryAt(const std::string& path) {
    if (path.empty() || !Files::exists(path)) return {};
    auto value = PropertyList::readFile(path);
    if (!value || !value->isDictionary()) return {};
    return *value->asDictionary();
}

}  // namespace

std::string AppSettings::path() { return Files::join(configDirectory(), "settings.plist"); }

std::string AppSettings::string(std::string_view key, std::string_view fallback) {
    const Dictionary settings = dictionaryAt(path());
    auto found = settings.find(key);
    if (found != settings.end()) {
        if (const std::string* text = found->second.asString()) return *text;
    }
    return std::string(fallback);
}

Value infoValue(std::string_view key) {
    const Dictionary info = dictionaryAt(resourcePath("Info.plist"));
    auto found = info.find(key);
    return found != info.end() ? found->second : Value();
}

}  // namespace base
