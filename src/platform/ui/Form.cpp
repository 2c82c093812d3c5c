/*
 * Gives a top-level Qt window the life of a form with its own borders, client area, handlers and
 * modal runs. The form holds up to three slots (frame, menu bar, client), and setters that change
 * them go back through ResizeInner or normalSize_ so that the client keeps its size. Qt's show,
 * hide, resize and close events are turned into Form* handler calls in event(), resizeEvent() and
 * Close(). A modal run goes from ShowModal through Respond(), normally into RunModalLoop, and
 * CloseModal may refuse its end. Deletion is put off while a modal run is using the form.
 */
#include "platform/ui/Form.h"

#include <algorithm>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "platform/ui/Application.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Menus.h"

namespace platform::ui {

namespace {
bool IsComponent(const QObject* o) {
  // Unnamed objects and names starting with "qt_", which Qt gives to its own inner widgets, are
  // not listed as components.
  const QString name = o->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}
}  // namespace

// The owner is not passed to QWidget as parent, so deleting it does not delete the form; here it
// serves placement.
TForm::TForm(QWidget* owner) : QWidget(nullptr, Qt::Window), TControl(this), owner_(owner) {
  client_ = new QWidget(this);
  client_->setAutoFillBackground(false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  Screen::Instance().forms_.append(this);
  ApplyWindowFlags();
  resize(320, 240);
}

TForm::~TForm() {
  // Destroyed in the middle of its own modal run: the loop must still return, and RunModalLoop
  // then sees its guarded pointer null and touches no member.
  if (modalLoop_) modalLoop_->exit();
  Application::Instance().FormGone(this);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  // The client size is taken before the style changes and set again afterwards, so a new border
  // changes the outer size and not the room for the controls.
  const QSize clientSize = client_->size();
  borderStyle_ = style;
  ApplyWindowFlags();
  SetClientWidth(clientSize.width());
  SetClientHeight(clientSize.height());
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
  formStyle_ = style;
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags f = Qt::Window;
  const bool tool = borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin;
  // A custom frame draws the border itself, so the system's is dropped just as for bsNone.
  if (borderStyle_ == bsNone || frame_) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const bool dialog = borderStyle_ == bsDialog || tool;
    if ((borderIcons_ & biMinimize) && !dialog) f |= Qt::WindowMinimizeButtonHint;
    if ((borderIcons_ & biMaximize) && !dialog) f |= Qt::WindowMaximizeButtonHint;
  }
  if (tool) f |= Qt::Tool;
  if (formStyle_ == fsStayOnTop || modalOnTop_) f |= Qt::WindowStaysOnTopHint;
  // Nothing to reapply when the flags match, and the size limits are then left alone too. A change
  // from bsSizeable to bsSingle can end here; SetBorderStyle still renews the limits through
  // ResizeInner, unless the window is maximised or full screen.
  if (f == windowFlags()) return;
  const bool visible = isVisible();
  if (visible && KeepsOuterSize() && windowHandle()) {
    // Hidden and shown again, the window is a new one to the window manager, which may then
    // drop its maximised state: the flags change in place.
    overrideWindowFlags(f);
    windowHandle()->setFlags(f);
  } else {
    // setWindowFlags hides a visible window and show() brings it back. While reflagging_ is set,
    // event() ignores both, so no FormHide or FormShow runs and a modal form is not cancelled.
    reflagging_ = true;
    setWindowFlags(f);
    if (visible) show();
    reflagging_ = false;
  }
  ApplySizeLimits();
}

TWindowState TForm::WindowState() const {
  const Qt::WindowStates s = windowState();
  // Minimised is tested first because Qt can hold both states at once: a maximised window that was
  // minimised reports wsMinimized.
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & Qt::WindowMaximized) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  switch (state) {
    case wsNormal: setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    // The maximised bit is left in place, so a window minimised from that state can come back to
    // it.
    case wsMinimized: setWindowState(windowState() | Qt::WindowMinimized); break;
    case wsMaximized: setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
  }
}

TMainMenu* TForm::Menu() const { return static_cast<TMainMenu*>(menu_.data()); }

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  SetMenuBar(menu ? BuildMenuBar(menu, this) : nullptr);
}

// While shown, the real focus counts; before that, or when nothing in the form has it, the control
// remembered by SetActiveControl.
QWidget* TForm::ActiveControl() const {
  if (isVisible() && focusWidget()) return focusWidget();
  return activeControl_;
}

