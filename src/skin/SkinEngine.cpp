// Unit SkinKitEngine: the engine component, its activation hook and its system menu.
#include "skin/SkinEngine.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Guard.h"
#include "skin/SkinDraw.h"
#include "skin/SkinFrame.h"
#include "skin/SkinItems.h"
#include "skin/SkinPainters.h"
#include "skin/SkinStyle.h"
#include "skin/SkinWindow.h"

namespace skin {

using platform::ui::Exception;
using platform::ui::Screen;
using platform::ui::TForm;

namespace {
// The first engine created takes this place and serves the application-wide events; engines made
// while it is taken install no hooks. It is emptied when that engine goes, so a later one can take
// over.
TskSkinEngine* hookEngine = nullptr;  // the engine whose hooks are installed
}

TskSkinEngine* TskSkinEngine::HookEngine() { return hookEngine; }

TskSkinEngine::TskSkinEngine(TForm* owner) : QObject(owner), owner_(owner) {
  // Checked first because the code below reads the owner's children. The owner is also the QObject
  // parent and so deletes the engine with itself.
  if (!owner) throw Exception(QStringLiteral("Must be placed on a Form"));
  // An engine already on this form is told about the new one, and its Notification throws, which
  // ends this construction. That keeps one engine to a form.
  for (QObject* o : owner->children())
    if (auto* other = qobject_cast<TskSkinEngine*>(o); other && other != this)
      other->Notification(this, TOperation::opInsert);
  style_ = new SkinStyle(this);
  style_->setParent(this);
  checkMark_ = DefaultCheckMark();
  systemMenu_ = std::make_unique<QMenu>();
  HookMenu(systemMenu_.get());
  connect(systemMenu_->addAction(resSysMenu_[0]), &QAction::triggered, this, &TskSkinEngine::SysMenuMinimizeClick);
  connect(systemMenu_->addAction(resSysMenu_[1]), &QAction::triggered, this, &TskSkinEngine::SysMenuMaximizeClick);
  systemMenu_->addSeparator();
  connect(systemMenu_->addAction(resSysMenu_[2]), &QAction::triggered, this, &TskSkinEngine::SysMenuCloseClick);
  connect(systemMenu_.get(), &QMenu::aboutToShow, this, &TskSkinEngine::SysMenuPopup);
  additional_ = new TskSkinCollection(this);
  // Every load the reader reports ends in ApplySkin, so SetSkinFile does not call it itself.
  reader_.OnLoaded = [this](TskSkinReader*) { ApplySkin(); };
  if (!hookEngine) {
    hookEngine = this;
    Screen& screen = Screen::Instance();
    // Until the main form has been shown mainShown_ holds SetActive back from skinning all forms;
    // this handler makes up for it.
    connect(&screen, &Screen::MainFormShown, this, [this](TForm*) {
      mainShown_ = true;
      if (skinAllForms_ && IsSkinning()) SkinAllFormsNow();
    });
    connect(&screen, &Screen::WindowActivated, this, [this](QWidget* w) { WindowActivated(w); });
    // The entry has to leave windows_ before it is deleted, or later loops over the list would
    // meet a dead pointer.
    connect(&screen, &Screen::FormDestroyed, this, [this](TForm* form) {
      if (TskSkinWindow* w = FindSkinWindow(form)) {
        w->WindowGone();
        windows_.removeAll(w);
        delete w;
      }
    });
    qApp->installEventFilter(this);
  }
  // The owner has an entry from the start, skinned or not, and UnskinAllForms leaves it in place.
  AddSkinWindow(owner, false);
}

TskSkinEngine::~TskSkinEngine() {
  // Only the engine that installed the application-wide hooks takes them down; another engine
  // going away must not disturb them.
  if (hookEngine == this) {
    hookEngine = nullptr;
    qApp->removeEventFilter(this);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
  }
  while (!windows_.isEmpty()) delete windows_.takeFirst();
  // No widget may keep a style that goes with the engine.
  for (QWidget* w : QApplication::allWidgets())
    if (w->style() == style_) w->setStyle(nullptr);
}

void TskSkinEngine::SetActive(bool on) {
  active_ = on;
  // Windows get IsSkinning() and not the bare switch, as being active alone need not mean that
  // there is a skin to draw.
  for (TskSkinWindow* w : windows_) w->SetSkinned(IsSkinning());
  // Skinning switched on later in the run reaches the windows that exist by then.
  if (IsSkinning() && skinAllForms_ && mainShown_) SkinAllFormsNow();
  // Native file and colour dialogs are not drawn by Qt, so the skin could not reach them; while
  // skinning, Qt's own are used.
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, IsSkinning());
  for (QWidget* w : QApplication::allWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      // Switching off takes the style from all menus, exempt ones included, while switching on
      // passes over those whose control keeps its own look.
      if (!IsSkinning())
        UnhookMenu(menu);
      else if (!MenuExempt(menu))
        HookMenu(menu);
    }
}

