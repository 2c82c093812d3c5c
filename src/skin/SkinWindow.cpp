/*
 * Puts a skin's frame, palette, menu bar and control painters on a window and takes them off again
 * when skinning stops or the object goes. An event filter on the window feeds WindowProc, which
 * lets BeforeMessage look first, handles the common events and hands the rest to AfterMessage.
 * SetSkinned decides the state; the first time, it goes through Initialise, which records the
 * unskinned sizes before ApplySkinState changes anything. Platform forms and other Qt windows
 * differ in their overrides: a form owns its frame and may take part in a multi-document main
 * form, while a foreign dialog is made frameless and its content moved inward. Main and child
 * forms talk through SendSkinMessage, whose events carry their answer back in Result.
 */
#include "skin/SkinWindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFrame.h"
#include "skin/SkinItems.h"
#include "skin/SkinMenuBar.h"
#include "skin/SkinOverlays.h"
#include "skin/SkinPainters.h"
#include "skin/SkinWndPainters.h"

namespace skin {

using namespace platform::ui;

// The event lives on this stack frame and is delivered synchronously, so the receiver must write
// Result before it returns and must not keep the pointer. A null target gives 0.
qintptr SendSkinMessage(QObject* target, int id, QObject* wParam, QObject* lParam) {
  if (!target) return 0;
  TskSkinMessage m(id, wParam, lParam);
  QCoreApplication::sendEvent(target, &m);
  return m.Result;
}

// ---- the window object ----

TskSkinWindow::TskSkinWindow(QWidget* window, bool fromHook, TskSkinEngine* engine)
    : QObject(engine), FromHook(fromHook), window_(window), engine_(engine) {
  TForm* form = Form();
  // Only a form can opt out, by carrying the engine's DisabledTag; for a window that is no TForm
  // the test fails and SkinEnabled is true. SetSkinned checks it on each call, so a form that
  // opted out never becomes skinned_.
  SkinEnabled = !(form && form->Tag() == engine->DisabledTag);
  skinned_ = engine->IsSkinning();
}

// The derived constructors call this, not the base one: a virtual call made while the base is
// being constructed would not reach their overrides. The filter goes on first, then the painters,
// and last the state is applied to both.
void TskSkinWindow::Start() {
  AttachWindow(window_);
  SkinChildControls();
  SetSkinned(skinned_);
}

// The derived destructors do this undoing themselves, while their overrides can still be reached,
// and leave window_ null and Painters empty. After them only the engine's list entry is left to
// remove here.
TskSkinWindow::~TskSkinWindow() {
  Destroying = true;
  engine_->ForgetSkinWindow(this);
  if (window_) SetSkinned(false);
  ReleaseChildControls();
  if (window_) DetachWindow();
}

void TskSkinWindow::AttachWindow(QWidget* window) { window->installEventFilter(this); }

void TskSkinWindow::DetachWindow() {
  if (window_) window_->removeEventFilter(this);
}

// For a window that is already going: nothing on it is restored. window_ is cleared first, so that
// the later teardown skips each step that would touch the window, and each painter is told to let
// go of its control.
void TskSkinWindow::WindowGone() {
  window_ = nullptr;
  for (TskSkinControl* p : Painters) p->ControlGone();
}

TForm* TskSkinWindow::Form() const { return qobject_cast<TForm*>(window_.data()); }

void TskSkinWindow::RefreshSkinFlags() {
  TitleNeedsRegion = engine_->GetSkinBoolean(SKIN2_TITLEBARNEEDREGION);
  BottomNeedsRegion = engine_->GetSkinBoolean(SKIN2_BOTTOMBORDERNEEDREGION);
  if (engine_->IsSkinning() && skinned_ && frame_) {
    PaintFrame();
    UpdateRegion();
  }
}

// The wish counts only if the window may be skinned and the engine is ready. Before Initialise has
// run, a visible window is initialised at once, and Initialise calls back here with Initialised
// set, so the recursion goes one level deep. A hidden window normally waits, with skinned_
// remembered, for its first paint in WindowProc.
void TskSkinWindow::SetSkinned(bool on) {
  skinned_ = on && SkinEnabled && engine_->Ready();
  if (Initialised) {
    ApplySkinState();
    if (skinned_) UpdateRegion();
  } else if ((window_ && window_->isVisible()) || InitBeforeFirstPaint()) {
    Initialise();
  }
}

void TskSkinWindow::Initialise() {
  // The sizes must be taken before Initialised is set, since the SetSkinned call that follows adds
  // the frame and the bar and so changes them.
  CaptureFrameMetrics();
  Initialised = true;
  SetSkinned(skinned_);
}

void TskSkinWindow::CaptureFrameMetrics() {
  if (!window_) return;
  UnskinnedClientWidth = window_->width();
  UnskinnedClientHeight = window_->height();
}

void TskSkinWindow::SetHasCaption(bool on) {
  if (hasCaption_ == on) return;
  hasCaption_ = on;
  if (frame_ && skinned_) InstallFrame();
}

// As with the caption, a changed border means new margins, so the frame is installed again;
// without a frame the next InstallFrame reads the flag.
void TskSkinWindow::SetHasBorder(bool on) {
  if (hasBorder_ == on) return;
  hasBorder_ = on;
  if (frame_ && skinned_) InstallFrame();
}

int TskSkinWindow::CaptionAreaHeight() const {
  return hasCaption_ && skinned_ ? engine_->CaptionHeight : 0;
}

QString TskSkinWindow::GetCaptionText() const {
  return window_ ? window_->windowTitle().left(259) : QString();
}

// Either source is enough: maximized_ is set by MaximizeRestore, as the window system may not keep
// the state of a frameless window, and the window state covers a maximise that came from
// elsewhere.
bool TskSkinWindow::IsMaximized() const {
  return maximized_ || (window_ && (window_->windowState() & Qt::WindowMaximized));
}
bool TskSkinWindow::IsMinimized() const {
  return window_ && (window_->windowState() & Qt::WindowMinimized);
}

QMargins TskSkinWindow::FrameMargins() const {
  int top = 0;
  const int cap = hasCaption_ ? engine_->CaptionHeight : 0;
  // The skin's caption never gets thinner than the top frame the window had: a caption of 26 over
  // an own frame of 30 gives 30. A maximised child gets 0, which is how its title disappears when
  // ChildStateChanged installs the frame again.
  if (cap > 0 && !(IsMDIChild() && IsMaximized())) top = std::max(cap, TopFrameHeight);
  if (!hasBorder_) return QMargins(0, top, 0, 0);
  return QMargins(std::max(engine_->LeftBorderWidth, SideFrameWidth), top,
                  std::max(engine_->RightBorderWidth, SideFrameWidth),
                  std::max(engine_->BottomBorderHeight, BottomFrameHeight));
}

void TskSkinWindow::CloseWindow() {
  if (!window_) return;
  // The order of the tests matters: QMessageBox is itself a QDialog, so it has to be tried before
  // the plain dialog case, or its Cancel button would never be clicked.
  if (TForm* form = Form()) {
    form->Close();
  } else if (auto* box = qobject_cast<QMessageBox*>(window_.data())) {
    // The close box acts as the box's Cancel.
    QAbstractButton* cancel = box->escapeButton();
    // Without an escape button the reject-role buttons are searched to the end, so with several of
    // them the last one is clicked.
    if (!cancel)
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::RejectRole) cancel = b;
    if (cancel)
      cancel->click();
    else
      box->reject();
  } else if (auto* dialog = qobject_cast<QDialog*>(window_.data())) {
    dialog->reject();
  } else {
    window_->close();
  }
}

