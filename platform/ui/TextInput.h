#pragma once

#include <string_view>

namespace ui {

// A responder that takes typed text: the keyboard sends what is typed to the first responder when it is one.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(std::string_view text) = 0;
    virtual void deleteBackward() = 0;
};

}  // namespace ui