void TskSkinEngine::SetSkinAllForms(bool on) {
  skinAllForms_ = on;
  if (on)
    SkinAllFormsNow();
  else
    UnskinAllForms();
}

// The path is tried as given first, then its bare file name through ProgramPath, so
// "themes/blue.dat" can be found as "blue.dat" there. Folders do not count as files, and an empty
// result means not found.
QString TskSkinEngine::FindSkinFile(const QString& file) {
  if (file.isEmpty()) return QString();
  if (QFileInfo(file).isFile()) return QFileInfo(file).absoluteFilePath();
  const QString inProgram = platform::ProgramPath(QFileInfo(file).fileName());
  return QFileInfo(inProgram).isFile() ? inProgram : QString();
}

void TskSkinEngine::SetSkinFile(const QString& file) {
  const QString resolved = FindSkinFile(file);
  if (resolved.isEmpty()) return;  // found nowhere: the skin stays
  skinFile_ = resolved;
  try {
    reader_.LoadSkinFile(resolved, Password);
  } catch (const Exception&) {
    // A damaged archive: no skin, the standard look, and the caller hears why.
    skinFile_.clear();
    active_ = false;
    // active_ is already false here, so the windows go back to the standard look before the
    // exception travels on to the caller.
    for (TskSkinWindow* w : windows_) w->SetSkinned(false);
    ReloadResources();
    throw;
  }
}

// The bitmap is cut into frames only when both n and k are non-zero; otherwise it comes back
// whole. A picture the skin lacks gives a null image, which the drawing routines pass over.
QImage TskSkinEngine::GetSkinBitmap(int index, int n, int k) const {
  const QImage* b = reader_.GetBitmap(index);
  if (!b) return QImage();
  return n && k ? ExtractBitmapFrame(*b, n, k) : *b;
}

QStyle* TskSkinEngine::Style() const { return style_; }

// Runs after a failed load too, so that both resource sets look at the reader again in whatever
// state it was left.
void TskSkinEngine::ReloadResources() {
  for (TskSkinRes* res : {static_cast<TskSkinRes*>(&scrollRes_), static_cast<TskSkinRes*>(&progressRes_)})
    res->SetReader(&reader_);
}

QString TskSkinEngine::ResSysMenuMin() const { return resSysMenu_[0]; }
QString TskSkinEngine::ResSysMenuMax() const { return resSysMenu_[1]; }
QString TskSkinEngine::ResSysMenuClose() const { return resSysMenu_[2]; }
QMenu* TskSkinEngine::SystemMenu() const { return systemMenu_.get(); }