void TskSkinWindow::ContextHelp() {
  if (window_ && HasHelpButton()) QWhatsThis::enterWhatsThisMode();
}

// Toggles between the two states. A maximised or minimised window goes back to normal, and to
// normalGeometry_ if an earlier maximise here stored one; any other window is maximised if it may
// be. When neither applies, the state stays as it was and only the notice and the repaint follow.
void TskSkinWindow::MaximizeRestore() {
  if (!window_) return;
  if (IsMaximized() || IsMinimized()) {
    maximized_ = false;
    window_->setWindowState(window_->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (normalGeometry_.isValid()) SetFormBoundsRect(window_, normalGeometry_);
  } else if (MaximizeShown || CanMaximize()) {
    // The geometry has to be read before the state changes, or the maximised bounds would be
    // stored as the ones to restore.
    normalGeometry_ = window_->geometry();
    maximized_ = true;
    window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    // The work area and 4 pixels more on each side, as a maximised skinned window covers.
    const QRect work = GetWorkAreaRect();
    // A work area of 1920 by 1040 at 0,0 becomes 1928 by 1048 at -4,-4. A multi-document child is
    // left out, as ChildStateChanged fits it into the main form's client instead.
    if (work.isValid() && !IsMDIChild()) SetFormBoundsRect(window_, work.adjusted(-4, -4, 4, 4));
  }
  // The window system may keep no state of its own for a frameless window: say it here.
  QEvent changed(QEvent::WindowStateChange);
  // The event goes straight to AfterMessage and not through WindowProc, whose case for it clears
  // maximized_ when the window's own state lacks the flag.
  AfterMessage(&changed);
  PaintFrame();
}

void TskSkinWindow::MinimizeWindow() {
  if (window_) window_->showMinimized();
}

void TskSkinWindow::ShowSystemMenuAtIcon() {
  if (!window_) return;
  QPoint at = window_->mapToGlobal(QPoint(0, FrameMargins().top()));
  // A window that reaches past the left edge, such as one maximised to x = -4, still gets its menu
  // at x = 0.
  at.setX(std::max(0, at.x()));
  if (IsMinimized()) at.ry() += 24 - engine_->CaptionHeight;
  ShowSystemMenuAt(at);
}

void TskSkinWindow::ShowSystemMenuAt(const QPoint& screenPos) { engine_->ShowSystemMenu(this, screenPos); }

void TskSkinWindow::PaintFrame() {
  if (frame_ && engine_->IsSkinning()) frame_->update();
}

void TskSkinWindow::ApplyPalette(bool on) {
  if (on) {
    // The skin is being applied again: the palette is worked out from the saved one and not from
    // the current one, so that the colours of one skin don't carry over into the next.
    if (hadPaletteSaved_) {
      window_->setPalette(SkinPalette(*engine_, savedPalette_));
      return;
    }
    savedPalette_ = window_->palette();
    // Remembers whether the window had a palette set on it. If not, switching off sets an empty
    // QPalette, so that the window inherits its colours again and isn't pinned to a copy of the
    // old ones.
    hadPalette_ = window_->testAttribute(Qt::WA_SetPalette);
    hadPaletteSaved_ = true;
    QPalette p = SkinPalette(*engine_, window_->palette());
    p.setBrush(QPalette::Window, engine_->FormBrush());
    window_->setPalette(p);
  } else if (hadPaletteSaved_) {
    hadPaletteSaved_ = false;
    window_->setPalette(hadPalette_ ? savedPalette_ : QPalette());
  }
}

// May be called repeatedly. A form takes the frame and the current margins each time, which is how
// a change of caption, border or maximised state takes effect; a foreign window that already has
// its frame is only repainted.
void TskSkinWindow::InstallFrame() {
  const QMargins m = FrameMargins();
  if (TForm* form = Form()) {
    if (!frame_) frame_ = new SkinFrame(this, form);
    form->SetFrame(frame_, m);
    PaintFrame();
    return;
  }
  if (frame_) {
    PaintFrame();
    return;
  }
  // A foreign dialog: frameless, its content moved in by the frame's margins.
  const bool visible = window_->isVisible();
  // A dialog not yet shown sizes itself from its layout, margins included.
  const bool sized = visible || window_->testAttribute(Qt::WA_Resized);
  // Position and visibility are read first because changing window flags in Qt hides the widget
  // and may move it; the end of this method moves it back and shows it again.
  const QPoint pos = window_->pos();
  savedMargins_ = window_->contentsMargins();
  // The flags are kept before the frameless hint is added, for OwnFlags to return when the frame
  // is removed.
  CapturedStyle = window_->windowFlags();
  window_->setWindowFlag(Qt::FramelessWindowHint, true);
  window_->setContentsMargins(savedMargins_ + m);
  frame_ = new SkinFrame(this, window_);
  frame_->setGeometry(window_->rect());
  // The frame is a child as large as the whole window, so it must lie beneath the dialog's own
  // widgets or it would cover them.
  frame_->lower();
  frame_->show();
  // The window grows by the margins so that the content keeps its size: with margins of 4 left, 26
  // top, 4 right and 4 bottom, a 400 by 300 dialog becomes 408 by 330.
  if (sized) window_->resize(window_->size() + QSize(m.left() + m.right(), m.top() + m.bottom()));
  if (visible) {
    window_->move(pos);
    window_->show();
  }
}

void TskSkinWindow::RemoveFrame() {
  if (!frame_) return;
  if (TForm* form = Form()) {
    form->SetFrame(nullptr, {});  // frees the frame
    frame_ = nullptr;
    window_->clearMask();
    return;
  }
  // FrameMargins doesn't depend on skinned_, which may already be false here, so it still reports
  // the frame's margins. They are read before the frame goes and taken off the size below, the
  // reverse of what InstallFrame added.
  const QMargins m = FrameMargins();
  const bool visible = window_->isVisible();
  delete frame_;
  window_->setContentsMargins(savedMargins_);
  // This hides a visible window, as InstallFrame's flag change does, hence the show() at the end.
  window_->setWindowFlags(OwnFlags());
  window_->clearMask();
  if (visible || window_->testAttribute(Qt::WA_Resized))
    window_->resize(window_->size() - QSize(m.left() + m.right(), m.top() + m.bottom()));
  if (visible) window_->show();
}

// Cuts the window to the outline of the skin's images. Only a framed, skinned window that can be
// shaped gets one, and a form embedded in another widget is left rectangular. When the skin needs
// no region, a mask left from an earlier skin is removed.
void TskSkinWindow::UpdateRegion() {
  QWidget* handle = WindowHandle();
  if (!handle || !frame_ || !skinned_ || !CanShape()) return;
  if (handle->parentWidget() && !handle->isWindow()) return;
  if (!TitleNeedsRegion && !BottomNeedsRegion) {
    handle->clearMask();
    return;
  }
  // The images are composed now, at the window's current size, and not at the next paint: the mask
  // is cut from them and has to match the size the window has just taken.
  frame_->resize(handle->size());
  frame_->Compose();
  handle->setMask(ApplySkinWindowRegion(frame_->TitleImage(), frame_->BottomImage(),
                                    TitleNeedsRegion && HasCaption(),
                                    BottomNeedsRegion && HasBorder(), engine_->TitleRegionMinY,
                                    engine_->TitleRegionMaxY, engine_->BottomRegionMinY,
                                    engine_->BottomRegionMaxY, engine_->TransparentColor(),
                                    window_->height(), window_->width()));
}

// Walks down the widget tree and lists a painter for each control that has one. A control already
// listed ends the walk at that point, so the repeated calls made on Show and on each skin change
// don't give it a second painter. Child windows are skipped.
void TskSkinWindow::SkinControl(QWidget* control) {
  if (!control || control->isWindow()) return;
  for (TskSkinControl* p : Painters)
    if (p->Control() == control) return;
  TskSkinControl* painter = FindPainter(control);
  if (painter) {
    Painters.append(painter);
    // A painter that joins late has missed the loop in ApplySkinState, so it is told the current
    // state here.
    painter->ActiveChanged(skinned_);
    if (painter->Exempt()) return;  // nothing inside an exempt control is skinned
  }
  // A copy: painters lay parts of their own over their controls as they come.
  const QObjectList children = control->children();
  for (QObject* o : children)
    if (auto* w = qobject_cast<QWidget*>(o)) SkinControl(w);
}

TskSkinControl* TskSkinWindow::FindPainter(QWidget* control) {
  return FindControlPainter(control, this);
}

// Each painter leaves the list before its teardown, so nothing that runs during the teardown can
// find a half-dismantled painter in Painters.
void TskSkinWindow::ReleaseChildControls() {
  while (!Painters.isEmpty()) {
    TskSkinControl* p = Painters.takeFirst();
    p->Teardown();
    delete p;
  }
}

bool TskSkinWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  return WindowProc(event);
}

