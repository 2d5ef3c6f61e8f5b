/*
 * Settles which gesture recognisers may act on the same touches. A recogniser enters once, asks
 * mayBegin() against the active members, and didBegin() then fails waiting rivals and withdraws
 * its touches from their views. Deadlines are polled through nextDeadline() and timeDidPass(), and
 * settle() releases members that have nothing left to wait for.
 */
#include "platform/ui/GestureArena.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

GestureArena::~GestureArena() {
    // Recognisers are shared and may outlive the arena, so their plain back pointers are cleared.
    for (auto& g : _members) g->_arena = nullptr;
}

void GestureArena::enter(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (std::find(_members.begin(), _members.end(), recognizer) != _members.end()) return;
    _members.push_back(recognizer);
    recognizer->_arena = this;
}

bool GestureArena::mayBegin(GestureRecognizer& recognizer) {
    for (auto& other : _members) {
        if (other.get() == &recognizer || !other->isActive()) continue;
        if (!GestureRecognizer::canRecognizeTogether(recognizer, *other)) return false;
    }
    return true;
}

void GestureArena::didBegin(GestureRecognizer& recognizer) {
    const auto members = _members;
    for (auto& other : members) {
        if (other.get() == &recognizer) continue;
        // Only members still waiting can be failed; one already active keeps its state.
        if (other->state() != GestureRecognizerState::Possible) continue;
        if (!GestureRecognizer::canRecognizeTogether(recognizer, *other)) {
            other->_state = GestureRecognizerState::Failed;
        }
    }
    if (!recognizer.cancelsTouchesInView()) return;
    TouchList taken = recognizer.touches();
    taken.insert(taken.end(), recognizer._lifting.begin(), recognizer._lifting.end());
    for (auto& touch : taken) {
        // The flag makes the cancellation reach the view once, even if a touch is listed twice or
        // was taken earlier.
        if (!touch->_deliverToView) continue;
        touch->_deliverToView = false;
        if (View* v = touch->view()) {
            const Event event(touch->timestamp(), {touch});
            v->touchesCancelled({touch}, event);
        }
    }
}

void GestureArena::timeDidPass(double now) {
    // A copy, because a recogniser's response may change the membership.
    const auto members = _members;
    for (auto& g : members) {
        auto d = g->deadline();
        if (d && *d <= now && g->isEnabled()) g->timeDidPass(now);
    }
}

std::optional<double> GestureArena::nextDeadline() const {
    std::optional<double> best;
    for (auto& g : _members) {
        auto d = g->deadline();
        if (d && (!best || *d < *best)) best = d;
    }
    return best;
}

void GestureArena::settle() {
    for (auto it = _members.begin(); it != _members.end();) {
        GestureRecognizer& g = **it;
        const bool idle = g.touches().empty() && !g.deadline();
        // A member with a finger down or a deadline pending stays, as does one in the middle of
        // its gesture.
        if (idle && (g.isFinished() || g.state() == GestureRecognizerState::Possible)) {
            // Reset comes before the erase, which may drop the last reference.
            g.reset();
            g._arena = nullptr;
            it = _members.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace ui