// Copies colours, metrics and sizes out of the reader into plain fields and then renews the
// windows. The fields have to be filled first, because the windows are switched on again with
// them.
void TskSkinEngine::ApplySkin() {
  FormColor = GetSkinColor(SKIN2_FORMCOLOR);
  // The 13 colours are read by counting up from the first index, so their constants have to stay
  // in one unbroken row.
  for (int i = 0; i < 13; ++i) MenuColors[i] = GetSkinColor(SKIN2_MENUBARSTARTCOLOR + i);
  TitleRegionMinY = reader_.GetMetric(SKIN2_TITLEBARREGIONMINY);
  TitleRegionMaxY = reader_.GetMetric(SKIN2_TITLEBARREGIONMAXY);
  BottomRegionMinY = reader_.GetMetric(SKIN2_BOTTOMREGIONMINY);
  BottomRegionMaxY = reader_.GetMetric(SKIN2_BOTTOMREGIONMAXY);
  // A bitmap the skin does not have counts as size 0, which leaves that border or caption without
  // extent.
  auto width = [this](int i) { const QImage* b = reader_.GetBitmap(i); return b ? b->width() : 0; };
  auto height = [this](int i) { const QImage* b = reader_.GetBitmap(i); return b ? b->height() : 0; };
  // A sixth of the strip's width plus 35: a strip 108 wide gives 53.
  const int buttons = width(SKIN2_TITLEBUTTONS) / 6 + 35;
  // With parts of 100 and 40 and 53 for the buttons, the five-section title needs 100 + 40 + 53 =
  // 193, and the other kind 100 + max(53, 40) = 153.
  MinTitleWidth = reader_.GetBoolean(SKIN2_TITLEFIVESECT)
                      ? width(SKIN2_TITLEBAR1) + width(SKIN2_TITLEBAR3) + buttons
                      : width(SKIN2_TITLEBAR1) + std::max(buttons, width(SKIN2_TITLEBAR3));
  CaptionHeight = height(SKIN2_TITLEBAR1);
  LeftBorderWidth = width(SKIN2_FORMLEFTBORDER);
  RightBorderWidth = width(SKIN2_FORMRIGHTBORDER);
  BottomBorderHeight = height(SKIN2_FORMBOTTOMBORDER1);
  transparent_ = reader_.GetColor(SKIN2_TRANSCOLOR);
  IconX = reader_.GetMetric(SKIN2_TITLEBARICONPOSX);
  IconY = reader_.GetMetric(SKIN2_TITLEBARICONPOSY);
  ButtonX = reader_.GetMetric(SKIN2_TITLEBARBUTTONPOSX);
  ButtonY = reader_.GetMetric(SKIN2_TITLEBARBUTTONPOSY);
  CaptionTop = reader_.GetMetric(SKIN2_TITLEBARCAPTIONTOP);
  TitleFontColor = GetSkinColor(SKIN2_TITLEFONTCOLOR);
  ReloadResources();
  if (const QImage* mark = reader_.GetBitmap(SKIN2_CHECKEDMENUICON))
    checkMark_ = Masked(*mark, transparent_);  // a skin without one keeps the last
  for (TskSkinWindow* w : windows_) {
    // Windows already skinned are switched off and on again, so the new skin goes through the same
    // steps as a first one. An inactive engine only has their flags refreshed.
    if (active_) {
      w->SetSkinned(false);
      w->SetSkinned(true);
    }
    w->RefreshSkinFlags();
  }
  // Called last, so the handler finds the fields and the windows already on the new skin.
  if (OnSkinChanged) OnSkinChanged(this);
}

TskSkinWindow* TskSkinEngine::FindSkinWindow(const QWidget* window) const {
  for (TskSkinWindow* w : windows_)
    if (w->Window() == window) return w;
  return nullptr;
}

void TskSkinEngine::SkinForm(TForm* form) {
  if (!form) return;
  // Marks the form for AddSkinWindow, which then treats it as a form of our own even when
  // FindFormByHandle does not find it.
  formBeingSkinned_ = form;
  AddSkinWindow(form, false);
  formBeingSkinned_ = nullptr;
}

TskSkinWindow* TskSkinEngine::AddSkinWindow(QWidget* window, bool fromHook) {
  if (!window) return nullptr;
  // A window has at most one entry; asking again returns the one it has, whatever fromHook says.
  if (TskSkinWindow* w = FindSkinWindow(window)) return w;
  TskSkinWindow* w = nullptr;
  if (FindFormByHandle(window) || window == formBeingSkinned_)
    w = new TskSkinWindowVCL(window, fromHook, this);
  else
    w = new TskSkinWindowWnd(window, fromHook, this);
  windows_.append(w);
  // Forms are reported by Screen::FormDestroyed, which other windows do not pass through, so their
  // own destroyed signal is used.
  if (!qobject_cast<TForm*>(window)) {
    connect(window, &QObject::destroyed, this, [this, w] {
      // RemoveSkinWindow may have deleted the entry while this connection lives on, so w is looked
      // up by address before it is used.
      if (!windows_.contains(w)) return;
      w->WindowGone();
      windows_.removeAll(w);
      delete w;
    });
  }
  w->RefreshSkinFlags();
  return w;
}

