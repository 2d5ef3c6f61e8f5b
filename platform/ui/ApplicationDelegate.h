#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace ui {

class Application;

// The key of the launch options under which a document handed over at launch arrives, as a path or URL string.
inline constexpr const char* kLaunchOptionsURLKey = "LaunchOptionsURLKey";

// What the application tells the object that runs the program. Every call has a default that does nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const base::Dictionary& /*options*/) { return true; }
    // A document handed over while running; answers whether it was taken.
    virtual bool handleOpenURL(Application&, const std::string& /*url*/) { return false; }
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void willTerminate(Application&) {}
};

}  // namespace ui
