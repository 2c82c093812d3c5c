/*
 * Keeps a menu as a tree of TMenuItem and builds Qt menu bars and popups as views of it. A change
 * to an item climbs through NotifyChanged to the root; Follow listens at the view's top item and
 * rebuilds the view once control is back in the event loop. Clicks go the other way: a QAction, or
 * IsShortCut for a key, calls Click, which runs OnClick under Guard.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QIcon>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "platform/ui/Guard.h"

namespace platform::ui {

TMenuItem::TMenuItem(QObject* owner, const QString& caption) : QObject(owner), caption_(caption) {}

// Children are detached before deletion, so their own destructors don't reach back into this list;
// one owned by another QObject is detached and lives on.
TMenuItem::~TMenuItem() {
  if (parent_) parent_->items_.removeAll(this);
  const auto items = items_;
  items_.clear();
  for (TMenuItem* item : items) {
    item->parent_ = nullptr;
    if (item->QObject::parent() == this) delete item;
  }
}

void TMenuItem::NotifyChanged() {
  for (TMenuItem* i = this; i; i = i->parent_) emit i->Changed();
}

void TMenuItem::SetCaption(const QString& caption) {
  caption_ = caption;
  NotifyChanged();
}
void TMenuItem::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  NotifyChanged();
}
void TMenuItem::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  NotifyChanged();
}
// Sibling flags are cleared directly, and the one notification at the end reaches the shared
// parent for all of them. Unchecking touches no sibling, so a group can end with none checked.
void TMenuItem::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  // Radio items of one group: checking one clears the others.
  if (on && radio_ && parent_)
    for (TMenuItem* sibling : parent_->items_)
      if (sibling != this && sibling->radio_ && sibling->group_ == group_) sibling->checked_ = false;
  NotifyChanged();
}
void TMenuItem::SetRadioItem(bool on) {
  radio_ = on;
  NotifyChanged();
}
void TMenuItem::SetShortCut(const QKeySequence& shortcut) {
  shortcut_ = shortcut;
  NotifyChanged();
}

void TMenuItem::Click() {
  if (OnClick) Guard([&] { OnClick(this); });
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  return static_cast<int>(items_.indexOf(const_cast<TMenuItem*>(item)));
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  // Taking the item out first shrinks Count() when it moves within the same parent: Add on a list
  // of 3 passes index 3, Count() drops to 2 and the clamp puts it last.
  if (item->parent_) item->parent_->Remove(item);
  item->parent_ = this;
  if (!item->QObject::parent()) item->setParent(this);
  items_.insert(std::clamp(index, 0, Count()), item);
  NotifyChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
  if (items_.removeAll(item)) {
    item->parent_ = nullptr;
    NotifyChanged();
  }
}

// Deletes every item whoever owns it, unlike the destructor.
void TMenuItem::Clear() {
  const auto items = items_;
  items_.clear();
  for (TMenuItem* item : items) {
    item->parent_ = nullptr;
    delete item;
  }
  NotifyChanged();
}

// Searches depth first, in menu order; a disabled item is passed over but its children are still
// searched.
TMenuItem* TMenuItem::FindShortCut(const QKeySequence& shortcut) const {
  for (TMenuItem* item : items_) {
    if (!item->shortcut_.isEmpty() && item->shortcut_ == shortcut && item->enabled_) return item;
    if (TMenuItem* found = item->FindShortCut(shortcut)) return found;
  }
  return nullptr;
}

TMenu::TMenu(QObject* owner) : QObject(owner), root_(new TMenuItem(this)) {
  connect(root_, &TMenuItem::Changed, this, &TMenu::Changed);
}

bool TMenu::IsShortCut(const QKeySequence& shortcut) {
  if (shortcut.isEmpty()) return false;
  TMenuItem* item = root_->FindShortCut(shortcut);
  if (!item) return false;
  item->Click();
  return true;
}

namespace {

void Fill(QMenu* menu, TMenuItem* item);

QAction* MakeAction(TMenuItem* item, QWidget* parent) {
  if (item->IsLine()) {
    auto* sep = new QAction(parent);
    sep->setSeparator(true);
    sep->setVisible(item->Visible());
    return sep;
  }
  QString text = item->Caption();
  // The shortcut is only text after the tab; the action gets none of its own, so the key is acted
  // on through IsShortCut.
  if (!item->ShortCut().isEmpty())
    text += "\t" + item->ShortCut().toString(QKeySequence::NativeText);
  auto* action = new QAction(text, parent);
  // An item may carry a picture beside its caption in its "Bitmap" property.
  action->setIcon(item->property("Bitmap").value<QIcon>());
  action->setEnabled(item->Enabled());
  action->setVisible(item->Visible());
  if (item->Checked() || item->RadioItem()) {
    action->setCheckable(true);
    action->setChecked(item->Checked());
  }
  if (item->Count() > 0) {
    auto* sub = new QMenu(item->Caption(), parent);
    Fill(sub, item);
    action->setMenu(sub);
  } else {
    // The handler may delete the item, or run an event loop in which the queued rebuild deletes
    // the action, so both are tested again after Click.
    QPointer<TMenuItem> guarded(item);
    QPointer<QAction> view(action);
    QObject::connect(action, &QAction::triggered, action, [guarded, view] {
      if (guarded) guarded->Click();
      // The toolkit toggled the tick before the handler ran: the tick shows what the item holds
      // after it, also when the handler left it as it was.
      if (guarded && view && view->isCheckable()) view->setChecked(guarded->Checked());
    });
  }
  return action;
}

void Fill(QMenu* menu, TMenuItem* item) {
  for (int i = 0; i < item->Count(); ++i) menu->addAction(MakeAction(item->Items(i), menu));
}

// Rebuilds a view after the model changed, once the running handler is done.
template <class View, class Rebuild>
void Follow(TMenuItem* root, View* view, Rebuild rebuild) {
  // True while a rebuild is queued, so ten changes in a row cost one rebuild.
  auto pending = std::make_shared<bool>(false);
  QObject::connect(root, &TMenuItem::Changed, view, [view, pending, rebuild] {
    if (*pending) return;
    *pending = true;
    QTimer::singleShot(0, view, [view, pending, rebuild] {
      *pending = false;
      rebuild(view);
    });
  });
}

}  // namespace

QMenuBar* BuildMenuBar(TMainMenu* menu, QWidget* parent) {
  auto* bar = new QMenuBar(parent);
  QPointer<TMainMenu> model(menu);
  auto rebuild = [model](QMenuBar* b) {
    // QMenuBar::clear() only removes actions, while QMenu::clear() deletes those it owns;
    // deleteLater spares an action that is still emitting.
    for (QAction* a : b->actions()) a->deleteLater();
    b->clear();
    if (!model) return;
    TMenuItem* root = model->Items();
    for (int i = 0; i < root->Count(); ++i) b->addAction(MakeAction(root->Items(i), b));
  };
  rebuild(bar);
  Follow(menu->Items(), bar, rebuild);
  return bar;
}

QMenu* BuildMenu(TMenuItem* item, QWidget* parent) {
  auto* m = new QMenu(parent);
  QPointer<TMenuItem> model(item);
  auto rebuild = [model](QMenu* view) {
    view->clear();
    if (model) Fill(view, model);
  };
  rebuild(m);
  Follow(item, m, rebuild);
  return m;
}

void TPopupMenu::Popup(int x, int y) {
  // Runs before the view is built, so its changes show at once; if it throws, the menu still
  // opens.
  if (OnPopup) Guard([&] { OnPopup(this); });
  QMenu* m = BuildMenu(Items(), nullptr);
  // No parent owns the menu, so closing must delete it; popup() returns without waiting for that.
  m->setAttribute(Qt::WA_DeleteOnClose);
  m->popup(QPoint(x, y));
}

}  // namespace platform::ui