// The filter's answer is true when the event ends here. While the engine isn't skinning, or the
// window has opted out, the event bypasses the code below; otherwise BeforeMessage may swallow it,
// the common cases follow, and AfterMessage sees the events that were not answered in the switch.
bool TskSkinWindow::WindowProc(QEvent* event) {
  // The postponed start for windows that were hidden when SetSkinned ran. It comes before the
  // skinning test, so the unskinned sizes are recorded even while no skin is active.
  if (event->type() == QEvent::Paint && !Initialised && !InitBeforeFirstPaint()) Initialise();
  if (!engine_->IsSkinning() || !SkinEnabled) return CallPreviousWindowProc(event);
  if (!BeforeMessage(event)) return true;
  // The switch works on an int because the SKINMSG ids stand beside the QEvent values in the same
  // list of cases.
  switch (static_cast<int>(event->type())) {
    case QEvent::ActivationChange:
      isActive_ = window_->isActiveWindow();
      PaintFrame();
      break;
    case QEvent::WindowTitleChange:
      PaintFrame();
      UpdateRegion();
      break;
    case QEvent::WindowStateChange:
      // A restore made by the window system ends the state MaximizeRestore had noted. Without this
      // IsMaximized would go on answering true.
      if (!(window_->windowState() & Qt::WindowMaximized)) maximized_ = false;
      PaintFrame();
      break;
    case QEvent::Resize:
      // A foreign window's frame is a plain child that nobody else resizes; a form lays out its
      // own.
      if (frame_ && !Form()) frame_->setGeometry(window_->rect());
      UpdateRegion();
      break;
    case SKINMSG_SKINNED:
      static_cast<TskSkinMessage*>(event)->Result = 1;
      return true;
    case SKINMSG_ISACTIVE:
      // Inactive is 2 and not 0, so the sender can tell it from the 0 that SendSkinMessage returns
      // when there is no target.
      static_cast<TskSkinMessage*>(event)->Result = isActive_ ? 1 : 2;
      return true;
    case SKINMSG_MENUBARHEIGHT:
      static_cast<TskSkinMessage*>(event)->Result = MenuBarHeight();
      return true;
    default:
      break;
  }
  AfterMessage(event);
  return IsSkinMessage(event);
}

// ---- forms ----

TskSkinWindowVCL::TskSkinWindowVCL(QWidget* window, bool fromHook, TskSkinEngine* engine)
    : TskSkinWindow(window, fromHook, engine) {
  Start();
}

// The undoing happens here and not in the base, since by then the form's overrides of
// ApplySkinState and DetachWindow can no longer be called. The null window_ makes the base
// destructor skip its own copy of these steps.
TskSkinWindowVCL::~TskSkinWindowVCL() {
  Destroying = true;
  if (window_) SetSkinned(false);
  ReleaseChildControls();
  if (window_) DetachWindow();
  window_ = nullptr;  // the base has nothing left to undo
}

TForm* TskSkinWindowVCL::SkinnedForm() const { return Form(); }
QWidget* TskSkinWindowVCL::WindowHandle() const { return Form() ? Form() : window_.data(); }

int TskSkinWindowVCL::MenuBarHeight() const {
  // isVisibleTo asks whether the bar's host would show once the form does, so the height is right
  // while the form itself is still hidden. A hidden host counts as 0, and the layout code relies
  // on that.
  return menuBar_ && menuBar_->parentWidget() && menuBar_->parentWidget()->isVisibleTo(Form())
             ? menuBar_->parentWidget()->height()
             : 0;
}

QIcon TskSkinWindowVCL::IconHandle() const { return window_ ? window_->windowIcon() : QIcon(); }
bool TskSkinWindowVCL::HasHelpButton() const { return Form() && (Form()->BorderIcons() & biHelp); }
bool TskSkinWindowVCL::IsMDIForm() const { return Form() && Form()->FormStyle() == fsMDIForm; }
bool TskSkinWindowVCL::IsMDIChild() const { return Form() && Form()->FormStyle() == fsMDIChild; }
bool TskSkinWindowVCL::IsDialogFrame() const { return Form() && Form()->BorderStyle() == bsDialog; }

bool TskSkinWindowVCL::ShowsIcon() const {
  TForm* form = Form();
  return form && (form->BorderStyle() == bsSingle || form->BorderStyle() == bsSizeable) &&
         (form->BorderIcons() & biSystemMenu) && !IconHandle().isNull();
}

bool TskSkinWindowVCL::HasCloseButton() const { return Form() && (Form()->BorderIcons() & biSystemMenu); }

bool TskSkinWindowVCL::CanMaximize() const {
  TForm* form = Form();
  if (!form) return false;
  const auto b = form->BorderStyle();
  const auto i = form->BorderIcons();
  return (i & biMaximize) && (i & biSystemMenu) && b != bsDialog && b != bsToolWindow &&
         b != bsSizeToolWin;
}

bool TskSkinWindowVCL::CanMinimize() const {
  TForm* form = Form();
  if (!form) return false;
  const auto b = form->BorderStyle();
  const auto i = form->BorderIcons();
  return (i & biMinimize) && (i & biSystemMenu) && b != bsDialog && b != bsToolWindow &&
         b != bsSizeToolWin;
}

bool TskSkinWindowVCL::CanShape() const {
  TForm* form = Form();
  return form && form->BorderStyle() != bsNone;
}

// The search runs once and its answer is kept, so the first call must come when the toolbars are
// in place. The first toolbar among the client's direct children decides: it counts if it starts
// right below the menu bar. Without a form nothing is remembered.
bool TskSkinWindowVCL::HasTopToolBar() {
  if (TopToolBarKnown || !Form()) return TopToolBarValue;
  TopToolBarKnown = true;
  for (QWidget* w : Form()->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->inherits("QToolBar") || w->inherits("platform::ui::TToolBar")) {
      TopToolBarValue = w->y() == MenuBarHeight();
      break;
    }
  return TopToolBarValue;
}