void TForm::SetActiveControl(QWidget* control) {
  // Remembered even while the form is hidden; the Show event then gives it the focus.
  activeControl_ = control;
  if (control && isVisible()) {
    if (TControl* c = AsControl(control))
      c->SetFocus();
    else
      control->setFocus(Qt::OtherFocusReason);
  }
}

// A result other than mrNone asks the run to end but does not settle it: RunModalLoop still calls
// CloseModal, which may refuse and set the result back to mrNone.
void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone && modalLoop_) modalLoop_->exit();
}

void TForm::SetConstraints(const TSizeConstraints& constraints) {
  constraints_ = constraints;
  ApplySizeLimits();
}

// ---- geometry ----

QMargins TForm::NonClient() const {
  // With a custom frame these are its own margins. Otherwise they are fixed nominal sizes, not
  // measured ones: bsSizeable gives 4 left, right and below, and 4 + 19 = 23 above.
  if (frame_) return frameBorder_;
  int border = 0, caption = 0;
  switch (borderStyle_) {
    case bsNone: break;
    case bsSizeable: border = 4; caption = 19; break;
    case bsSizeToolWin: border = 4; caption = 15; break;
    case bsToolWindow: border = 3; caption = 15; break;
    case bsSingle:
    case bsDialog: border = 3; caption = 19; break;
  }
  return QMargins(border, border + caption, border, border);
}

QSize TForm::OuterExtra() const {
  // A custom frame lies inside the widget, so inner and outer size are the same. With bsSizeable
  // and no frame the extra is 8 by 27, so a widget 320 by 240 reports Width 328 and Height 267.
  if (frame_) return {};
  const QMargins m = NonClient();
  return QSize(m.left() + m.right(), m.top() + m.bottom());
}

int TForm::Left() const { return x(); }
int TForm::Top() const { return y(); }
int TForm::Width() const { return width() + OuterExtra().width(); }
int TForm::Height() const { return height() + OuterExtra().height(); }

void TForm::ResizeInner(const QSize& size) {
  // The old limits are lifted first, since a fixed-size form would otherwise refuse the new size;
  // ApplySizeLimits then pins or bounds the form at the size it has now.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(size.expandedTo(QSize(0, 0)));
  ApplySizeLimits();
  // A hidden widget gets its resize event only when shown: lay out now.
  LayoutSlots();
  Realign(client_);
}

void TForm::ApplySizeLimits() {
  const bool fixed = borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin;
  if (fixed) {
    // Styles that cannot be sized by the user are pinned at the current size, and constraints_ has
    // no effect on them.
    setFixedSize(size());
    return;
  }
  const QSize extra = OuterExtra();
  // Constraints are given for the outer window, Qt's limits for the inner one: MinWidth 400 with
  // bsSizeable becomes 392. A maximum of 0 means no limit.
  setMinimumSize(std::max(0, constraints_.MinWidth - extra.width()),
                 std::max(0, constraints_.MinHeight - extra.height()));
  setMaximumSize(constraints_.MaxWidth > 0 ? constraints_.MaxWidth - extra.width() : QWIDGETSIZE_MAX,
                 constraints_.MaxHeight > 0 ? constraints_.MaxHeight - extra.height()
                                            : QWIDGETSIZE_MAX);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  move(left, top);
  // Width and height are outer sizes: 328 by 227 on a bsSizeable form without a frame makes the
  // widget 320 by 200.
  ResizeInner(QSize(width, height) - OuterExtra());
}

int TForm::ClientWidth() const { return client_->width(); }
int TForm::ClientHeight() const { return client_->height(); }

void TForm::SetClientWidth(int w) {
  // A maximised window keeps the screen's room: the change is its normal size's.
  if (KeepsOuterSize()) {
    KeepNormalSize();
    normalSize_.rwidth() += w - client_->width();
    return;
  }
  const QMargins m = frame_ ? frameBorder_ : QMargins();
  ResizeInner(QSize(w + m.left() + m.right(), height()));
}

void TForm::SetClientHeight(int h) {
  if (KeepsOuterSize()) {
    KeepNormalSize();
    normalSize_.rheight() += h - client_->height();
    return;
  }
  const QMargins m = frame_ ? frameBorder_ : QMargins();
  // isHidden() is false for a bar whose form is not shown yet, where isVisible() would be false as
  // well, so the bar's height counts before the first show. The size hint is used because the bar
  // may not have been laid out.
  const int bar = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
  ResizeInner(QSize(width(), h + bar + m.top() + m.bottom()));
}

