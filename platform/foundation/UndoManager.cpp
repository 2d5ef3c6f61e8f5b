#include "platform/foundation/UndoManager.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace base {

UndoManager::UndoManager(RunLoop* runLoop, NotificationCenter* notifications)
    : _runLoop(runLoop ? runLoop : &RunLoop::main()),
      _notifications(notifications ? notifications : &NotificationCenter::defaultCenter()) {}

UndoManager::~UndoManager() {
    if (_eventEndScheduled) _runLoop->cancelEndOfTurn(this);
}

void UndoManager::registerUndo(Target target, Call call) {
    if (_disabled > 0 || !call) return;
    // A change made in the normal course of editing makes the redo history meaningless.
    if (!_undoing && !_redoing) _redoStack.clear();
    const bool loose = _open.empty();
    if (loose) {
        openGroup({});
        _eventGroupOpen = _groupsByEvent;
    }
    _open.back().actions.push_back({target, std::move(call)});
    if (_eventGroupOpen)
        scheduleEventEnd();
    else if (loose)
        closeGroup();
}

void UndoManager::setActionName(std::string name) {
    if (!_open.empty())
        _open.front().name = std::move(name);
    else if (!_undoStack.empty())
        _undoStack.back().name = std::move(name);
}

std::string UndoManager::undoActionName() const {
    if (!_open.empty() && !_open.front().actions.empty()) return _open.front().name;
    return _undoStack.empty() ? std::string() : _undoStack.back().name;
}

std::string UndoManager::redoActionName() const { return _redoStack.empty() ? std::string() : _redoStack.back().name; }

void UndoManager::beginUndoGrouping() { openGroup({}); }

void UndoManager::endUndoGrouping() {
    // While undoing or redoing, the outermost group is the one collecting the opposite step; it is not the
    // caller's to end.
    if (_open.size() <= ((_undoing || _redoing) ? 1u : 0u)) {
        log("Error: endUndoGrouping without a matching beginUndoGrouping");
        return;
    }
    closeGroup();
}

void UndoManager::openGroup(std::string name) {
    _open.push_back({std::move(name), {}});
    post(NSUndoManagerCheckpointNotification);
}

void UndoManager::closeGroup() {
    Group group = std::move(_open.back());
    _open.pop_back();
    if (!_open.empty()) {
        // A nested group is part of the step of the group around it.
        auto& outer = _open.back().actions;
        outer.insert(outer.end(), std::make_move_iterator(group.actions.begin()),
                     std::make_move_iterator(group.actions.end()));
    } else {
        _eventGroupOpen = false;
        if (!group.actions.empty()) push(_undoStack, std::move(group));
    }
    post(NSUndoManagerCheckpointNotification);
}

void UndoManager::push(std::vector<Group>& stack, Group group) {
    stack.push_back(std::move(group));
    trim(stack);
}

void UndoManager::trim(std::vector<Group>& stack) const {
    if (_levels > 0 && stack.size() > _levels) stack.erase(stack.begin(), stack.end() - static_cast<long>(_levels));
}

void UndoManager::scheduleEventEnd() {
    // Registrations made on another thread (a document loading on a queue) have no event of the loop to end with;
    // their group stays open until an undo, or until a registration on the loop's thread closes it with its event.
    if (_eventEndScheduled || !_runLoop->isCurrent()) return;
    _eventEndScheduled = true;
    _runLoop->performAtEndOfTurn(this, [this] {
        _eventEndScheduled = false;
        eventDidEnd();
    });
}

void UndoManager::eventDidEnd() {
    if (!_eventGroupOpen) return;
    // An explicit group begun inside the event's group is still open: the step ends with a later event.
    if (_open.size() > 1) {
        scheduleEventEnd();
        return;
    }
    closeGroup();
}

void UndoManager::disableUndoRegistration() { ++_disabled; }

void UndoManager::enableUndoRegistration() {
    if (_disabled == 0) {
        log("Error: enableUndoRegistration without a matching disableUndoRegistration");
        return;
    }
    --_disabled;
}

bool UndoManager::canUndo() const { return !_undoStack.empty() || (!_open.empty() && !_open.front().actions.empty()); }

void UndoManager::undo() { replay(_undoStack, true); }

void UndoManager::redo() { replay(_redoStack, false); }

void UndoManager::replay(std::vector<Group>& from, bool undoing) {
    if (_undoing || _redoing) {
        log("Error: %s while already undoing or redoing", undoing ? "undo" : "redo");
        return;
    }
    if (_open.size() == 1 && _eventGroupOpen) closeGroup();
    if (!_open.empty()) {
        log("Error: %s with an undo group still open", undoing ? "undo" : "redo");
        return;
    }
    if (from.empty()) return;

    Group step = std::move(from.back());
    from.pop_back();
    (undoing ? _undoing : _redoing) = true;
    // What the calls register is collected as the opposite step, under the same name.
    openGroup(step.name);
    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it) it->call();
    // A call may have opened groups and left them open; they belong to this step.
    while (_open.size() > 1) closeGroup();
    Group opposite = std::move(_open.back());
    _open.pop_back();
    (undoing ? _undoing : _redoing) = false;
    if (!opposite.actions.empty()) push(undoing ? _redoStack : _undoStack, std::move(opposite));
    post(NSUndoManagerCheckpointNotification);
    post(undoing ? NSUndoManagerDidUndoChangeNotification : NSUndoManagerDidRedoChangeNotification);
}

void UndoManager::post(const char* name) {
    // Observers filter by sender, which they can only name when this manager is shared.
    Value sender;
    if (std::shared_ptr<Object> self = weak_from_this().lock()) sender = Value(std::move(self));
    _notifications->post(name, std::move(sender));
}

void UndoManager::removeAllActions() {
    _undoStack.clear();
    _redoStack.clear();
    // Open groups stay open, so that their begin and end still pair up, but lose what they hold.
    for (Group& group : _open) group.actions.clear();
}

void UndoManager::removeAllActionsWithTarget(Target target) {
    const auto strip = [target](Group& group) {
        std::erase_if(group.actions, [target](const Action& action) { return action.target == target; });
    };
    for (auto* stack : {&_undoStack, &_redoStack}) {
        for (Group& group : *stack) strip(group);
        std::erase_if(*stack, [](const Group& group) { return group.actions.empty(); });
    }
    for (Group& group : _open) strip(group);
}

void UndoManager::setLevelsOfUndo(std::size_t levels) {
    _levels = levels;
    trim(_undoStack);
    trim(_redoStack);
}

}  // namespace base