void TskSkinEngine::RemoveSkinWindow(QWidget* window) {
  if (TskSkinWindow* w = FindSkinWindow(window)) {
    // The flag stands only while the entry is being deleted, so code reached from its destructor
    // can tell a removal from the window's own end. The list is cleared of the entry first, so
    // FindSkinWindow no longer returns it.
    RemovingWindow = true;
    windows_.removeAll(w);
    delete w;
    RemovingWindow = false;
  }
}

void TskSkinEngine::SkinAllFormsNow() {
  skinningAll_ = true;
  for (TForm* form : Screen::Instance().Forms()) {
    // Forms with the disabled tag keep their own look, and forms that have an entry need no second
    // one.
    if (form->Tag() == DisabledTag || FindSkinWindow(form)) continue;
    // Skinned already (by another engine): never twice.
    if (SendSkinMessage(form, SKINMSG_SKINNED) != 0) continue;
    AddSkinWindow(form, false);
  }
  skinningAll_ = false;
}

void TskSkinEngine::UnskinAllForms() {
  // Loops over a copy, because RemoveSkinWindow takes entries out of windows_ on the way.
  for (TskSkinWindow* w : QList<TskSkinWindow*>(windows_))
    if (w->Window() != owner_) RemoveSkinWindow(w->Window());
}

void TskSkinEngine::WindowActivated(QWidget* window) {
  if (!IsSkinning() || !window || FindSkinWindow(window)) return;
  if (auto* form = qobject_cast<TForm*>(window)) {
    // A form is skinned on activation only when its class is listed, it is not tagged as disabled
    // and no engine answers for it yet.
    if (form->Tag() != DisabledTag && ClassListed(SkinFormClasses(), form) &&
        SendSkinMessage(form, SKINMSG_SKINNED) == 0)
      SkinHandle(form);
  } else {
    DialogShown(window);
  }
}

void TskSkinEngine::DialogShown(QWidget* window) {
  if (!IsSkinning() || !SkinDialogs || !qobject_cast<QDialog*>(window)) return;
  // The exemption is used up by the first match, so it covers one call for this dialog and not its
  // later ones.
  if (window == SkipDialogHandle) {
    SkipDialogHandle = nullptr;
    return;
  }
  AddSkinWindow(window, true);
}

bool TskSkinEngine::MenuExempt(QMenu* menu) const {
  // A menu of a control that keeps its own look keeps its own drawing too.
  const platform::ui::TControl* c = platform::ui::AsControl(menu->parentWidget());
  // A menu without a surrounding control has nothing to exempt it and is drawn by the skin.
  return c && c->Tag() == DisabledTag;
}

void TskSkinEngine::HookMenu(QMenu* menu) {
  if (!menu) return;
  HookMenuItemDrawing(menu, true);
}

void TskSkinEngine::UnhookMenu(QMenu* menu) {
  if (!menu) return;
  HookMenuItemDrawing(menu, false);
}

void TskSkinEngine::HookMenuItem(QAction* item) {
  // An item without a sub-menu needs no step of its own, as the style of the menu it lies in draws
  // it.
  if (item && item->menu()) HookMenu(item->menu());
}

void TskSkinEngine::UnhookMenuItem(QAction* item) {
  if (item && item->menu()) UnhookMenu(item->menu());
}

void TskSkinEngine::HookMenuItemDrawing(QMenu* menu, bool on) {
  // The skin style measures and draws every item of the menu and of its sub-menus.
  menu->setStyle(on ? style_ : nullptr);
  // Switching off hands back a default palette and no style, so the menu follows the application
  // again.
  menu->setPalette(on ? SkinPalette(*this, QApplication::palette()) : QPalette());
  // A menu reachable from one of its own items is passed over, which would otherwise recurse
  // without end.
  for (QAction* a : menu->actions())
    if (a->menu() && a->menu() != menu) HookMenuItemDrawing(a->menu(), on);
}

