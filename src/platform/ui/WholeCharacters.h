#pragma once
// A line edit at its length limit cuts what it is given by UTF-16 units, which leaves the first
// half of a character beyond the basic plane (𠮷) when the limit falls inside it. Every road that
// inserts text into a line edit ends in that cut: the paste keys, the context menu's paste, a
// middle click with X's selection, a drop, a commit, code's insert. The edit reports the cut
// (inputRejected) before it tells anyone of the change; the half is taken back there, so the text
// stops before the character and no one ever sees half of it.
class QLineEdit;

namespace platform::ui {

// Once per edit; the screen does it for every line edit as the edit is polished.
void KeepCharactersWhole(QLineEdit* edit);

}  // namespace platform::ui
