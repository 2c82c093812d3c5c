#pragma once
// Menus as models of items (caption, Tag, Enabled, Visible, Checked, shortcut, click handler).
// A view (the form's default menu bar, a skin's painted bar, a popup) builds itself from the
// model and follows its Changed() signal. Shortcuts are dispatched by the form that owns the
// menu, only while that form is active; they are never registered with Qt's shortcut map.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include "platform/ui/Control.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace platform::ui {

class TMenuItem : public QObject {
  Q_OBJECT
 public:
  explicit TMenuItem(QObject* owner = nullptr, const QString& caption = {});
  ~TMenuItem() override;

  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  QString Caption() const { return caption_; }  // "-" is a separator
  void SetCaption(const QString& caption);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  bool RadioItem() const { return radio_; }
  void SetRadioItem(bool on);
  int GroupIndex() const { return group_; }
  void SetGroupIndex(int index) { group_ = index; }
  QKeySequence ShortCut() const { return shortcut_; }
  void SetShortCut(const QKeySequence& shortcut);
  bool IsLine() const { return caption_ == QLatin1String("-"); }

  TNotifyEvent OnClick;
  // Runs OnClick inside the error guard (menu choice, shortcut, or code).
  void Click();

  // Sub-items, in order.
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.value(index); }
  TMenuItem* Parent() const { return parent_; }
  int IndexOf(const TMenuItem* item) const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);  // the caller keeps the item
  void Clear();                  // deletes the sub-items
  // First enabled item, at any depth, whose shortcut is this one (null when none).
  TMenuItem* FindShortCut(const QKeySequence& shortcut) const;

 signals:
  // The item or one below it changed (views rebuild or update).
  void Changed();

 private:
  void NotifyChanged();

  QString caption_;
  int tag_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
  bool radio_ = false;
  int group_ = 0;
  QKeySequence shortcut_;
  TMenuItem* parent_ = nullptr;
  QList<TMenuItem*> items_;
};

// A menu's root: the top-level items.
class TMenu : public QObject {
  Q_OBJECT
 public:
  explicit TMenu(QObject* owner = nullptr);
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  TMenuItem* Items() const { return root_; }
  // Runs the click of the enabled item with this shortcut; false when there is none.
  bool IsShortCut(const QKeySequence& shortcut);

 signals:
  void Changed();

 private:
  TMenuItem* root_;
};

class TMainMenu : public TMenu {
  Q_OBJECT
 public:
  using TMenu::TMenu;
};

class TPopupMenu : public TMenu {
  Q_OBJECT
 public:
  using TMenu::TMenu;
  // Shows the menu at a screen position; OnPopup runs first.
  void Popup(int x, int y);
  // A right click on its control shows the menu by itself; off, only code shows it.
  bool AutoPopup = true;
  TNotifyEvent OnPopup;
  // The control the menu was last opened on.
  QWidget* PopupComponent() const { return component_; }
  void SetPopupComponent(QWidget* widget) { component_ = widget; }

 private:
  QWidget* component_ = nullptr;
};

// Qt views of a menu model, kept in step with it.
QMenuBar* BuildMenuBar(TMainMenu* menu, QWidget* parent);
QMenu* BuildMenu(TMenuItem* item, QWidget* parent);

}  // namespace platform::ui
