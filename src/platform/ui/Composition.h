#pragma once
// A text box's selected text while an input method composes over it. The toolkit's boxes delete
// the selection at the composition's first step, before anything is committed, so that a
// withdrawn composition would leave the value emptied (and a data-aware box would have started
// the record's edit). The rule keeps the selection, drawn as selected, until the commit takes its
// place; a withdrawn composition puts it back as it was. The screen attaches it to every text box
// as the box is polished (line edits, the inner edits of combo and spin boxes, both kinds of memo)
// and runs every input-method event through it, so no kind of box needs code of its own.
// The selection is never changed while the box shows a composition: the box would first ask the
// input method to commit it, and the input method sends that commit as a new event. The program
// replacing the text under a composition withdraws it: nothing of it lands in the new text.
#include <QObject>
#include <functional>

class QInputMethodEvent;
class QWidget;

namespace platform::ui {

// Once per box; the screen does it for every text box.
void KeepSelectionWhileComposing(QWidget* box);
// Delivers `event` to `box` through the rule; `deliver` is the event's own delivery (to the box,
// or to the combo or spin box whose edit it is).
void DeliverComposition(QWidget* box, QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& deliver);
// A composition on a closed cell opened `box`: its commit replaces the box's whole text, a
// withdrawn composition leaves it.
void ComposeOver(QWidget* box);

}  // namespace platform::ui