// Stacks the slots: the frame behind everything, the bar at the top inside the frame's margins,
// the client in the rest. A form of 800 by 600 with margins 5, 30, 5, 5 and a bar 20 high puts the
// client at (5, 50), 790 by 545.
void TForm::LayoutSlots() {
  const QMargins m = frame_ ? frameBorder_ : QMargins();
  if (frame_) {
    frame_->setGeometry(rect());
    frame_->lower();
  }
  const QRect inner = rect().marginsRemoved(m);
  int bar = 0;
  if (menuBar_ && !menuBar_->isHidden()) {
    bar = menuBar_->sizeHint().height();
    menuBar_->setGeometry(inner.x(), inner.y(), inner.width(), bar);
  }
  client_->setGeometry(inner.x(), inner.y() + bar, inner.width(), std::max(0, inner.height() - bar));
}

void TForm::KeepNormalSize() {
  // A valid normalSize_ means a size is already waiting for the restore. Later changes add to it,
  // so it must not be read afresh from the window.
  if (normalSize_.isValid()) return;
  const QSize normal = normalGeometry().size();
  normalSize_ = normal.isEmpty() ? size() : normal;
}

void TForm::SetFrame(QWidget* frame, const QMargins& border) {
  const QSize clientSize = client_->size();
  const QMargins before = frame_ ? frameBorder_ : QMargins();
  // Just a replaced frame that is still this form's child is deleted, and later, since the call
  // may come from within that frame.
  if (frame_ && frame_ != frame && frame_->parent() == this) frame_->deleteLater();
  frame_ = frame;
  frameBorder_ = frame ? border : QMargins();
  if (frame) {
    frame->setParent(this);
    frame->show();
  }
  // Must follow the assignment of frame_, which decides whether the window is frameless.
  ApplyWindowFlags();
  // A maximised window keeps the screen's room; its client gives up what the frame takes, and
  // its normal size takes the frame, to come back with the client it had.
  if (!KeepsOuterSize()) {
    SetClientWidth(clientSize.width());
    SetClientHeight(clientSize.height());
  } else {
    KeepNormalSize();
    const QMargins after = frame_ ? frameBorder_ : QMargins();
    // Adds the difference between the new margins and the old: going from no frame to margins 5,
    // 30, 5, 5 makes the normal size 10 wider and 35 taller, and removing that frame takes the
    // same away.
    normalSize_ += QSize(after.left() + after.right() - before.left() - before.right(),
                         after.top() + after.bottom() - before.top() - before.bottom());
  }
  LayoutSlots();
  Realign(client_);
}

bool TForm::KeepsOuterSize() const { return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen); }

void TForm::SetMenuBar(QWidget* bar) {
  const QSize clientSize = client_->size();
  // Measured before the swap, so that the maximised case below can add just the difference between
  // the two bars.
  const int before = menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0;
  if (menuBar_ && menuBar_ != bar && menuBar_->parent() == this) menuBar_->deleteLater();
  // Hidden at once because deleteLater() waits for the event loop, and the old bar would stay on
  // screen until then.
  if (menuBar_ && menuBar_ != bar) menuBar_->hide();
  menuBar_ = bar;
  if (bar) {
    bar->setParent(this);
    bar->show();
  }
  if (!KeepsOuterSize()) {
    SetClientHeight(clientSize.height());
  } else {
    KeepNormalSize();
    normalSize_.rheight() += (menuBar_ && !menuBar_->isHidden() ? menuBar_->sizeHint().height() : 0) - before;
  }
  LayoutSlots();
  Realign(client_);
}

void TForm::SetVisible(bool on) {
  if (on)
    Show();
  else
    Hide();
}

void TForm::resizeEvent(QResizeEvent*) {
  // The slots are laid out before FormResize runs, so the handler reads the new client size.
  LayoutSlots();
  Realign(client_);
  Guard([this] { FormResize(); });
}

// ---- showing and closing ----

void TForm::Show() {
  show();
  raise();
  activateWindow();
}

void TForm::Hide() { hide(); }

bool TForm::Active() const { return isActiveWindow(); }