void TskSkinWindowVCL::AttachWindow(QWidget* window) {
  TForm* form = Form();
  // While the form is still being set up the cast in Form() may fail; the engine then names the
  // form it is working on. With neither there is nothing to skin, and the constructor ends with
  // the exception.
  if (!form) form = qobject_cast<TForm*>(engine_->FormBeingSkinned());
  if (!form) throw Exception(QStringLiteral("SkinKit: Skinning form failed!"));
  // The bar: hidden until skinning lays it into the client.
  auto* host = new TCustomControl(form->Client());
  host->setObjectName(QStringLiteral("qt_skin_menuhost"));
  host->hide();
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  menuBar_ = new TskSkinMenuBar(this, host);
  layout->addWidget(menuBar_);
  const QImage bar = engine_->GetSkinBitmap(SKIN2_MENUBAR);
  // The colour is sampled from the left edge at half height, pixel (0, 10) for a bar image 20
  // high, so the buttons blend into the bar they lie on.
  MDIButtonColor = bar.isNull() ? engine_->GetMenuBarColor() : bar.pixelColor(0, bar.height() / 2);
  if (IsMDIForm()) {
    for (int i = 1; i <= 3; ++i) {
      auto* b = new TskSkinMenuBarControlButton(form->Client());
      b->SetGlyph(MDIButtonGlyph(4 - i));
      // The tags run -1381, -1382, -1383 and the glyph numbers 3, 2, 1. MDIButtonClick tells
      // close, restore and minimise apart by these tags, so the two places must change together.
      b->Tag = -1380 - i;
      b->Color = MDIButtonColor;
      b->OnClick = [this](TskSkinMenuBarControlButton* button) { MDIButtonClick(button->Tag); };
      b->hide();
      MDIButtons[i - 1] = b;
    }
    // The same object now filters two widgets, the client and the form; eventFilter tells them
    // apart by the watched one.
    form->Client()->installEventFilter(this);  // the multi-document client
  }
  TskSkinWindow::AttachWindow(form);
  if (!IsMDIChild()) AppEvents = new TskSkinAppEvents(this);  // the bar's shortcuts
  // A form placed inside another widget gets no skinned caption, just like one without a border
  // style.
  hasCaption_ = !(form->parentWidget() || form->BorderStyle() == bsNone);
  hasBorder_ = form->BorderStyle() != bsNone;
  if (IsMDIChild()) NotifyMDIChange();
}

void TskSkinWindowVCL::DetachWindow() {
  TskSkinWindow::DetachWindow();
  delete AppEvents.data();
  if (TForm* form = Form()) form->Client()->removeEventFilter(this);
  // The window stays: the bar goes later, as it may be running the command that released the
  // window.
  if (menuBar_) {
    QWidget* host = menuBar_->parentWidget();
    host->hide();
    host->deleteLater();
  }
  for (auto& b : MDIButtons) delete b;
  // The bar's items belong to the form's and the child's menus and are merely forgotten, whereas
  // the window list's items were made by RebuildWindowMenu and are deleted.
  BarItems.clear();
  for (TMenuItem* item : WindowMenuItems) delete item;
  WindowMenuItems.clear();
}

// Runs before the first ApplySkinState, so the sizes are those of the unskinned form. A child asks
// the main form for its frame sizes and offers its menu for merging; any other form measures its
// own surroundings.
void TskSkinWindowVCL::CaptureFrameMetrics() {
  TForm* form = Form();
  if (!form) return;
  UnskinnedClientWidth = form->ClientWidth();
  UnskinnedClientHeight = form->ClientHeight();
  formMenu_ = form->Menu();
  if (IsMDIChild()) {
    if (TskSkinWindowVCL* main = MainWindow()) {
      CaptureMDIFrame();
      // When the engine is working through all forms and there are several children, the menu
      // isn't sent from here, as each child in turn would otherwise rebuild the main bar;
      // ChildActivated merges the menu of the child that becomes active.
      if (!(engine_->SkinningAllForms() && main->MDIChildren().size() > 1))
        SendSkinMessage(main->Form(), SKINMSG_MERGEMENU, form, formMenu_);
    }
  } else {
    // A form that already carries a frame reports no own margins, so a skin's frame is never
    // measured as the form's original one.
    const QMargins own = form->Frame() ? QMargins() : form->NonClient();
    TopFrameHeight = own.top();
    BottomFrameHeight = own.bottom();
    SideFrameWidth = own.left();
  }
  UnskinnedColor = form->palette().color(QPalette::Window);
}

// A child's own frame is the main form's: asked of its client (answered while skinning).
void TskSkinWindowVCL::CaptureMDIFrame() {
  TskSkinWindowVCL* main = MainWindow();
  if (!main || main == this) return;
  QWidget* client = main->Form()->Client();
  // The message reaches the main window's filter on its client and is answered in MDIClientWndProc
  // with the main form's captured sizes.
  TopFrameHeight = int(SendSkinMessage(client, SKINMSG_MDITOPFRAME));
  BottomFrameHeight = int(SendSkinMessage(client, SKINMSG_MDIBOTTOMFRAME));
  SideFrameWidth = int(SendSkinMessage(client, SKINMSG_MDISIDEFRAME));
}

void TskSkinWindowVCL::SkinChildControls() {
  if (TForm* form = Form()) {
    SkinControl(form->Client());
    if (form->MenuBar()) SkinControl(form->MenuBar());
  }
}

void TskSkinWindowVCL::ReleaseChildControls() { TskSkinWindow::ReleaseChildControls(); }

void TskSkinWindowVCL::HookFormMenus() {
  if (!window_) return;
  for (QMenu* menu : window_->findChildren<QMenu*>()) {
    // A menu whose parent control carries the DisabledTag keeps its own look; a menu with no such
    // control as its parent is hooked.
    const TControl* c = AsControl(menu->parentWidget());
    if (!(c && c->Tag() == engine_->DisabledTag)) engine_->HookMenu(menu);
  }
}

void TskSkinWindowVCL::UnhookFormMenus() {
  if (!window_) return;
  for (QMenu* menu : window_->findChildren<QMenu*>()) engine_->UnhookMenu(menu);
}

