// The designer window's tool windows (Tools > 工具栏), its extra tools, the help commands and the
// help tool, the object menu with each object's own items, and what a command shows when it is
// unavailable.
#include <QApplication>
#include <QGuiApplication>
#include <QTabBar>
#include <QFileInfo>
#include <QDockWidget>
#include <QMouseEvent>
#include <QToolBar>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"
#include "report/BandView.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/PictureView.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerComponent.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DesignerTexts.h"
#include "report/designer/FieldsWindow.h"
#include "report/designer/PropertyRows.h"
#include "report/designer/PropText.h"
#include "report/designer/Undo.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/Stream.h"

namespace report::designer {

using namespace platform::ui;

// ---- availability ----

void TrpDesignerForm::ShowCommandAvailable(QObject* command, bool available) {
  // A menu item is only greyed. What happens to a button depends on HideDisabledButtons, and
  // without a designer component an unavailable button is hidden.
  if (auto* item = qobject_cast<TMenuItem*>(command)) {
    item->SetEnabled(available);
    return;
  }
  auto* button = qobject_cast<QWidget*>(command);
  if (!button) return;
  const bool hide = !DesignerComponent() || DesignerComponent()->HideDisabledButtons;
  // The cast is not checked: a command that is a widget has to be a TSpeedButton.
  QAction* action = ToolAction(static_cast<TSpeedButton*>(button));
  // The bar hides a widget of a hidden action only at its next layout: the widget goes at once.
  if (action) action->setVisible(!hide || available);
  button->setVisible(!hide || available);
  // When hiding is on, visibility carries the state and the button stays enabled; when it is off,
  // the button stays visible and is greyed. An unavailable command thus gives hidden and enabled,
  // or shown and disabled.
  button->setEnabled(hide || available);
}

void TrpDesignerForm::ExitBClick() {
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

// ---- tool windows ----

QWidget* TrpDesignerForm::ToolWindow(int tag) const {
  // The tags are those of the menu items in ToolWindowItems. Tag 7, the fields window, gets
  // nullptr here because its callers handle it on their own: it counts as open as long as
  // FieldsWindow is set.
  switch (tag) {
    case 0: return Panel1;
    case 1: return Panel2;
    case 2: return Panel3;
    case 3: return Panel4;
    case 4: return Panel5;
    case 5: return InspectorDock;
    case 6: return Panel6;
    default: return nullptr;
  }
}

void TrpDesignerForm::UpdateToolWindowItems() {
  for (TMenuItem* m : ToolWindowItems) {
    // The check marks are read from the windows themselves, so a window closed by other means than
    // the menu is shown right too. isHidden() keeps a mark even while the designer's own window is
    // not on the screen.
    if (m->Tag() == 7) m->SetChecked(FieldsWindow != nullptr);
    else if (QWidget* w = ToolWindow(m->Tag())) m->SetChecked(!w->isHidden());
  }
}

void TrpDesignerForm::Pan2Click(TMenuItem* item) {
  // The check mark is taken as the state before the click, so an unchecked item asks for its
  // window to be shown.
  const bool show = !item->Checked();
  if (item->Tag() == 7) {
    ShowFieldsWindow(show);
  } else if (QWidget* w = ToolWindow(item->Tag())) {
    // Changing a window flag makes Qt hide the widget, so this has to come before setVisible()
    // below, which brings the bar back.
    if (auto* bar = qobject_cast<QToolBar*>(w); bar && show && bar->isFloating())
      bar->setWindowFlag(Qt::Tool, true);
    w->setVisible(show);
  }
  // The marks are set from what really happened, not from what was asked for, and the fields
  // window is then placed against the inspector as it now stands.
  UpdateToolWindowItems();
  ArrangeToolWindows();
}

// The inspector and the fields window stay side by side at the window's right edge.
void TrpDesignerForm::ArrangeToolWindows() {
  if (!FieldsWindow || !InspectorDock) return;
  // A floating or hidden inspector gives no edge to stand against, so the fields window stays
  // where it is.
  if (InspectorDock->isFloating() || InspectorDock->isHidden()) return;
  // The position is needed in screen coordinates. With the inspector at x 1000 and a fields window
  // 200 wide, the latter goes to 1000 - 200 - 4 = 796, leaving a gap of 4.
  const QPoint corner = InspectorDock->mapToGlobal(QPoint(0, 0));
  FieldsWindow->move(corner.x() - FieldsWindow->width() - 4, corner.y());
}

// The insert-fields tool: an item of Tools > 工具箱 and a button of the extra tools bar.
void TrpDesignerForm::AddExtraTool() {
  // The item and the button share one caption, one tag and one handler. InitMenuDrawing gives the
  // item its picture only if this has run before it.
  const QString caption = Lang(55305, "插入数据库字段");
  InsertFieldsItem = new TMenuItem(MastMenu, caption);
  InsertFieldsItem->SetName(QStringLiteral("InsertFieldsItem"));
  InsertFieldsItem->SetTag(36);
  InsertFieldsItem->OnClick = [this](TObject*) { InsertFieldObjects(); };
  MastMenu->Add(InsertFieldsItem);
  MastMenu->SetEnabled(true);
  InsertFieldsBtn = Button(Panel6, "InsertFieldsBtn", QStringLiteral("字段"), 0, [this] { InsertFieldObjects(); }, 36);
  InsertFieldsBtn->SetHint(caption);
  InsertFieldsBtn->setMinimumSize(22, 22);
}

// ---- menu pictures ----

void TrpDesignerForm::AttachMenuGlyph(TMenuItem* item, TSpeedButton* button) {
  // Popup1Popup calls this at each opening of the object menu, so an item already in MenuGlyphs is
  // not added again; its picture is still taken anew from the button.
  if (!item || !button) return;
  bool known = false;
  for (const TrpMenuItemInfo& info : MenuGlyphs) known = known || info.Item == item;
  if (!known) MenuGlyphs << TrpMenuItemInfo{item, button};
  // The menu greys the picture of a disabled item itself; a caption set anew redraws the item.
  item->setProperty("Bitmap", button->Glyph());
  item->SetCaption(item->Caption());
}

// Pairs each menu item with the tool button of the same command, so that both show one picture,
// and then measures the menus.
void TrpDesignerForm::InitMenuDrawing() {
  const std::pair<TMenuItem*, TSpeedButton*> twins[] = {
      {N23, FileBtn1}, {N19, FileBtn2}, {N20, FileBtn3}, {N39, FileBtn4}, {N46, UndoB}, {N48, RedoB},
      {N11, CutB},     {N12, CopyB},    {N13, PstB},     {N28, SelAllB},  {N29, PgB1},  {N30, PgB2},
      {N32, ZB1},      {N33, ZB2},      {N35, HelpBtn},  {N15, PgB4},     {N25, PgB3}};
  for (auto [item, button] : twins) AttachMenuGlyph(item, button);
  if (InsertFieldsItem) AttachMenuGlyph(InsertFieldsItem, InsertFieldsBtn);
  // The room each menu needs: its widest caption + 31, its widest shortcut + 15.
  MenuWidths.clear();
  // The widths are measured in the form's font, so they hold for the font in use at this call.
  const QFontMetrics fm(font());
  TMenuItem* root = MainMenu1->Items();
  for (int m = 0; m < root->Count(); ++m) {
    TMenuItem* menu = root->Items(m);
    int caption = 0, shortcut = 0;
    for (int i = 0; i < menu->Count(); ++i) {
      // The widest caption and the widest shortcut may come from different items; each is kept on
      // its own. An item without a shortcut adds nothing to the second.
      caption = std::max(caption, fm.horizontalAdvance(menu->Items(i)->Caption()));
      shortcut = std::max(shortcut, fm.horizontalAdvance(menu->Items(i)->ShortCut().toString(QKeySequence::NativeText)));
    }
    // Stored as "caption=width": a widest caption of 120 and a widest shortcut of 45 give 120 + 31
    // + 45 + 15 = 211. A menu without items gets 46.
    MenuWidths << menu->Caption() + "=" + QString::number(caption + 31 + shortcut + 15);
  }
}

// ---- help ----

void TrpDesignerForm::HelpCommand(int command, int context) {
  // Command and context are kept even if the document cannot be shown. They do not pick a topic in
  // it: each call opens the same help.doc.
  LastHelpCommand = command;
  LastHelpContext = context;
  const QString file = platform::ProgramPath(QStringLiteral("help.doc"));
  if (!QFileInfo::exists(file)) {
    MessageBox(QStringLiteral("找不到帮助文档：") + file, LoadLangString(55206), MB_ICONERROR);
    return;
  }
  if (!ShellOpen(file))
    MessageBox(QStringLiteral("无法打开帮助文档 help.doc：本机没有安装能打开它的程序。"), LoadLangString(55206),
               MB_ICONERROR);
}

void TrpDesignerForm::N22Click() { HelpCommand(kHelpContents); }

// Starts the help mode: until the next press the filter on the application sees the events of
// every window. FormMouseDown undoes each of these steps, and the override cursor is a stack in
// Qt, so each set needs exactly one restore.
void TrpDesignerForm::HelpBtnClick() {
  HelpBtn->SetDown(true);
  helpToolActive_ = true;
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  qApp->installEventFilter(this);
}

void TrpDesignerForm::FormMouseDown(QWidget* target) {
  // The mode is ended before the help is asked for, so a message box from HelpCommand appears with
  // the normal cursor and without the filter.
  if (!helpToolActive_) return;
  helpToolActive_ = false;
  qApp->removeEventFilter(this);
  QApplication::restoreOverrideCursor();
  HelpBtn->SetDown(false);
  // The deepest control of ours under the mouse tells the topic by its Tag.
  TControl* control = nullptr;
  // Climbs from the widget under the mouse to the first control of ours. Reaching the form itself,
  // or running out of parents, leaves control null and no help is shown.
  QWidget* w = target;
  for (; w && w != this; w = w->parentWidget())
    if ((control = AsControl(w))) break;
  // A press on the help button itself just ends the mode.
  if (!control || w == HelpBtn) return;
  int tag = control->Tag();
  // The tools on Panel4 have topics of their own, and tags above 5 share the last: tag 3 gives
  // 433, tag 9 gives 435. Elsewhere the tag is added to 400, so tag 12 gives 412.
  if (Panel4->isAncestorOf(w)) HelpCommand(kHelpContext, std::min(tag, 5) + 430);
  else HelpCommand(kHelpContext, tag + 400);
}

void TrpDesignerForm::N34Click() { AboutClick(); }

// The font dialog for the selected text objects (a double click on the font-name box).
void TrpDesignerForm::C2DblClick() {
  // Objects that may not be modified are left out here, so the loop that writes the fonts needs no
  // further test.
  QList<TrpMemoView*> memos;
  for (TrpView* v : Selected())
    if (auto* m = dynamic_cast<TrpMemoView*>(v); m && !(m->Restrictions & rsNoModify)) memos << m;
  if (memos.isEmpty() || !CanEditCurrent()) return;
  // The last text object's font fills the dialog and is also what the result is compared with.
  const TrpFont now = memos.last()->Font;
  QFont font(now.name);
  // QFont does not accept a point size of 0 or less, hence the lower limit of 1.
  font.setPointSize(std::max(1, now.size));
  IntToFontStyles(now.style, font);
  if (!FontDialog(font)) return;
  // The undo step is taken after the dialog was accepted and before the first change: a cancelled
  // dialog leaves no step, and the step holds the old fonts.
  RecordUndoStep(uaChange);
  // Only what the dialog changed against the current object; the rest stays each object's own.
  const int style = FontStylesToInt(font);
  // Two objects of 8 and 12 points for which only the family was changed both get the new family
  // and keep their 8 and 12.
  for (TrpMemoView* m : memos) {
    if (font.family() != now.name) m->Font.name = font.family();
    if (font.pointSize() != now.size) m->Font.size = font.pointSize();
    if (style != now.style) m->Font.style = style;
  }
  ObjectsChanged();
}

// ---- the object menu ----

void TrpDesignerForm::BuildObjectMenu() {
  // Makes the seven fixed entries, the separator N4 included. DropObjectMenuItems treats
  // everything from index 7 on as belonging to the last object, so an entry added here must change
  // the 7 there.
  Popup1 = new TPopupMenu(this);
  Popup1->SetName(QStringLiteral("Popup1"));
  auto add = [this](const char* name, int caption, const char* key, std::function<void()> click) {
    // Caption 0 makes a separator; any other number is looked up in the language strings.
    auto* m = new TMenuItem(Popup1, caption ? LoadLangString(caption) : QStringLiteral("-"));
    m->SetName(QString::fromLatin1(name));
    if (key) m->SetShortCut(QKeySequence(QString::fromLatin1(key)));
    if (click) m->OnClick = [click](TObject*) { click(); };
    Popup1->Items()->Add(m);
    return m;
  };
  N2 = add("N2", 53148, "Ctrl+X", [this] { CutBClick(); });
  N1 = add("N1", 53149, "Ctrl+C", [this] { CopyBClick(); });
  N3 = add("N3", 53150, "Ctrl+V", [this] { PstBClick(); });
  N5 = add("N5", 53151, "Del", [this] { N5Click(); });
  N16 = add("N16", 53152, "Ctrl+A", [this] { SelAllBClick(); });
  add("N4", 0, nullptr, nullptr);
  N6 = add("N6", 53153, nullptr, [this] { N6Click(); });
  // The part that depends on the selection is added each time the menu opens.
  Popup1->OnPopup = [this](TObject*) { Popup1Popup(); };
}

void TrpDesignerForm::N5Click() { DeleteSelection(); }
void TrpDesignerForm::N6Click() { EditCurrentObject(); }

void TrpDesignerForm::DropObjectMenuItems() {
  while (Popup1 && Popup1->Items()->Count() > 7) {
    // Removing an entry moves the next one to index 7, so the same index is used until the seven
    // fixed ones are left. Remove() takes the item out now, while deleteLater() frees it when
    // control is back in the event loop.
    TMenuItem* extra = Popup1->Items()->Items(7);
    Popup1->Items()->Remove(extra);
    extra->deleteLater();
  }
}

// Drops the items of the previous object, renews the pictures and the enabled state, and then adds
// the current object's own items if they make sense for the whole selection.
void TrpDesignerForm::Popup1Popup() {
  DropObjectMenuItems();
  for (auto [item, button] : {std::pair{N2, CutB}, std::pair{N1, CopyB}, std::pair{N3, PstB}, std::pair{N16, SelAllB}})
    AttachMenuGlyph(item, button);
  EnableCommands();
  QList<TrpView*> sel = Selected();
  TrpView* current = CurrentObject();
  if (!current || sel.isEmpty()) return;
  bool own = sel.size() == 1;
  // Several objects get the current object's items only if they are all of its kind; if the
  // current one has ObjectType 2, a multiple selection gets none.
  if (sel.size() > 1 && current->ObjectType != 2) {
    own = true;
    const bool text = dynamic_cast<TrpMemoView*>(current) != nullptr;
    // Text objects match each other whatever their class below TrpMemoView. Others must share the
    // ObjectType, and those of type 10 the class name as well, so two type 10 objects of different
    // classes get no items of their own.
    for (TrpView* v : sel) {
      const bool same = text ? dynamic_cast<TrpMemoView*>(v) != nullptr
                             : v->ObjectType == current->ObjectType &&
                                   (v->ObjectType != 10 || v->ClassName() == current->ClassName());
      if (!same) own = false;
    }
  }
  if (own) AddPopupItems(*current, Popup1->Items());
}

namespace {
TMenuItem* Line(TMenuItem* menu) {
  auto* m = new TMenuItem(menu, QStringLiteral("-"));
  menu->Add(m);
  return m;
}
}  // namespace

// Adds the items for one kind of object: band, text, picture or the rest, in that order of tests.
// The click handlers keep a reference to view, so they are good only while that object exists; the
// menu is made anew at each opening.
void TrpDesignerForm::AddPopupItems(TrpView& view, TMenuItem* menu) {
  auto item = [&](int caption, std::function<void()> click) {
    auto* m = new TMenuItem(menu, LoadLangString(caption));
    m->OnClick = [click](TObject*) { click(); };
    menu->Add(m);
    return m;
  };
  // A check item that toggles one Flags bit on every selected object that may change.
  auto flag = [&](int caption, int bit) {
    TMenuItem* m = item(caption, [this, bit, &view] {
      // The clicked object decides the new state for all: if its bit is off, the bit is set
      // everywhere, also where it was set already. A mixed selection thus ends up uniform.
      const bool on = !(view.Flags & bit);
      NotifyBeforeEdit();
      for (TrpView* v : Selected())
        if (!(v->Restrictions & rsNoModify)) v->Flags = on ? (v->Flags | bit) : (v->Flags & ~bit);
      SetModified(true);
      NotifyAfterEdit();
    });
    m->SetChecked(view.Flags & bit);
    return m;
  };
  // A check item for this band alone.
  auto own = [&](int caption, int bit) {
    TMenuItem* m = item(caption, [this, bit, &view] {
      // The restriction is tested before NotifyBeforeEdit, so a locked band causes no notification
      // and does not mark the template as modified.
      if (view.Restrictions & rsNoModify) return;
      NotifyBeforeEdit();
      view.Flags ^= bit;
      SetModified(true);
      NotifyAfterEdit();
    });
    m->SetChecked(view.Flags & bit);
    return m;
  };
  auto base = [&] {
    Line(menu);
    flag(55190, 1);
  };
  if (auto* band = dynamic_cast<TrpBandView*>(&view)) {
    const int b = band->BandType();
    auto in = [b](std::initializer_list<int> types) { return std::find(types.begin(), types.end(), b) != types.end(); };
    // Type 3 gets just the separator because its own items follow below; types 13, 14, 15, 19 and
    // 20 get neither separator nor common item. As an example, a band of type 2 ends up with the
    // separator and 55190, 55231 and 55440.
    if (b == 3) Line(menu);
    else if (!in({13, 14, 15, 19, 20})) base();
    if (in({0, 1, 5, 6, 8, 9, 11, 12, 16})) flag(55194, bfFormNewPage);
    if (b == 5 || b == 8) flag(55195, bfPrintIfSubsetEmpty);
    if (in({0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21})) flag(55196, bfBreaked);
    if (b == 2 || b == 3) own(55231, bfOnFirstPage);
    if (b == 3) own(55232, bfOnLastPage);
    if (in({4, 7, 10, 16, 18})) own(55233, bfRepeatHeader);
    if (b != 3) own(55440, bfPrintChildIfInvisible);
    return;
  }
  if (auto* memo = dynamic_cast<TrpMemoView*>(&view)) {
    item(55191, [this, memo] { EditDisplayFormat(*memo); });
    item(55334, [this] { C2DblClick(); });
    // Empties text and script of each selected object, skipping those whose contents may not be
    // edited. It tests rsNoContentsEdit, not the rsNoModify that the flag items use.
    item(55347, [this] {
      NotifyBeforeEdit();
      for (TrpView* v : Selected())
        if (!(v->Restrictions & rsNoContentsEdit)) {
          v->Memo.clear();
          v->Script.clear();
        }
      SetModified(true);
      NotifyAfterEdit();
    });
    base();
    flag(55192, mfWordWrap);
    // The word-break item appears only if the language file has a text for it, and it can be
    // chosen only while word wrap is on.
    if (!LoadLangString(55193).isEmpty()) flag(55193, mfWordBreak)->SetEnabled(memo->Flags & mfWordWrap);
    flag(55335, mfAutoWidth);
    flag(55433, mfTextOnly);
    flag(55434, mfSuppress);
    flag(55438, mfHideZeros);
    flag(55441, mfUnderlines);
    return;
  }
  if (dynamic_cast<TrpPictureView*>(&view)) {
    base();
    flag(55197, pfCenter);
    // Keeping the aspect matters only for a stretched picture, so the second item is greyed
    // without pfStretched.
    flag(55198, pfKeepAspect)->SetEnabled(view.Flags & pfStretched);
    return;
  }
  // Subreports and the add-ins of charts and barcodes have no items of their own.
  if (view.ObjectType == 3 || view.ObjectType == 10) return;
  base();
}

// ---- handlers by their resource names ----

void TrpDesignerForm::FileBtn1Click() { NewTemplate(); }
void TrpDesignerForm::FileBtn2Click() { OpenTemplate(); }
void TrpDesignerForm::FileBtn3Click() { Save(false); }
void TrpDesignerForm::FileBtn4Click() { Preview(); }

// Takes the state from the button, the opposite way to ApplyGridShown, which sets the button from
// the state.
void TrpDesignerForm::GB1Click() {
  GridShow = GB1->Down();
  PaintSurface();
}

void TrpDesignerForm::GB2Click() { GridAlign = GB2->Down(); }

void TrpDesignerForm::OB1Click() {
  RepeatInsert = false;
  PressTool(-1);
}

// A tool pressed with Shift stays pressed for several insertions.
void TrpDesignerForm::OB2MouseDown(TSpeedButton* tool) {
  RepeatInsert = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
  PressTool(tool->Tag());
}

void TrpDesignerForm::N37Click() { UpdateToolWindowItems(); }

void TrpDesignerForm::Align1Click() { AlignClick(1); }
void TrpDesignerForm::Align2Click() { AlignClick(2); }
void TrpDesignerForm::Align3Click() { AlignClick(3); }
void TrpDesignerForm::Align4Click() { AlignClick(4); }
void TrpDesignerForm::Align5Click() { AlignClick(5); }
void TrpDesignerForm::Align6Click() { AlignClick(6); }
void TrpDesignerForm::Align7Click() { AlignClick(7); }
void TrpDesignerForm::Align8Click() { AlignClick(8); }
void TrpDesignerForm::Align9Click() { AlignClick(9); }
void TrpDesignerForm::Align10Click() { AlignClick(10); }

void TrpDesignerForm::Tab1Change() {
  // Ignores the change when the tab bar is merely following PageIndex, and the -1 that Qt gives
  // when there is no tab.
  if (Tab1->currentIndex() >= 0 && Tab1->currentIndex() != PageIndex) SetCurrentPage(Tab1->currentIndex());
}

void TrpDesignerForm::Tab1DragDrop(int from, int to) { MovePage(from, to); }

void TrpDesignerForm::Tab1MouseMove(const QPoint& at) {
  // Pages can be moved only while the template itself is edited. Without TabDragging the release
  // in Tab1MouseUp does nothing more than reset the state.
  if (!EditsTemplate) return;
  TabDragging = true;
  Tab1->setCursor(Tab1DragOver(at) >= 0 ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

int TrpDesignerForm::Tab1DragOver(const QPoint& at) const {
  const int target = Tab1->tabAt(at);
  // The place under the mouse counts as a target only if it is another tab; the empty part of the
  // bar and the dragged tab itself give -1.
  return target >= 0 && target != Tab1->currentIndex() ? target : -1;
}

void TrpDesignerForm::Tab1MouseUp(const QPoint& at) {
  // The flag is read before it is cleared, since it alone tells a drop from a plain click.
  const bool dropped = TabDragging;
  TabPressed = TabDragging = false;
  Tab1->unsetCursor();
  if (!dropped) return;
  const int target = Tab1DragOver(at);
  if (target >= 0) Tab1DragDrop(Tab1->currentIndex(), target);
}

void TrpDesignerForm::ScrollBox1Resize() { Surface_->PlacePage(); }

void TrpDesignerForm::PaintSurface() { Surface_->update(); }

void TrpDesignerForm::ListObjectNames(QStringList& items) {
  if (!DesignedPage) return;
  // Adds to the list without clearing it: first the objects of the designed page, then the pages
  // of the report, numbered from 1 as "Page1", "Page2" and so on.
  for (int i = 0; i < DesignedPage->Count(); ++i) items << DesignedPage->At(i)->Name;
  for (int i = 0; i < Report()->Pages().Count(); ++i) items << "Page" + QString::number(i + 1);
}

// Exactly one of 0 (nothing), 1 (a band), 2 (a text object), 4 (another object) and 8 (several),
// plus 16 if the clipboard holds something. One text object with a filled clipboard gives 2 + 16 =
// 18.
int TrpDesignerForm::SelectionKindOf() const {
  QList<TrpView*> sel = Selected();
  int kind = 0;
  if (sel.size() > 1) kind = 8;
  else if (sel.size() == 1) kind = IsBand(sel.first()) ? 1 : dynamic_cast<TrpMemoView*>(sel.first()) ? 2 : 4;
  if (!DesignerClipboard().isEmpty()) kind |= 16;
  return kind;
}

void TrpDesignerForm::ClearSelectionState() {
  // The bounds are computed from the selection, so it has to be emptied first.
  UnselectAll();
  Surface_->ComputeSelectionBounds();
}

// The double click carries no position here, so the press before it notes whether it fell into the
// first 75 pixels, the units panel.
void TrpDesignerForm::StatusBar1MouseDown(const QPoint& at) { UnitsClick = at.x() < 75; }

void TrpDesignerForm::StatusBar1DblClick() {
  if (!UnitsClick) return;
  // Goes round 0, 1, 2 and back to 0. The inspector is filled again because the sizes it shows
  // depend on the unit.
  Units = (Units + 1) % 3;
  StatusBar1->SetPanelText(0, UnitName(Units));
  ShowObjectInfo();
  FillInspector();
  Inspector_->RefreshItems();
}

}  // namespace report::designer