namespace {
// The window a modal run is being started from, while its window is shown.
QPointer<QWidget>& ModalOpener() {
  // Set by ShowModal just around its Show() call and read by PlaceOnShow within it. The guarded
  // pointer turns null if that window is destroyed meanwhile.
  static QPointer<QWidget> opener;
  return opener;
}
// Moves the window's outer top-left corner to `at`. A maximised window stays maximised and is
// placed where it comes back to when restored, and where it stands when nothing maximises it:
// moved as it is, it would drop its state.
void MoveKeepingState(QWidget& window, const QPoint& at) {
  if (!(window.windowState() & Qt::WindowMaximized)) {
    window.move(at);
    return;
  }
  const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  // The maximised state is taken off first so that size and position become the normal geometry,
  // and is put back last.
  window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
  window.resize(normal.size());
  window.move(at);
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace

void TForm::PlaceOver(const QWidget* over) {
  // A maximised window is centred by the size it will be restored to, not by the size it has on
  // screen.
  const QRect normal = isMaximized() && normalGeometry().isValid() ? normalGeometry() : geometry();
  const QSize outer = normal.size() + OuterExtra();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect free = screen ? screen->availableGeometry() : QRect();
  const QRect r = over && over != this && over->isVisible() ? over->frameGeometry() : free;
  // An outer size of 400 by 300 over a window at (100, 100) of 800 by 600 gives (300, 250). The
  // clamp then keeps it in the free area; the inner max() keeps the upper bound from falling below
  // the lower when the window is larger than the screen, which puts it at the left or top edge.
  QPoint at(r.x() + (r.width() - outer.width()) / 2, r.y() + (r.height() - outer.height()) / 2);
  // A window larger than its opener still starts on the screen.
  if (free.isValid())
    at = QPoint(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())),
                std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
  MoveKeepingState(*this, at);
}

void TForm::PlaceOnShow() {
  QRect area;
  if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
  const bool maximised = windowState() & Qt::WindowMaximized;
  const QRect normal = maximised && normalGeometry().isValid() ? normalGeometry() : geometry();
  const QSize outer = normal.size() + OuterExtra();
  auto centredOn = [&](const QRect& r) {
    return QPoint(r.x() + (r.width() - outer.width()) / 2, r.y() + (r.height() - outer.height()) / 2);
  };
  auto centreOn = [&](const QRect& r) { MoveKeepingState(*this, centredOn(r)); };
  // The centring positions apply at each show, the default case just at the first.
  switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
      centreOn(area);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      QWidget* centre = position_ == poOwnerFormCenter ? owner_.data()
                                                       : Application::Instance().MainForm();
      if (centre && centre != this && centre->isVisible())
        centreOn(centre->frameGeometry());
      else
        centreOn(area);
      break;
    }
    default:
      // A window no code has placed opens centred, not in the screen's corner: a modal one on
      // the window it was opened from, any other on the screen. A maximised one is placed so
      // for when it is restored, or when nothing maximises it.
      if (!shownOnce_ && !testAttribute(Qt::WA_Moved) && !(windowState() & Qt::WindowFullScreen)) {
        QWidget* over = inModal_ ? ModalOpener().data() : nullptr;
        // Without a modal opener the owner is used, and PlaceOver turns to the screen when that is
        // null or not visible. WA_Moved, tested above, is set by Qt once a widget has been moved,
        // so a position given by code wins.
        PlaceOver(over ? over : owner_.data());
      }
      break;
  }
}

