#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace base {

// The settings the program leaves to its installer: service addresses, keys and the like. Each has a built-in
// default; a property-list dictionary in the configuration folder ("settings.plist") overrides any of them. The
// file is read each time a setting is asked for (settings are asked for rarely), so a change takes effect at once
// and tests point a setting at their own server by writing it.
class AppSettings {
public:
    // The setting's text: the file's value when it holds a string under the key, else the default.
    static std::string string(std::string_view key, std::string_view fallback);
    // The file of settings in the configuration folder.
    static std::string path();
};

// The application's information list ("Info.plist" among the resources): its name, version and identifiers.
// Nil for a key it does not hold.
Value infoValue(std::string_view key);

}  // namespace base