// Brings the form into line with skinned_, in either direction, and may run again while the form
// is already skinned, for instance after a change of skin. The order going on is fixed: own bar
// away, skinned bar built, controls shifted by its height, then palette, frame and region.
void TskSkinWindowVCL::ApplySkinState() {
  TForm* form = Form();
  if (!form) return;
  // During destruction the painters aren't told of the change, because ReleaseChildControls tears
  // each of them down right afterwards.
  if (!Destroying)
    for (TskSkinControl* painter : Painters) painter->ActiveChanged(skinned_);
  if (skinned_) {
    if (formMenu_ || form->Menu()) {
      if (!formMenu_) formMenu_ = form->Menu();
      form->SetMenuBar(nullptr);  // the form's own bar goes; its shortcuts stay with the form
      QWidget* host = menuBar_->parentWidget();
      menuBar_->setStyle(engine_->Style());
      static_cast<TCustomControl*>(host)->SetAlign(alTop);
    }
    // Read with the form's bar gone: a maximised form's client took its room.
    const int clientHeight = form->ClientHeight();
    // Forced, because the menus may be unchanged while the skin, and with it the look of the bar,
    // is new.
    RebuildMenuBar(true);
    const QImage barImage = engine_->GetSkinBitmap(SKIN2_MENUBAR);
    MDIButtonColor = barImage.isNull() ? engine_->GetMenuBarColor()
                                       : barImage.pixelColor(0, barImage.height() / 2);
    if (IsMDIForm()) PlaceMDIButtons();
    if (IsMDIChild()) CaptureMDIFrame();
    SetSizeConstraints();
    const int bar = MenuBarHeight();
    // The controls move only once however often the skin is applied. The distance is kept in
    // shiftedBy_, so that unskinning takes back exactly what was added, even if the bar's height
    // has changed since.
    if (!ControlsShifted) {
      ShiftControls(bar);
      shiftedBy_ = bar;
      ControlsShifted = true;
    }
    // A form the window system maximised keeps its size and grows when restored.
    if (!IsMaximized() || form->isMaximized()) form->SetClientHeight(clientHeight + shiftedBy_);
    // ShiftControls leaves aligned controls alone; they find their place under the bar here, as
    // the host is itself aligned to the top.
    Realign(form->Client());
    SkinChildControls();  // controls made since the window was listed
    HookFormMenus();
    ApplyPalette(true);
    InstallFrame();
    UpdateRegion();
  } else {
    if (Destroying && !window_) return;
    UnhookFormMenus();
    RemoveFrame();
    ClearSizeConstraints();
    if (ControlsShifted) {
      const int clientHeight = form->ClientHeight();
      if (menuBar_) {
        QWidget* host = menuBar_->parentWidget();
        host->hide();
        // The host stops claiming room at the top, so that the Realign below gives that strip back
        // to the aligned controls.
        static_cast<TCustomControl*>(host)->SetAlign(alNone);
      }
      ShiftControls(-shiftedBy_);
      // With a shift of 22, a client 322 high goes back to 300. The height was read before the
      // controls moved.
      if (!IsMaximized() || form->isMaximized()) form->SetClientHeight(clientHeight - shiftedBy_);
      ControlsShifted = false;
      shiftedBy_ = 0;
      Realign(form->Client());
    }
    // The form gets its own bar back only if its menu is still the one that was captured, no bar
    // has been put there since, and the form isn't being torn down.
    if (formMenu_ && form->Menu() == formMenu_ && !form->MenuBar() && !Destroying)
      form->SetMenu(formMenu_);  // the form's own bar again
    // These items sit in the form's own Window menu, so they have to go or they would show up in
    // the unskinned bar as well.
    for (TMenuItem* item : WindowMenuItems) delete item;
    WindowMenuItems.clear();
    HideMDIButtons();
    ApplyPalette(false);
    maximized_ = false;
  }
}

// The controls move down under the bar, as the skin lays forms out; a client laid out by a
// layout (a main window inside it, say) starts below the bar too.
void TskSkinWindowVCL::ShiftControls(int dy) {
  TForm* form = Form();
  QWidget* client = form->Client();
  QWidget* host = menuBar_ ? menuBar_->parentWidget() : nullptr;
  QLayout* layout = client->layout();
  if (layout) {
    QMargins m = layout->contentsMargins();
    m.setTop(std::max(0, m.top() + dy));
    layout->setContentsMargins(m);
  }
  // A copy: controls that move bring the scroll bars laid over them to the front.
  const QObjectList children = client->children();
  for (QObject* o : children) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == host || w->isWindow() || qobject_cast<TskSkinMenuBarControlButton*>(w)) continue;
    if (qobject_cast<TskSkinScrollOverlay*>(w)) continue;  // it follows its control
    // Widgets held by the layout already moved with its top margin; moving them here too would
    // count the shift twice.
    if (layout && layout->indexOf(w) >= 0) continue;
    TControl* c = AsControl(w);
    if (!c) {
      w->move(w->x(), w->y() + dy);
      continue;
    }
    // Aligned controls are placed by Realign, which the caller runs after this.
    if (c->Align() != alNone) continue;
    const TAnchors a = c->Anchors();
    // A control anchored only to the bottom follows the client's lower edge, and that edge moves
    // when the caller changes the client height.
    if ((a & akBottom) && !(a & akTop)) continue;
    // Anchored to both edges: the control already grew with the client; it keeps its height.
    const int dh = (a & akTop) && (a & akBottom) ? -dy : 0;
    // With dy at 22, a control at top 10 and 200 high, anchored to both edges, gets top 32 and
    // height 178: its lower edge stays at 210. Undoing with -22 reverses both numbers.
    c->SetBounds(c->Left(), c->Top() + dy, c->Width(), c->Height() + dh);
  }
}

void TskSkinWindowVCL::SetSizeConstraints() {
  TForm* form = Form();
  if (!form) return;
  TSizeConstraints c = form->Constraints();
  // A minimum the form has set itself is respected; the skin fills in only a 0, or renews a value
  // it set before, as the flag records. With a bar of 22 and a caption of 26 the minimum height is
  // 54, which keeps both from being squeezed away.
  if (c.MinHeight == 0 || MinHeightBySkin) {
    c.MinHeight = MenuBarHeight() + CaptionAreaHeight() + 6;
    MinHeightBySkin = true;
  }
  if ((c.MinWidth == 0 && !FromHook) || MinWidthBySkin) {
    c.MinWidth = engine_->MinTitleWidth;
    MinWidthBySkin = true;
  }
  form->SetConstraints(c);
}

void TskSkinWindowVCL::ClearSizeConstraints() {
  TForm* form = Form();
  if (!form) return;
  TSizeConstraints c = form->Constraints();
  c.MinHeight = 0;
  c.MinWidth = 0;
  MinHeightBySkin = MinWidthBySkin = false;
  form->SetConstraints(c);
}

// ---- the bar ----

void TskSkinWindowVCL::RebuildMenuBar(bool force) {
  const bool changed = !builtOnce_ || BuiltFromMenu != formMenu_ ||
                       (IsMDIForm() && BuiltFromMergedMenu != MergedMenu);
  if (!force && !changed) return;
  CollectBarItems(IsMDIForm());
  BuiltFromMenu = formMenu_;
  BuiltFromMergedMenu = IsMDIForm() ? MergedMenu : nullptr;
  builtOnce_ = true;
  if (!menuBar_) return;
  QWidget* host = menuBar_->parentWidget();
  if (BarItems.isEmpty() || !skinned_) {
    host->hide();
  } else {
    FillMenuBar();
  }
  if (IsMDIForm()) RebuildWindowMenu();
}

