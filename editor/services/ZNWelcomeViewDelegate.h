#pragma once

namespace skemo::editor {

// The application delegate's side of the welcome screen: told when the user has left it.
class ZNWelcomeViewDelegate {
public:
    virtual ~ZNWelcomeViewDelegate() = default;
    virtual void continueToStage() = 0;
};

}  // namespace skemo::editor
