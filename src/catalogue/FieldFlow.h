#pragma once
// The keyboard flow of the add forms, so scanner-driven entry works the same in each: Up and
// Down along a chain of fields, Enter or a combo choice moving to the next field, and the
// focused field lit.
#include <QColor>
#include <vector>

class QWidget;

namespace platform::ui {
class TComboBox;
}

namespace catalogue {

// $FFFF00 (aqua, written blue-green-red).
inline const QColor kFocusColour{0x00, 0xFF, 0xFF};

enum class ArrowKeys { Both, DownOnly, None };
struct ChainLink {
  QWidget* field;
  ArrowKeys keys = ArrowKeys::Both;
};
// Down moves to the next field of the chain and Up to the one before, as far as each answers;
// the chain's ends let the key go.
void ChainArrows(const std::vector<ChainLink>& chain);

// Enter in each field but the last moves the focus to the next one.
void ChainEnter(const std::vector<QWidget*>& fields);

// Choosing an item in the box moves the focus to `to`.
void ChoiceMovesTo(platform::ui::TComboBox* box, QWidget* to);

// The fields take kFocusColour while they hold the focus and the window colour otherwise.
void HighlightFocus(const std::vector<QWidget*>& fields);

}  // namespace catalogue