// Lists the items of the bar, without owning them: the form's own, then for a main form those of
// the active child merged in by GroupIndex.
void TskSkinWindowVCL::CollectBarItems(bool merged) {
  BarItems.clear();
  if (formMenu_) {
    TMenuItem* root = formMenu_->Items();
    for (int i = 0; i < root->Count(); ++i) BarItems << root->Items(i);
  }
  if (!merged || !MergedMenu || MergedMenu->Items()->Count() == 0) return;
  TMenuItem* child = MergedMenu->Items();
  QList<int> groups;
  for (int i = 0; i < child->Count(); ++i) groups << child->Items(i)->GroupIndex();
  // The child's groups replace the form's items of the same groups.
  BarItems.erase(std::remove_if(BarItems.begin(), BarItems.end(),
                                 [&](TMenuItem* item) { return groups.contains(item->GroupIndex()); }),
                  BarItems.end());
  // The child's items go in as one block, placed by the group of its first item. Form groups 0, 1,
  // 9 and child groups 1, 2: the form's 1 is dropped, leaving 0, 9; at becomes 1, and the bar
  // reads 0, 1, 2, 9. The count test above makes sure groups.first() exists.
  qsizetype at = 0;
  for (qsizetype i = 0; i < BarItems.size(); ++i)
    if (BarItems[i]->GroupIndex() < groups.first()) at = i + 1;
  for (int i = 0; i < child->Count(); ++i) BarItems.insert(at + i, child->Items(i));
}

void TskSkinWindowVCL::FillMenuBar() {
  QWidget* host = menuBar_->parentWidget();
  // Deletion waits for the event loop, since the action may be the one whose triggered signal is
  // still running.
  for (QAction* a : menuBar_->actions()) a->deleteLater();
  menuBar_->clear();
  QFont menuFont;
  UseSystemMenuFont(menuFont);
  menuBar_->setFont(menuFont);
  for (TMenuItem* item : BarItems) {
    QAction* a = nullptr;
    if (item->Count() > 0) {
      QMenu* m = BuildMenu(item, menuBar_);
      m->setTitle(item->Caption());
      a = menuBar_->addMenu(m);
    } else {
      a = menuBar_->addAction(item->Caption());
      // The item may be deleted by its menu while the action still lives, so the click goes
      // through a guarded pointer and does nothing once the item is gone.
      QPointer<TMenuItem> guarded(item);
      connect(a, &QAction::triggered, a, [guarded] { if (guarded) guarded->Click(); });
    }
    a->setEnabled(item->Enabled());
    a->setVisible(item->Visible());
  }
  // Follow the menus: a changed item rebuilds the bar after the running handler.
  for (const QMetaObject::Connection& c : following_) disconnect(c);
  // The old connections were cut just above; otherwise each refill would add another set to the
  // same menus.
  following_.clear();
  for (TMenu* menu : {static_cast<TMenu*>(formMenu_.data()), MergedMenu.data()}) {
    if (!menu) continue;
    following_ << connect(menu->Items(), &TMenuItem::Changed, menuBar_, [this] {
      // A handler that changes ten items causes one refill: the first change queues it and the
      // other nine find the flag set. The queued call checks the state again, as skinning may have
      // ended before it runs.
      if (refillPending_) return;
      refillPending_ = true;
      QMetaObject::invokeMethod(this, [this] {
        refillPending_ = false;
        if (skinned_ && menuBar_ && !BarItems.isEmpty()) FillMenuBar();
      }, Qt::QueuedConnection);
    });
  }
  const int h = menuBar_->sizeHint().height();
  static_cast<TControl*>(static_cast<TCustomControl*>(host))
      ->SetBounds(0, -1, Form()->ClientWidth(), h);
  // A child's bar stays hidden, as its menu appears merged into the main form's bar.
  host->setVisible(!IsMDIChild());
  host->raise();
  for (auto& b : MDIButtons)
    if (b) b->raise();
}

// A null menu ends the merging: it differs from the menu last built in, so the bar is rebuilt from
// the form's own items.
void TskSkinWindowVCL::MergeChildMenu(TMenu* menu) {
  MergedMenu = menu;
  RebuildMenuBar(false);
}

// True makes the application filter swallow the key press. That happens only for the active main
// form, and only when the merged child menu recognises the shortcut, since that menu doesn't
// belong to the form that has the focus.
bool TskSkinWindowVCL::IsMenuShortCut(const QKeySequence& key) {
  TForm* form = Form();
  if (!form || !IsFormActive(form)) return false;
  if (IsMDIForm() && MergedMenu && MergedMenu->IsShortCut(key)) return true;
  return false;  // the form's own menu: the form dispatches it
}

TskSkinAppEvents::TskSkinAppEvents(TskSkinWindowVCL* window) : QObject(window), window_(window) {
  // The filter sits on the application, so each event of each object passes through it;
  // ApplicationMessage therefore turns away whatever is no key press before doing anything else.
  qApp->installEventFilter(this);
}

TskSkinAppEvents::~TskSkinAppEvents() { qApp->removeEventFilter(this); }

bool TskSkinAppEvents::eventFilter(QObject*, QEvent* event) { return window_->ApplicationMessage(event); }