bool TForm::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Show:
      // Spontaneous events come from the window system, such as a restore from the taskbar, and
      // are no Show of the program's. showing_ keeps FormShow and FormHide in pairs.
      if (!e->spontaneous() && !reflagging_ && !showing_) {
        showing_ = true;
        Guard([this] { FormShow(); });
        // Placed after FormShow, so a size or position the handler sets is taken into account.
        PlaceOnShow();
        if (activeControl_ && activeControl_->window() == this)
          activeControl_->setFocus(Qt::OtherFocusReason);
        if (!shownOnce_) {
          shownOnce_ = true;
          if (Application::Instance().MainForm() == this)
            emit Screen::Instance().MainFormShown(this);
        }
      }
      break;
    case QEvent::Hide:
      if (!e->spontaneous() && !reflagging_ && showing_) {
        showing_ = false;
        Guard([this] { FormHide(); });
        // A modal form hidden by its own code would leave its loop waiting with no window to
        // answer it; hiding therefore counts as cancelling unless a result is already set.
        if (inModal_ && modalResult_ == mrNone && modalLoop_) SetModalResult(mrCancel);
      }
      break;
    case QEvent::WindowStateChange:
      // Restored after its parts changed while maximised: back at the normal size they make,
      // once the window system has given back the size it kept.
      if (normalSize_.isValid() && !KeepsOuterSize()) {
        const QSize normal = normalSize_;
        // Cleared before the posted call runs, so that a new maximise starts from a fresh size.
        // The call checks the state again because the window may have been maximised in between.
        normalSize_ = QSize();
        PostToSelf([this, normal] {
          if (!KeepsOuterSize()) ResizeInner(normal);
        });
      }
      break;
    case QEvent::WindowActivate:
      Guard([this] { FormActivate(); });
      break;
    case QEvent::WindowDeactivate:
      Guard([this] { FormDeactivate(); });
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void TForm::closeEvent(QCloseEvent* e) {
  // Ignored in each case so that Qt does not hide the window itself; Close() decides what happens
  // to it.
  e->ignore();
  Close();
}

void TForm::Close() {
  if (inModal_) {
    // The close handlers are not run here: the run's end goes through CloseModal, and calling them
    // here too would ask the user twice.
    SetModalResult(mrCancel);
    return;
  }
  bool canClose = true;
  Guard([&] { FormCloseQuery(canClose); });
  if (!canClose) return;
  TCloseAction action = caHide;
  Guard([&] { FormClose(action); });
  if (action == caNone) return;
  Application& app = Application::Instance();
  // Closing the main form ends the application whatever the action is, except caNone, which has
  // already returned.
  if (app.MainForm() == this) {
    app.Terminate();
    hide();
    return;
  }
  switch (action) {
    case caMinimize: showMinimized(); break;
    // Released rather than freed, since code of this form may still be running further up the call
    // stack.
    case caFree: Release(); break;
    default: hide(); break;
  }
}

bool TForm::CloseModal() {
  bool canClose = true;
  Guard([&] { FormCloseQuery(canClose); });
  if (!canClose) {
    // Back to mrNone when a handler refuses, so RunModalLoop enters its loop again and waits for
    // another result.
    modalResult_ = mrNone;
    return false;
  }
  TCloseAction action = caHide;
  Guard([&] { FormClose(action); });
  if (action == caNone) {
    modalResult_ = mrNone;
    return false;
  }
  // The deletion waits for the end of ShowModal, which still uses the form after this returns.
  if (action == caFree) pendingFree_ = true;
  modalClosed_ = true;
  return true;
}

int TForm::RunModalLoop() {
  QEventLoop loop;
  modalLoop_ = &loop;
  QPointer<TForm> self(this);
  while (true) {
    // FormShow may already have set a result; entering the loop then would wait for an exit that
    // has already been asked for.
    if (modalResult_ == mrNone) loop.exec();
    // Comes before any member is read: the form may have been destroyed inside the loop.
    if (!self) return mrCancel;
    if (modalResult_ == mrNone && Application::Instance().Terminated()) modalResult_ = mrCancel;
    if (modalResult_ != mrNone && CloseModal()) break;
  }
  // The loop is a local object, so the pointer must not outlive this call.
  modalLoop_ = nullptr;
  return modalResult_;
}

