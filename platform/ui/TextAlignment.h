#pragma once

namespace ui {

// The alignment of text in labels, buttons and text views. The numbers are those that stored items keep
// (left 0, centre 1, right 2).
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3 };

// What happens to text that does not fit: wrapped by words or characters, clipped, or cut with an ellipsis at
// the head, the tail or in the middle of its last line.
enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };

}  // namespace ui