bool TskSkinWindowVCL::ApplicationMessage(QEvent* event) {
  if (!engine_->IsSkinning() || event->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  // A modifier on its own makes no shortcut. Once a real key arrives, keyCombination carries the
  // modifiers held with it, so Ctrl+S comes as one combination.
  if (k->key() == Qt::Key_unknown || k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift ||
      k->key() == Qt::Key_Alt)
    return false;
  return IsMenuShortCut(QKeySequence(k->keyCombination()));
}

// ---- multi-document forms ----

TskSkinWindowVCL* TskSkinWindowVCL::MainWindow() const {
  if (IsMDIForm()) return const_cast<TskSkinWindowVCL*>(this);
  for (TskSkinWindow* w : engine_->SkinWindows())
    if (w->IsMDIForm()) return static_cast<TskSkinWindowVCL*>(w);
  return nullptr;
}

QList<TForm*> TskSkinWindowVCL::MDIChildren() const {
  QList<TForm*> out;
  if (!IsMDIForm()) return out;
  for (TForm* f : Screen::Instance().Forms())
    if (f->FormStyle() == fsMDIChild) out << f;
  return out;
}

TForm* TskSkinWindowVCL::ActiveMDIChild() const {
  // The child last activated counts while it is visible. Otherwise the last visible one in the
  // order of the screen's list is used, or null if none is shown.
  if (activeChild_ && activeChild_->isVisible()) return activeChild_;
  TForm* last = nullptr;
  for (TForm* f : MDIChildren())
    if (f->isVisible()) last = f;
  return last;
}

// In screen coordinates, without the skinned bar: a client 800 by 600 at 100,100 with a bar of 22
// gives 800 by 578 at 100,122.
QRect TskSkinWindowVCL::MDIClientRect() const {
  TForm* form = Form();
  if (!form) return {};
  QWidget* client = form->Client();
  const int bar = MenuBarHeight();
  return QRect(client->mapToGlobal(QPoint(0, bar)), QSize(client->width(), client->height() - bar));
}

void TskSkinWindowVCL::CascadeChildren() {
  const QRect area = MDIClientRect();
  // Each child gets 80 percent of the width and 60 percent of the height: an area of 1000 by 500
  // gives windows of 800 by 300 at offsets 0, 22, 44 and so on. Hidden and minimised children take
  // up no offset.
  const int w = int(area.width() * 0.8), h = int(area.height() * 0.6);
  const QList<TForm*> children = MDIChildren();
  int offset = 0;
  for (qsizetype i = children.size() - 1; i >= 0; --i) {
    TForm* child = children[i];
    if (child->WindowState() == wsMinimized || !child->isVisible()) continue;
    child->SetBounds(area.left() + offset, area.top() + offset, w, h);
    offset += 22;
  }
}

void TskSkinWindowVCL::TileChildren(bool horizontal) {
  QList<TForm*> shown;
  bool someMinimized = false;
  const QList<TForm*> children = MDIChildren();
  for (qsizetype i = children.size() - 1; i >= 0; --i) {
    if (!children[i]->isVisible()) continue;
    if (children[i]->WindowState() == wsMinimized)
      someMinimized = true;
    else
      shown << children[i];
  }
  const qsizetype n = shown.size();
  // Also guards the divisions by n below.
  if (n == 0) return;
  const QRect area = MDIClientRect();
  int h = area.height();
  for (QWidget* w : Form()->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    TControl* c = AsControl(w);
    // The bar's host is left out because MDIClientRect has already taken its height off; visible
    // toolbars and status bars aligned to the top or bottom still have to be subtracted.
    if (c && w != menuBar_->parentWidget() && w->isVisible() &&
        (c->Align() == alTop || c->Align() == alBottom))
      h -= w->height();
  }
  if (someMinimized) h -= 25;
  // Two children in a height of 578 get 578 / 2 - 2 = 287 each, the second one starting at 287.
  const int step = horizontal ? int(h / n) - 2 : int(area.width() / n) - 2;
  int pos = 0;
  for (TForm* child : shown) {
    if (horizontal)
      child->SetBounds(area.left(), area.top() + pos, area.width() - 4, step);
    else
      child->SetBounds(area.left() + pos, area.top(), step, h - 4);
    pos += n == 1 ? step - 2 : step;
  }
}

void TskSkinWindowVCL::ShowMDIButtons() {
  TForm* child = ActiveMDIChild();
  // The three buttons are made together and only for a main form, so testing the first one answers
  // for all.
  if (!child || !MDIButtons[0]) return;
  MDIButtons[0]->setVisible(child->BorderIcons() & biSystemMenu);
  MDIButtons[1]->setVisible(child->BorderIcons() & biMaximize);
  MDIButtons[2]->setVisible(child->BorderIcons() & biMinimize);
  PlaceMDIButtons();
}

void TskSkinWindowVCL::HideMDIButtons() {
  for (auto& b : MDIButtons)
    if (b) b->hide();
}

void TskSkinWindowVCL::PlaceMDIButtons() {
  TForm* form = Form();
  if (!form || !MDIButtons[0]) return;
  const int bar = MenuBarHeight();
  const int top = std::max(0, (bar - MDIButtons[0]->height()) / 2);
  // The buttons go from right to left in the order close, restore, minimise: in a client 800 wide
  // they stand at 775, 757 and 739. A bar lower than a button puts them at the top edge, not above
  // it.
  int left = form->ClientWidth() - 25;
  for (auto& b : MDIButtons) {
    b->move(left, top);
    b->Color = MDIButtonColor;
    b->raise();
    b->update();
    left -= 18;
  }
}

void TskSkinWindowVCL::MDIButtonClick(int tag) {
  TForm* child = ActiveMDIChild();
  if (!child) return;
  switch (tag) {
    case -1383: child->SetWindowState(wsMinimized); break;
    case -1382:
      // A child maximised by the skin is restored through MaximizeRestore, which holds its normal
      // geometry and clears the skin's own flag; SetWindowState serves the others.
      if (TskSkinWindow* w = engine_->FindSkinWindow(child); w && w->IsMaximized())
        w->MaximizeRestore();
      else
        child->SetWindowState(wsNormal);
      break;
    case -1381: child->Close(); break;
    default: return;
  }
  QCoreApplication::processEvents();
}

// Replaces the list of open children at the end of the Window menu. The old items are always
// removed first; when unskinned it stops there, which leaves the menu as the form made it.
void TskSkinWindowVCL::RebuildWindowMenu() {
  TForm* form = Form();
  if (!form || !formMenu_ || !WindowMenu) return;
  for (TMenuItem* item : WindowMenuItems) delete item;
  WindowMenuItems.clear();
  if (!skinned_) return;
  TMenuItem* menu = WindowMenu;
  auto add = [&](TMenuItem* item) {
    menu->Add(item);
    WindowMenuItems << item;
  };
  add(new TMenuItem(menu, QStringLiteral("-")));
  TForm* active = ActiveMDIChild();
  for (TForm* child : MDIChildren()) {
    // A child that is being hidden answers 1 from its MDIChildHidden flag and gets no entry.
    if (!child->isVisible() || SendSkinMessage(child, SKINMSG_MDICHILDHIDDEN) == 1) continue;
    auto* item = new TMenuItem(menu, child->Caption());
    item->SetChecked(child == active);
    // The menu can outlive a child that closes, so the item holds a guarded pointer and a click on
    // a stale entry does nothing.
    QPointer<TForm> target(child);
    item->OnClick = [target](QObject*) {
      if (!target) return;
      if (target->WindowState() == wsMinimized) target->SetWindowState(wsNormal);
      target->raise();
      target->activateWindow();
    };
    add(item);
  }
}

void TskSkinWindowVCL::NotifyMDIChange() {
  if (TskSkinWindowVCL* main = MainWindow()) SendSkinMessage(main->Form(), SKINMSG_MDICHANGED, Form());
}

void TskSkinWindowVCL::ChildActivated(TForm* child) {
  // Set first, because both the window list and the buttons find their child through
  // ActiveMDIChild.
  activeChild_ = child;
  if (TskSkinWindow* w = engine_->FindSkinWindow(child))
    MergeChildMenu(static_cast<TskSkinWindowVCL*>(w)->FormMenu());
  RebuildWindowMenu();
  if (TskSkinWindow* w = engine_->FindSkinWindow(child); w && w->IsMaximized())
    ShowMDIButtons();
  else
    HideMDIButtons();
}

// A child maximised fills the main form's client below the bar, its title hidden; the main
// form shows its buttons on the bar. Restored, it gets its title back and the buttons go.
void TskSkinWindowVCL::ChildStateChanged() {
  TskSkinWindowVCL* main = MainWindow();
  if (!main || main == this) return;
  if (IsMaximized()) {
    // With IsMaximized now true, FrameMargins gives a top of 0 and the title goes; the call in the
    // other branch brings it back.
    InstallFrame();
    window_->setGeometry(main->MDIClientRect());
    // The main form is told once per maximising, though the geometry above is set each time the
    // state event arrives.
    if (!MDIMaximizeSent) {
      MDIMaximizeSent = true;
      main->activeChild_ = Form();
      main->ShowMDIButtons();
    }
  } else if (MDIMaximizeSent) {
    MDIMaximizeSent = false;
    InstallFrame();
    main->HideMDIButtons();
  }
}

bool TskSkinWindowVCL::MDIClientWndProc(QEvent* event) {
  if (!engine_->IsSkinning() || !SkinEnabled) return false;
  // Only the skin's own messages are TskSkinMessage: cast inside their cases.
  auto answer = [event](int value) {
    static_cast<TskSkinMessage*>(event)->Result = value;
    return true;
  };
  switch (static_cast<int>(event->type())) {
    case SKINMSG_MDITOPFRAME: return answer(TopFrameHeight);
    case SKINMSG_MDIBOTTOMFRAME: return answer(BottomFrameHeight);
    case SKINMSG_MDISIDEFRAME: return answer(SideFrameWidth);
    // The buttons hang from the right edge and must follow it. False lets the client handle its
    // own resize as well.
    case QEvent::Resize: PlaceMDIButtons(); return false;
    default: return false;
  }
}

bool TskSkinWindowVCL::eventFilter(QObject* watched, QEvent* event) {
  TForm* form = Form();
  if (form && watched == form->Client() && watched != window_) return MDIClientWndProc(event);
  return TskSkinWindow::eventFilter(watched, event);
}

void TskSkinWindowVCL::AfterMessage(QEvent* event) {
  TForm* form = Form();
  switch (static_cast<int>(event->type())) {
    case QEvent::ActivationChange:
      if (IsMDIChild() && form->isActiveWindow())
        if (TskSkinWindowVCL* main = MainWindow()) main->ChildActivated(form);
      break;
    case QEvent::Show:
    case QEvent::Hide:
      if (event->type() == QEvent::Show && skinned_) SkinChildControls();
      // The first time the main form shows, the engine is asked to skin the remaining forms; the
      // flag keeps later shows from repeating it.
      if (!AllFormsSkinned && event->type() == QEvent::Show &&
          form == Application::Instance().MainForm() && engine_->SkinAllForms()) {
        engine_->SkinAllFormsNow();
        AllFormsSkinned = true;
      }
      // A window system's hide on minimising is no hide of the child.
      if (IsMDIChild() && !event->spontaneous()) {
        MDIChildHidden = event->type() == QEvent::Hide;
        NotifyMDIChange();
      }
      break;
    case QEvent::WindowStateChange:
      if (IsMDIChild()) ChildStateChanged();
      break;
    case QEvent::Resize:
      if (IsMDIForm()) PlaceMDIButtons();
      break;
    case SKINMSG_MERGEMENU:
      // The sender puts its menu in LParam. A null or a foreign object casts to null, which
      // MergeChildMenu takes as nothing to merge.
      if (IsMDIForm()) MergeChildMenu(qobject_cast<TMenu*>(static_cast<TskSkinMessage*>(event)->LParam));
      break;
    case SKINMSG_MDICHANGED:
      RebuildWindowMenu();
      break;
    case SKINMSG_MDICHILDHIDDEN:
      static_cast<TskSkinMessage*>(event)->Result = MDIChildHidden ? 1 : 0;
      break;
    default:
      break;
  }
}

// ---- foreign windows ----

TskSkinWindowWnd::TskSkinWindowWnd(QWidget* window, bool fromHook, TskSkinEngine* engine)
    : TskSkinWindow(window, fromHook, engine) {
  Start();
}

QWidget* TskSkinWindowWnd::WindowHandle() const { return window_; }

TskSkinWindowWnd::~TskSkinWindowWnd() {
  Destroying = true;
  if (window_) SetSkinned(false);
  ReleaseChildControls();
  if (window_) DetachWindow();
  window_ = nullptr;
}

TskSkinControl* TskSkinWindowWnd::FindPainter(QWidget* control) {
  if (TskSkinControl* painter = FindControlPainter(control, this)) return painter;
  // Qt's own widgets of the dialog, known by their class.
  return platform::ui::AsControl(control) ? nullptr : FindWindowPainter(control, this);
}

bool TskSkinWindowWnd::CanShape() const { return window_ && !window_->parentWidget(); }

void TskSkinWindowWnd::SkinChildControls() {
  if (!window_) return;
  const QObjectList children = window_->children();
  // The skin's own frame is a child of the window too and has to be passed over, or it would be
  // searched for painters like the dialog's controls.
  for (QObject* o : children)
    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w != frame_) SkinControl(w);
}

