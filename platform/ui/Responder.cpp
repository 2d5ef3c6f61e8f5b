/*
 * Keeps the keyboard focus in a single weak pointer, so holding it does not keep an object alive,
 * and hands actions up the chain, where running out of responders gives false.
 */
#include "platform/ui/Responder.h"

namespace ui {

namespace {

std::weak_ptr<Responder>& focus() {
    static std::weak_ptr<Responder> current;
    return current;
}

}  // namespace

std::shared_ptr<Responder> Responder::firstResponder() { return focus().lock(); }

bool Responder::isFirstResponder() const { return focus().lock().get() == this; }

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The current holder must resign before the new one is stored; if it refuses, the focus stays
    // with it.
    if (auto current = focus().lock()) {
        if (!current->resignFirstResponder()) return false;
    }
    focus() = sharedAs<Responder>();
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // Cleared before the hook runs, so isFirstResponder() is already false inside it.
    focus().reset();
    didResignFirstResponder();
    return true;
}

bool Responder::canPerformAction(std::string_view action, const base::Object* sender) const {
    const Responder* next = nextResponder();
    return next ? next->canPerformAction(action, sender) : false;
}

bool Responder::performAction(std::string_view action, base::Object* sender) {
    Responder* next = nextResponder();
    return next ? next->performAction(action, sender) : false;
}

}  // namespace ui
