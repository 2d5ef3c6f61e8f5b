#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Event.h"

namespace ui {

class GestureRecognizer;

// The recognisers taking part in the touches of one window, and the rules between them: a recogniser that
// begins makes every other one fail that may not recognise together with it, and cannot begin while one of
// those is already under way. A finished recogniser goes back to the possible state once its fingers are up.
class GestureArena {
public:
    ~GestureArena();

    // Takes a recogniser into the arena for the touch that just began (no effect when it is already in).
    void enter(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& members() const { return _members; }

    // Asked by a recogniser that wants to leave the possible state.
    bool mayBegin(GestureRecognizer& recognizer);
    // Told by a recogniser that has begun or recognised: fails the ones that lose to it and cancels its touches
    // in their views when it takes them over.
    void didBegin(GestureRecognizer& recognizer);

    // Lets waiting recognisers look at the clock.
    void timeDidPass(double now);
    std::optional<double> nextDeadline() const;
    // After an event: resets the finished recognisers whose fingers are all up and lets idle ones go.
    void settle();

private:
    std::vector<std::shared_ptr<GestureRecognizer>> _members;
};

}  // namespace ui