void TskSkinWindowWnd::ApplySkinState() {
  if (!window_) return;
  if (!Destroying)
    for (TskSkinControl* painter : Painters) painter->ActiveChanged(skinned_);
  if (skinned_) {
    SkinChildControls();
    ApplyPalette(true);
    InstallFrame();
    UpdateRegion();
  } else {
    RemoveFrame();
    ApplyPalette(false);
    maximized_ = false;
  }
}

// Runs on each Show, because only then are the dialog's parts sure to be looked at afresh; the
// results of the previous run are dropped first. The first embedded QDialog gets the skin's form
// background, and so do its panels and the panels directly inside them.
void TskSkinWindowWnd::ExamineDialog() {
  IsFileDialog = IsFolderDialog = false;
  InnerDialog = nullptr;
  if (auto* files = qobject_cast<QFileDialog*>(window_.data())) {
    IsFolderDialog = files->fileMode() == QFileDialog::Directory || files->testOption(QFileDialog::ShowDirsOnly);
    IsFileDialog = !IsFolderDialog;
  }
  for (QObject* o : window_->children()) {
    auto* w = qobject_cast<QDialog*>(o);
    if (w && !w->isWindow()) {
      InnerDialog = w;
      break;
    }
  }
  if (!InnerDialog) return;
  QPalette p = InnerDialog->palette();
  p.setBrush(QPalette::Window, engine_->FormBrush());
  InnerDialog->setPalette(p);
  for (QObject* o : InnerDialog->children())
    if (auto* panel = qobject_cast<TPanel*>(o)) {
      panel->SetColor(engine_->FormColor);
      for (TPanel* inner : panel->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        inner->SetColor(engine_->FormColor);
    }
}

void TskSkinWindowWnd::AttachWindow(QWidget* window) {
  // These have to be reset before the base installs the filter, as BeforeMessage and AfterMessage
  // read them from the first event on.
  EraseStyle = {};
  EraseStyleTaken = false;
  ResizedOnce = false;
  ShowsAnimation = false;
  IsFileDialog = IsFolderDialog = false;
  TskSkinWindow::AttachWindow(window);
}

void TskSkinWindowWnd::AfterMessage(QEvent* event) {
  if (event->type() != QEvent::Resize || !window_ || !frame_) return;
  const QMargins m = FrameMargins();
  const int clientW = window_->width() - m.left() - m.right();
  const int clientH = window_->height() - m.top() - m.bottom();
  // A dialog that laid itself out lower but much wider than before the skin grows back once.
  if (!IsMaximized() && !ResizedOnce && clientH < UnskinnedClientHeight && clientW * 2 > UnskinnedClientWidth * 3) {
    // Set before the resize, which sends another Resize event back into this method.
    ResizedOnce = true;
    window_->resize(window_->width(), window_->height() + CaptionAreaHeight() + MenuBarHeight() +
                                          engine_->BottomBorderHeight - TopFrameHeight);
  }
  UpdateRegion();
}

// What RemoveFrame gives back to the window: the flags noted at the first paint if there was one,
// else those captured when the frame was installed.
Qt::WindowFlags TskSkinWindowWnd::OwnFlags() const { return EraseStyleTaken ? EraseStyle : CapturedStyle; }

bool TskSkinWindowWnd::BeforeMessage(QEvent* event) {
  if (event->type() == QEvent::Paint && !EraseStyleTaken && window_) {
    const Qt::WindowFlags now = window_->windowFlags();
    // By now the skin may have added the frameless hint, so that one bit is taken from
    // CapturedStyle and the rest from the window, which keeps flags the dialog changed before its
    // first paint.
    EraseStyle = (now & ~Qt::FramelessWindowHint) | (CapturedStyle & Qt::FramelessWindowHint);
    EraseStyleTaken = true;
  }
  if (event->type() == QEvent::Show) ExamineDialog();
  // Catches the controls the dialog created between being listed and being shown. The method
  // answers true throughout, so it swallows no event.
  if (event->type() == QEvent::Show && skinned_) SkinChildControls();
  return true;
}

}  // namespace skin
