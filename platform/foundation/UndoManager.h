#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"

namespace base {

class NotificationCenter;
class RunLoop;

// Posted by an undo manager, with itself as the object when it is held by a shared_ptr (nil otherwise), on the
// thread that uses it. The checkpoint comes whenever a group opens or closes, which is whenever what can be undone
// or redone may have changed; the other two follow a completed undo and redo.
inline constexpr const char* NSUndoManagerCheckpointNotification = "NSUndoManagerCheckpointNotification";
inline constexpr const char* NSUndoManagerDidUndoChangeNotification = "NSUndoManagerDidUndoChangeNotification";
inline constexpr const char* NSUndoManagerDidRedoChangeNotification = "NSUndoManagerDidRedoChangeNotification";

// Records how to take back changes, as closures grouped into steps, and replays them.
//
// Every registration lands in the open group. With grouping by event on (the default) a registration made while no
// group is open opens one, and the run loop closes it at the end of its turn, so everything one event changes is
// one step. Groups begun explicitly may nest and may span several events; only the outermost one becomes a step.
//
// Undoing a step runs its closures in the reverse order of registration. What they register meanwhile becomes the
// step's redo; what a redo registers becomes the undo again, without touching the rest of the redo stack. Any other
// new registration clears the redo stack.
//
// The manager belongs to one thread, the one whose run loop it is given.
class UndoManager : public Object {
public:
    // The identity a registration is filed under, so that one object's actions can be removed when it goes away.
    // It is never dereferenced.
    using Target = const void*;
    using Call = std::function<void()>;

    // Null arguments mean the main run loop and the default notification centre.
    explicit UndoManager(RunLoop* runLoop = nullptr, NotificationCenter* notifications = nullptr);
    ~UndoManager() override;
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    std::string className() const override { return "UndoManager"; }

    // Files the call in the open group. Nothing is recorded while registration is disabled. With grouping by event
    // off and no group open, the call becomes a step of its own.
    void registerUndo(Target target, Call call);

    // Names the step being recorded (the open outermost group) or, when none is open, the last one recorded.
    void setActionName(std::string name);
    std::string undoActionName() const;
    std::string redoActionName() const;

    void beginUndoGrouping();
    // Ends the innermost open group. Ending when none is open is a caller's fault: it is logged and ignored.
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(_open.size()); }
    bool groupsByEvent() const { return _groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { _groupsByEvent = groupsByEvent; }

    // Disabling nests: registration stays off until every disable has been matched by an enable.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return _disabled == 0; }

    bool canUndo() const;
    bool canRedo() const { return !_redoStack.empty(); }
    // Both close the group of the current event first. With an explicitly begun group still open they refuse,
    // since the step to take back is not complete.
    void undo();
    void redo();
    bool isUndoing() const { return _undoing; }
    bool isRedoing() const { return _redoing; }

    void removeAllActions();
    void removeAllActionsWithTarget(Target target);

    // The most steps kept on the undo stack; the oldest go first. 0 means no limit.
    void setLevelsOfUndo(std::size_t levels);
    std::size_t levelsOfUndo() const { return _levels; }

private:
    struct Action {
        Target target;
        Call call;
    };
    struct Group {
        std::string name;
        std::vector<Action> actions;
    };

    void openGroup(std::string name);
    void closeGroup();
    void push(std::vector<Group>& stack, Group group);
    void trim(std::vector<Group>& stack) const;
    void scheduleEventEnd();
    void eventDidEnd();
    void replay(std::vector<Group>& from, bool undoing);
    void post(const char* name);

    RunLoop* _runLoop;
    NotificationCenter* _notifications;
    std::vector<Group> _open;  // innermost last
    std::vector<Group> _undoStack;
    std::vector<Group> _redoStack;
    int _disabled = 0;
    bool _groupsByEvent = true;
    bool _eventGroupOpen = false;  // the outermost open group is the one opened for the current event
    bool _eventEndScheduled = false;
    bool _undoing = false;
    bool _redoing = false;
    std::size_t _levels = 0;
};

// Turns registration off for a scope and back on when it ends, on every way out of it. Guards nest with each
// other and with any disabling already in force. A null manager makes the guard do nothing, so that code whose
// object may have no undo manager needs no test of its own.
class UndoRegistrationOff {
public:
    explicit UndoRegistrationOff(UndoManager* manager) : _manager(manager) {
        if (_manager) _manager->disableUndoRegistration();
    }
    ~UndoRegistrationOff() {
        if (_manager) _manager->enableUndoRegistration();
    }
    UndoRegistrationOff(const UndoRegistrationOff&) = delete;
    UndoRegistrationOff& operator=(const UndoRegistrationOff&) = delete;

private:
    UndoManager* _manager;
};

// Opens an undo group for a scope and ends it when the scope ends, so that everything registered inside is one
// step (or part of the enclosing group's step). A name given is set on the step as the group ends, after whatever
// the changes inside named it. A null manager makes the guard do nothing.
class UndoGroup {
public:
    explicit UndoGroup(UndoManager* manager, std::string actionName = {})
        : _manager(manager), _actionName(std::move(actionName)) {
        if (_manager) _manager->beginUndoGrouping();
    }
    ~UndoGroup() {
        if (!_manager) return;
        if (!_actionName.empty()) _manager->setActionName(std::move(_actionName));
        _manager->endUndoGrouping();
    }
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    UndoManager* _manager;
    std::string _actionName;
};

}  // namespace base
