#pragma once

#include <cstddef>
#include <string_view>

#include "platform/geometry/Rect.h"

namespace ui {

// A range of a UTF-8 text, in bytes.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Where a caret key moves the caret: one step left or right on screen, a line up or down, to the start or the end
// of the line or of the whole text.
enum class CaretMove { Left, Right, Up, Down, LineStart, LineEnd, TextStart, TextEnd };

// A responder that takes typed text: the keyboard sends what is typed to the first responder when it is one.
// Beside committed text, an input method shows the text it is composing (marked text) until it commits it with
// insertText() or drops it with an empty composition.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
    virtual void deleteForward() {}
    // The input method's composition, with the caret `cursor` bytes into it; an empty text ends it.
    virtual void setMarkedText(std::string_view, std::size_t /*cursor*/) {}
    // A caret key, extending the selection when `extend` is set (Shift held).
    virtual void moveCaret(CaretMove, bool /*extend*/) {}
    // Where the caret is, in window coordinates (null when the input shows none), so that an input method can put
    // its candidate list beside it.
    virtual geom::Rect caretRectInWindow() const { return geom::Rect::null(); }
};

}  // namespace ui