int TForm::ShowModal() {
  if (inModal_ || isVisible())
    throw Exception(QStringLiteral("Cannot make a visible window modal"));
  Screen& screen = Screen::Instance();
  TForm* parentForm = screen.FocusedForm();
  // A form cannot be its own opener or transient parent.
  if (parentForm == this) parentForm = nullptr;

  // Windows visible now get no input until the modal run ends; later ones stay usable.
  QList<QPointer<QWidget>> blocked;
  // Collected before this form is shown and held as guarded pointers, because some of these
  // windows may be destroyed during the run.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) blocked.append(w);
  screen.Block(blocked);

  // Never behind the window it was opened from, stay-on-top included.
  create();
  if (windowHandle())
    windowHandle()->setTransientParent(parentForm ? parentForm->windowHandle() : nullptr);
  const bool onTop = parentForm && (parentForm->windowFlags() & Qt::WindowStaysOnTopHint);
  if (onTop != modalOnTop_) {
    modalOnTop_ = onTop;
    ApplyWindowFlags();
  }

  QPointer<TForm> self(this);
  // The modal state is reset before Show(), since FormShow runs inside it and may already set a
  // result or close the form.
  inModal_ = true;
  modalClosed_ = false;
  modalResult_ = mrNone;
  screen.modalStack_.append(this);
  ModalOpener() = parentForm;
  Show();
  ModalOpener() = nullptr;

  Request request;
  request.kind = RequestKind::ShowModal;
  request.form = this;
  const Answer answer = Respond(request);

  // Done before the check on self, so the other windows get their input back even when the form
  // was destroyed during the run.
  screen.Unblock(blocked);
  if (!self) return answer.result;
  screen.modalStack_.removeAll(this);
  // A responder that answers without running the loop leaves modalResult_ at mrNone; its answer is
  // taken, and an answer of 0 counts as mrCancel.
  if (modalResult_ == mrNone) modalResult_ = answer.result ? answer.result : mrCancel;
  if (!modalClosed_) CloseModal();  // a scripted run: the close handlers still run
  // When the handlers refuse here, CloseModal has cleared the result. There is no loop to go back
  // to, so the run ends with the responder's answer.
  const int result = modalResult_ ? modalResult_ : answer.result;
  // Cleared before hide(), so that the Hide event is not taken for a cancelled run.
  inModal_ = false;
  hide();
  if (modalOnTop_) {
    modalOnTop_ = false;
    ApplyWindowFlags();
  }
  modalResult_ = result;
  if (pendingFree_) {
    pendingFree_ = false;
    // Queued, so the caller can still read the form's fields after ShowModal returns, until events
    // are next processed.
    Release();
  }
  return result;
}

void TForm::Free() {
  // Stops a second deletion when FormDestroy itself calls Free().
  if (freed_) return;
  if (inModal_) {
    // ShowModal deletes the form once the run has ended; a result already set is kept, otherwise
    // the run is cancelled.
    pendingFree_ = true;
    SetModalResult(modalResult_ ? modalResult_ : mrCancel);
    return;
  }
  freed_ = true;
  // Runs before delete, while the derived form is still whole; from the base destructor a derived
  // handler could no longer be reached.
  Guard([this] { FormDestroy(); });
  delete this;
}

void TForm::Release() {
  QMetaObject::invokeMethod(this, [this] { Free(); }, Qt::QueuedConnection);
}

void TForm::PostToSelf(std::function<void()> fn) {
  // The form is the receiver, so Qt drops the call if the form is destroyed before it is
  // delivered.
  QMetaObject::invokeMethod(this, [fn = std::move(fn)] { Guard(fn); }, Qt::QueuedConnection);
}

QList<QObject*> TForm::Components() const {
  QList<QObject*> out;
  // Searches the whole tree below the form, not just its direct children.
  for (QObject* o : findChildren<QObject*>())
    if (IsComponent(o)) out.append(o);
  return out;
}

// The first match in the tree is returned, with case counting, or null when no component has the
// name.
QObject* TForm::FindComponent(const QString& name) const {
  for (QObject* o : findChildren<QObject*>())
    if (IsComponent(o) && o->objectName() == name) return o;
  return nullptr;
}

// ---- data modules ----

TDataModule::TDataModule(QObject* owner) : QObject(owner) {
  Screen::Instance().dataModules_.append(this);
}

TDataModule::~TDataModule() { Screen::Instance().dataModules_.removeAll(this); }

QList<QObject*> TDataModule::Components() const {
  QList<QObject*> out;
  for (QObject* o : findChildren<QObject*>())
    if (IsComponent(o)) out.append(o);
  return out;
}

QObject* TDataModule::FindComponent(const QString& name) const {
  for (QObject* o : findChildren<QObject*>())
    if (IsComponent(o) && o->objectName() == name) return o;
  return nullptr;
}

void TDataModule::Free() {
  if (freed_) return;
  freed_ = true;
  // As with forms, the handler runs before the delete, and freed_ is already set in case it calls
  // Free() again.
  Guard([this] { DataModuleDestroy(); });
  delete this;
}

TForm* FormOf(const QWidget* widget) {
  // Null for a null widget, and also when the widget's top-level window is not a TForm.
  return widget ? dynamic_cast<TForm*>(widget->window()) : nullptr;
}

}  // namespace platform::ui