bool TskSkinEngine::eventFilter(QObject* watched, QEvent* event) {
  return SkinHookProc(watched, event);
}

// Only watches: the result is false on every path, so each event still reaches its receiver.
bool TskSkinEngine::SkinHookProc(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Polish:
      // Qt polishes a widget before it is first shown, so menus and dialogs created later in the
      // run are caught before they appear. Forms of our own are left out here and handled in
      // WindowActivated.
      if (auto* menu = qobject_cast<QMenu*>(watched)) {
        Notification(menu, TOperation::opInsert);
      } else if (auto* dialog = qobject_cast<QDialog*>(watched);
                 IsSkinning() && dialog && dialog->isWindow() && !qobject_cast<TForm*>(watched)) {
        DialogShown(dialog);
      }
      break;
    case QEvent::ActionAdded:
    case QEvent::ActionRemoved: {
      // An item coming into or leaving a menu the skin draws.
      auto* menu = qobject_cast<QMenu*>(watched);
      // Only menus already carrying the skin style matter; an item added elsewhere is picked up
      // when its whole menu is hooked.
      if (!menu || menu->style() != style_) break;
      QAction* item = static_cast<QActionEvent*>(event)->action();
      Notification(item, event->type() == QEvent::ActionAdded ? TOperation::opInsert : TOperation::opRemove);
      break;
    }
    default:
      break;
  }
  return false;
}

void TskSkinEngine::Notification(QObject* component, TOperation operation) {
  if (Designing || !component) return;
  auto* menu = qobject_cast<QMenu*>(component);
  auto* item = qobject_cast<QAction*>(component);
  if (operation == TOperation::opInsert) {
    // Insertion is refused only for a second engine with the same parent; engines on other forms
    // pass.
    if (auto* other = qobject_cast<TskSkinEngine*>(component); other && other != this && other->parent() == owner_)
      throw Exception(QStringLiteral("One form can only catch one TskSkinEngine!"));
    if (menu && IsSkinning() && !MenuExempt(menu)) HookMenu(menu);
    if (item && IsSkinning()) HookMenuItem(item);
    return;
  }
  // Taking the style off is done whether or not skinning is on, so nothing leaves with the
  // engine's style still set.
  if (menu) UnhookMenu(menu);
  if (item) UnhookMenuItem(item);
}

void TskSkinEngine::ShowSystemMenu(TskSkinWindow* window, const QPoint& pos) {
  // Set before exec, because aboutToShow runs SysMenuPopup, which reads it to enable the items.
  systemMenuWindow_ = window;
  SystemMenu()->exec(pos);
}

void TskSkinEngine::SetSysMenuCaption(int i, const QString& caption) {
  resSysMenu_[i] = caption;
  const QList<QAction*> items = SystemMenu()->actions();
  // The separator takes place 2 in the menu, so captions 0, 1 and 2 belong to items 0, 1 and 3.
  const int at = i == 2 ? 3 : i;  // item 2 is the separator
  if (at < items.size()) items[at]->setText(caption);
}

TskSkinWindow* TskSkinEngine::SystemMenuWindow() const {
  return static_cast<TskSkinWindow*>(systemMenuWindow_.data());
}

// One menu serves all windows, so its items are enabled afresh for the current window each time it
// opens.
void TskSkinEngine::SysMenuPopup() {
  TskSkinWindow* w = SystemMenuWindow();
  if (!w) return;
  const QList<QAction*> items = SystemMenu()->actions();
  items[0]->setEnabled(w->MinimizeShown);
  items[1]->setEnabled(w->MaximizeShown);
  items[3]->setEnabled(w->CloseShown);
}

// The three click handlers act on the window last given to ShowSystemMenu and do nothing when
// there is none.
void TskSkinEngine::SysMenuMinimizeClick() {
  if (TskSkinWindow* w = SystemMenuWindow()) w->MinimizeWindow();
}
void TskSkinEngine::SysMenuMaximizeClick() {
  if (TskSkinWindow* w = SystemMenuWindow()) w->MaximizeRestore();
}
void TskSkinEngine::SysMenuCloseClick() {
  if (TskSkinWindow* w = SystemMenuWindow()) w->CloseWindow();
}

}  // namespace skin
