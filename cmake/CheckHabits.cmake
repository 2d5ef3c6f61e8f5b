# Fails when code pairs calls by hand that a scope guard or a connection stands for, and names each place, so
# that the habits the screens are built on do not drift back:
#   - an observer is never removed by hand: adding one gives a base::Connection that removes it when dropped;
#   - a graphics context is never restored by hand: gfx::SavedState saves and restores it for a scope;
#   - undo registration is never turned back on, nor a group ended, by hand: base::UndoRegistrationOff and
#     base::UndoGroup do it when their scope ends.
# Only the guards' own implementation and the tests of the paired calls themselves may make these calls.
# Run as: cmake -DROOT=<repository> -P CheckHabits.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/TreeSources.cmake")

# Each rule: a name, the pattern of the hand-written call, and the files that implement or test the call itself.
set(rules observers context cairo undo)
set(observers_pattern "removeObserver")
set(observers_allowed "")
set(observers_instead "keep the base::Connection that adding the observer gave, and drop it")
set(context_pattern "(\\.|->)restore\\(\\)")
set(context_allowed "platform/graphics/Context.h;tests/graphics/ContextTest.cpp")
set(context_instead "use gfx::SavedState for the scope")
set(cairo_pattern "cairo_restore\\(")
set(cairo_allowed "platform/graphics/Context.cpp;platform/graphics/CairoHandles.h")
set(cairo_instead "use gfx::CairoSavedState for the scope")
set(undo_pattern "(enableUndoRegistration|endUndoGrouping)\\(\\)")
set(undo_allowed "platform/foundation/UndoManager.h;platform/foundation/UndoManager.cpp;tests/foundation/UndoManagerTest.cpp")
set(undo_instead "use base::UndoRegistrationOff or base::UndoGroup for the scope")

set(found_any FALSE)
set(report "")
foreach(f IN LISTS files)
    foreach(rule IN LISTS rules)
        if("${f}" IN_LIST ${rule}_allowed)
            continue()
        endif()
        file(STRINGS "${ROOT}/${f}" hits REGEX "${${rule}_pattern}")
        foreach(hit IN LISTS hits)
            string(STRIP "${hit}" hit)
            string(APPEND report "  ${f}: ${hit}\n    (${${rule}_instead})\n")
            set(found_any TRUE)
        endforeach()
    endforeach()
endforeach()

if(found_any)
    message(FATAL_ERROR "calls paired by hand where a guard or a connection belongs:\n${report}")
endif()
list(LENGTH files count)
message(STATUS "${count} files use the guards and connections")
