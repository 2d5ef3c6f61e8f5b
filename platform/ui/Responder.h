#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"

namespace ui {

// An object in the chain that handles actions and keyboard focus: views, view controllers and the application.
// Actions are named by strings ("copyItems:"), so that the edit menu can ask the chain whether an action is
// available before it offers it.
class Responder : public base::Object {
public:
    // The next object up the chain: a view's controller or superview, a controller's view's superview.
    virtual Responder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Takes the keyboard focus of the application; false when this object refuses it or the current first
    // responder will not let go.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Whether this object can perform the action now; the default asks the next responder.
    virtual bool canPerformAction(std::string_view action, const base::Object* sender) const;
    // Performs a named action; false when this object does not know it (the chain is then asked further up).
    virtual bool performAction(std::string_view action, base::Object* sender);

    // The object that holds the keyboard focus now, if any.
    static std::shared_ptr<Responder> firstResponder();

    template <typename T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

protected:
    // Hooks for subclasses that react to gaining and losing the focus (a text view shows the keyboard).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

}  // namespace ui
