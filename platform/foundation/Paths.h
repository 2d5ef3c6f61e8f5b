#pragma once

#include <string>

namespace base {

// The folders the program lives in. Each has a built-in default so that Skemo runs with no set-up, and each can be
// moved by an environment variable so that tests and tools run in a temporary folder:
//   resources  SKEMO_RESOURCES, else the resource folder of the build tree
//   documents  SKEMO_DOCUMENTS, else $XDG_DATA_HOME/skemo/Documents (~/.local/share/skemo/Documents)
//   config     SKEMO_CONFIG, else $XDG_CONFIG_HOME/skemo (~/.config/skemo)
// The folders are not created here; whoever writes into one makes it first.
std::string resourceDirectory();
std::string documentsDirectory();
std::string configDirectory();
// The user's pictures folder, which the photo picker offers: $XDG_PICTURES_DIR when set to an absolute path,
// else ~/Pictures.
std::string picturesDirectory();
// The resource of that name (a relative path inside the resource folder), or "" when the name would leave the
// folder or no such file exists.
std::string resourcePath(const std::string& name);

}  // namespace base
