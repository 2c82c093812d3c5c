/*
 * Wires key, selection and focus handlers onto form fields so that the focus travels along a list
 * in the order given. Each chain function walks its list once and stores the neighbours' pointers
 * in the handlers, so the widgets must live as long as the handlers can run. A field that is not a
 * TControl gets no handler but can still receive the focus.
 */
#include "catalogue/FieldFlow.h"

#include <QWidget>

#include "platform/ui/Build.h"
#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keys.h"

namespace catalogue {

using namespace platform::ui;

namespace {

void FocusOn(QWidget* to) {
  if (auto* control = dynamic_cast<TControl*>(to)) control->SetFocus();
  else to->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void ChainArrows(const std::vector<ChainLink>& chain) {
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].keys == ArrowKeys::None) continue;
    auto* control = dynamic_cast<TControl*>(chain[i].field);
    if (!control) continue;
    // A DownOnly link has no predecessor, so Up is left to the control, as at the first link.
    QWidget* prev = i > 0 && chain[i].keys == ArrowKeys::Both ? chain[i - 1].field : nullptr;
    QWidget* next = i + 1 < chain.size() ? chain[i + 1].field : nullptr;
    control->OnKeyDown = [prev, next](TObject*, int& key, TShiftState shift) {
      if (shift != 0) return;
      QWidget* to = key == VK_DOWN ? next : key == VK_UP ? prev : nullptr;
      if (!to) return;
      // Clearing the key keeps the control from acting on the arrow too.
      key = 0;
      FocusOn(to);
    };
  }
}

void ChainEnter(const std::vector<QWidget*>& fields) {
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    auto* control = dynamic_cast<TControl*>(fields[i]);
    if (!control) continue;
    QWidget* next = fields[i + 1];
    control->OnKeyPress = RunOnEnter([next] { FocusOn(next); });
  }
}

void ChoiceMovesTo(TComboBox* box, QWidget* to) {
  box->OnSelect = [to](TObject*) { FocusOn(to); };
}

void HighlightFocus(const std::vector<QWidget*>& fields) {
  for (QWidget* w : fields) {
    auto* control = dynamic_cast<TControl*>(w);
    if (!control) continue;
    control->OnEnter = [control](TObject*) { control->SetColor(kFocusColour); };
    control->OnExit = [control](TObject*) { control->SetColor(Qt::white); };
  }
}

}  // namespace catalogue
