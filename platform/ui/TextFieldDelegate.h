#pragma once

#include <string_view>

#include "platform/ui/TextInput.h"

namespace ui {

class TextField;

// What a text field asks and tells the object that follows its editing. Every call has a default.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    // False keeps the focus (and the keyboard) with the field.
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Asked before every change the user makes (typing, a committed composition, deleting, cutting, pasting):
    // `range` of the current text is to become `replacementString`; false refuses the change as a whole.
    virtual bool textFieldShouldChangeCharactersInRange(TextField&, TextRange /*range*/,
                                                        std::string_view /*replacementString*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    // The return key; true lets the field send ControlEventEditingDidEndOnExit.
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

}  // namespace ui
