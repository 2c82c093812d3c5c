#include "platform/ui/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/ui/Composition.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ReturningFocus.h"
#include "platform/ui/WholeCharacters.h"

namespace platform::ui {

namespace {
// Heap objects owned by the QApplication; the pointers are cleared when it goes.
Application* gApplication = nullptr;
Screen* gScreen = nullptr;
}  // namespace

// ---- Application ----

Application::Application(QObject* parent) : QObject(parent) {
  platform::SetPostedErrorHandler([](std::exception_ptr error) {
    ShowErrorBox(ExceptionText(error));
  });
}

Application& Application::Instance() {
  if (!gApplication) {
    Q_ASSERT(QCoreApplication::instance());
    gApplication = new Application(QCoreApplication::instance());
    QObject::connect(gApplication, &QObject::destroyed, [] { gApplication = nullptr; });
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
      app->setQuitOnLastWindowClosed(false);
    Screen::Instance();
  }
  return *gApplication;
}

QString Application::Title() const {
  if (!title_.isEmpty()) return title_;
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void Application::AddStartStop(std::function<void()> start, std::function<void()> stop) {
  startStop_.append({std::move(start), std::move(stop), false});
  if (initialized_) {
    StartStop& s = startStop_.last();
    s.started = true;
    if (s.start) Guard(s.start);
  }
}

void Application::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  for (StartStop& s : startStop_) {
    if (s.started) continue;
    s.started = true;
    if (s.start) Guard(s.start);
  }
}

void Application::Created(TForm* form) {
  if (!mainForm_) mainForm_ = form;
  Guard([form] { form->FormCreate(); });
  emit Screen::Instance().FormCreated(form);
}

int Application::Run() {
  Initialize();
  terminated_ = false;
  if (mainForm_ && !mainForm_->isVisible()) mainForm_->Show();
  running_ = true;
  int code = 0;
  if (mainForm_) code = QCoreApplication::exec();
  running_ = false;
  Shutdown();
  return code;
}

void Application::Terminate() {
  terminated_ = true;
  if (!running_) return;  // tests: nothing else ends
  for (const QPointer<TForm>& f : Screen::Instance().modalStack_)
    if (f && f->modalLoop_) f->SetModalResult(mrCancel);
  // exit() rather than quit(): quit() closes every window again and re-asks their close questions.
  QCoreApplication::exit(0);
}

void Application::ProcessMessages() { QCoreApplication::processEvents(); }

void Application::ShowException(const QString& message) { ShowErrorBox(message); }

void Application::FormGone(TForm* form) {
  Screen& screen = Screen::Instance();
  screen.forms_.removeAll(form);
  screen.modalStack_.removeAll(form);
  if (screen.lastActive_ == form) screen.lastActive_ = nullptr;
  if (mainForm_ == form) mainForm_ = nullptr;
  emit screen.FormDestroyed(form);
}

void Application::Shutdown() {
  platform::StopAllWorkers();
  Screen& screen = Screen::Instance();
  // Newest first: the main form goes last, as on the source platform.
  while (!screen.forms_.isEmpty()) screen.forms_.last()->Free();
  while (!screen.dataModules_.isEmpty()) screen.dataModules_.last()->Free();
  for (auto it = startStop_.rbegin(); it != startStop_.rend(); ++it) {
    if (it->started && it->stop) Guard(it->stop);
    it->started = false;
  }
  initialized_ = false;
  mainForm_ = nullptr;
}

void Application::Reset() {
  if (!QCoreApplication::instance()) return;
  Application& app = Instance();
  app.Shutdown();
  app.startStop_.clear();
  app.terminated_ = false;
  app.title_.clear();
  Screen& screen = Screen::Instance();
  screen.blocked_.clear();
  screen.modalStack_.clear();
  screen.SetCursor(crDefault);
}

// ---- Screen ----

Screen::Screen(QObject* parent) : QObject(parent) {
  QCoreApplication::instance()->installEventFilter(this);
}

Screen& Screen::Instance() {
  if (!gScreen) {
    gScreen = new Screen(QCoreApplication::instance());
    QObject::connect(gScreen, &QObject::destroyed, [] { gScreen = nullptr; });
  }
  return *gScreen;
}

TForm* Screen::ActiveForm() const { return dynamic_cast<TForm*>(QApplication::activeWindow()); }

TForm* Screen::FocusedForm() const {
  if (TForm* f = ActiveForm(); f && f->isVisible()) return f;
  for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it)
    if (*it && (*it)->isVisible()) return *it;
  if (lastActive_ && lastActive_->isVisible()) return lastActive_;
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->isVisible()) return *it;
  return nullptr;
}

QWidget* Screen::ActiveControl() const { return QApplication::focusWidget(); }

int Screen::Width() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int Screen::Height() const {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

void Screen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
  cursor_ = cursor;
  switch (cursor) {
    case crDefault: break;
    case crHourGlass:
    case crSQLWait: QApplication::setOverrideCursor(Qt::WaitCursor); break;
    case crHandPoint: QApplication::setOverrideCursor(Qt::PointingHandCursor); break;
    default: QApplication::setOverrideCursor(Qt::ArrowCursor); break;
  }
}

bool Screen::Blocked(QWidget* window) const {
  for (const QPointer<QWidget>& w : blocked_)
    if (w == window) return true;
  return false;
}

void Screen::Block(const QList<QPointer<QWidget>>& windows) { blocked_.append(windows); }

void Screen::Unblock(const QList<QPointer<QWidget>>& windows) {
  for (const QPointer<QWidget>& w : windows) {
    const qsizetype i = blocked_.indexOf(w);
    if (i >= 0) blocked_.removeAt(i);
  }
  blocked_.removeAll(QPointer<QWidget>());
}

namespace {

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// A text box's edit keys being delivered, each with its text box: kept from the box's parents.
struct Confined {
  const QEvent* event;
  const QWidget* box;
};
std::vector<Confined>& ConfinedKeys() {
  static std::vector<Confined> keys;
  return keys;
}
const QWidget* ConfinedTo(const QEvent* event) {
  for (const Confined& c : ConfinedKeys())
    if (c.event == event) return c.box;
  return nullptr;
}

// The control that receives keys (null when it is the form itself).
TControl* KeyControl(QWidget* receiver, TForm* form) {
  TControl* c = ControlOf(receiver);
  return c == static_cast<TControl*>(form) ? nullptr : c;
}

// The edit keys a focused text box keeps for itself, before any menu's shortcut. A read-only box
// keeps them too: there they change nothing, and a cut or an undo meant for its text must not
// reach the window's objects. Named by the keys rather than by the platform's scheme alone, which
// differs between desktops (Ctrl+Y is Redo on some only).
bool TextBoxEditKey(QWidget* receiver, QKeyEvent* e) {
  if (!TextBoxOf(receiver)) return false;
  const int vk = VirtualKey(e);
  const TShiftState shift = ShiftStateOf(e->modifiers());
  return IsTextEditKey(vk, shift) || e->matches(QKeySequence::SelectAll) || e->matches(QKeySequence::Copy) ||
         e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Cut) ||
         e->matches(QKeySequence::Paste);
}

// A commit into a text box is typed: each character passes the form's and the control's key-press
// handlers as a key would, and what they refuse is dropped. Characters beyond the basic plane pass
// whole, as their keys do.
QString FilterCommit(QWidget* receiver, const QString& commit) {
  if (commit.isEmpty() || !TextBoxOf(receiver)) return commit;
  TForm* form = FormOf(receiver);
  TControl* control = form ? KeyControl(receiver, form) : nullptr;
  if (!form || (!form->KeyPreview() && !(control && control->OnKeyPress))) return commit;
  QPointer<QWidget> target(receiver);
  QString kept;
  for (qsizetype i = 0; i < commit.size(); ++i) {
    char16_t ch = commit.at(i).unicode();
    if (commit.at(i).isSurrogate()) {
      kept += commit.at(i);
      continue;
    }
    if (form->KeyPreview() && !Guard([&] { form->FormKeyPress(ch); })) ch = 0;
    if (ch && target && control && control->OnKeyPress && !Guard([&] { control->OnKeyPress(control->Widget(), ch); }))
      ch = 0;
    if (!target) return {};
    if (ch >= 0x20 && ch != 0x7f) kept += QChar(ch);
  }
  return kept;
}

// A commit that holds a line end (a scanner behind an input method sends "R0003\r") is typed
// as its keys would be: the characters before it reach the box first, then Enter goes through
// the key dispatch, then the rest goes to whatever holds the focus by then. False when the
// commit holds no line end.
bool TypeCommitWithEnter(QWidget* receiver, const QInputMethodEvent* im) {
  const QString commit = im->commitString();
  qsizetype end = 0;
  while (end < commit.size() && commit.at(end) != u'\r' && commit.at(end) != u'\n') ++end;
  if (end == commit.size()) return false;
  qsizetype rest = end + 1;
  if (commit.at(end) == u'\r' && rest < commit.size() && commit.at(rest) == u'\n') ++rest;
  QPointer<QWidget> target(receiver);
  QInputMethodEvent head;
  head.setCommitString(commit.left(end), im->replacementStart(), im->replacementLength());
  QCoreApplication::sendEvent(receiver, &head);
  for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    if (!target) return true;
    QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &enter);
  }
  QInputMethodEvent tail(im->preeditString(), im->attributes());
  tail.setCommitString(commit.mid(rest));
  if (tail.commitString().isEmpty() && tail.preeditString().isEmpty()) return true;
  if (QWidget* next = QApplication::focusWidget() ? QApplication::focusWidget() : target.data())
    QCoreApplication::sendEvent(next, &tail);
  return true;
}

TButtonControl* FindButton(TForm* form, bool cancel) {
  for (TButtonControl* b : form->Client()->findChildren<TButtonControl*>()) {
    if (!(cancel ? b->Cancel() : b->Default())) continue;
    if (b->isVisible() && b->isEnabled()) return b;
  }
  return nullptr;
}

// A composition was withdrawn and the input method has not dropped it yet (one screen).
bool withdrawnPending = false;

}  // namespace

bool Screen::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  const QEvent::Type type = event->type();

  if (type == QEvent::WindowActivate && widget->isWindow()) {
    if (Blocked(widget) && !modalStack_.isEmpty() && modalStack_.last()) {
      TForm* top = modalStack_.last();
      QMetaObject::invokeMethod(top, [top] { top->activateWindow(); top->raise(); },
                                Qt::QueuedConnection);
    }
    emit WindowActivated(widget);
    if (auto* form = dynamic_cast<TForm*>(widget); form && form != lastActive_) {
      lastActive_ = form;
      emit ActiveFormChanged(form);
    }
    return false;
  }

  if (type == QEvent::Polish) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) KeepCharactersWhole(edit);
    if (TextBoxOf(widget) == widget) KeepSelectionWhileComposing(widget);
    return false;
  }

  // A text box the focus only comes back to keeps the caret and selection it had.
  if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && TextBoxOf(widget) == widget &&
      !delivering_.contains(event)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (type == QEvent::FocusOut) {
      FocusLeaving(widget, reason);
    } else if (FocusReturning(widget, reason)) {
      delivering_.append(event);
      KeepSelection(widget, [&] { QCoreApplication::sendEvent(widget, event); });
      delivering_.removeOne(event);
      return true;
    }
  }

  if (!blocked_.isEmpty() && event->spontaneous() && IsUserInput(type) &&
      Blocked(widget->window())) {
    // A close comes accepted: unless refused, the window goes even though the event was kept.
    if (type == QEvent::Close) event->ignore();
    return true;
  }

  if (type == QEvent::InputMethod) {
    auto* im = static_cast<QInputMethodEvent*>(event);
    // A withdrawn composition (an event with neither composition nor commit) is dropped by the
    // platform's input method too: it would otherwise keep it and commit it at the next focus
    // change, into whatever box has the focus then. Queued: the input method is still sending.
    if (WithdrawnComposition(im) && composing_) {
      withdrawnPending = true;
      QMetaObject::invokeMethod(this, [] {
        withdrawnPending = false;
        QGuiApplication::inputMethod()->reset();
      }, Qt::QueuedConnection);
    } else if (withdrawnPending && !im->commitString().isEmpty() && im->preeditString().isEmpty()) {
      // The focus moved before the drop came: what the input method commits now is the
      // withdrawn composition.
      event->accept();
      return true;
    }
    if (!im->preeditString().isEmpty()) withdrawnPending = false;
    composing_ = !im->preeditString().isEmpty();
    QWidget* box = TextBoxOf(widget);
    // A read-only box takes no composition: what it shows stays what it holds.
    // Nor does a password box: the platform's input method leaves it alone, and what it still
    // sends of a composition made before the box was masked would land unseen.
    const auto* line = qobject_cast<const QLineEdit*>(box);
    const bool masked = line && (line->echoMode() == QLineEdit::Password || line->echoMode() == QLineEdit::NoEcho);
    if (box && (TextBoxReadOnly(box) || masked) && (!im->commitString().isEmpty() || !im->preeditString().isEmpty())) {
      event->accept();
      return true;
    }
    if (box && TypeCommitWithEnter(widget, im)) {
      event->accept();
      return true;
    }
    QString commit = FilterCommit(widget, im->commitString());
    commit = WholeCharactersThatFit(box, commit);
    // A character the box refuses as a key refuses the commit whole, as a withdrawn composition:
    // a number box never shows 二十 to refuse it again when it is left. One beyond the basic plane
    // is asked by its first half, as its key is.
    if (const auto* refusing = dynamic_cast<const TRefusesCharacters*>(box)) {
      if (std::any_of(commit.begin(), commit.end(), [refusing](QChar c) { return !c.isLowSurrogate() && !refusing->AcceptsCharacter(c); })) {
        Beep();
        commit.clear();
      }
    }
    if (commit != im->commitString()) im->setCommitString(commit, im->replacementStart(), im->replacementLength());
    if (!box) return false;
    // Delivered through the composition rule of the box, which is the receiver's own or the edit
    // of the combo or spin box that received it: straight to the receiver, as the filters have
    // seen it already.
    QPointer<QWidget> receiver(widget);
    DeliverComposition(box, im, [receiver](QInputMethodEvent* e) {
      if (receiver) static_cast<QObject*>(receiver)->event(e);
    });
    return true;
  }

  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    if (delivering_.contains(event)) {
      // A text box's edit key it leaves alone goes no further up: never to the page around it.
      if (const QWidget* box = ConfinedTo(event); box && box != widget) {
        event->accept();
        return true;
      }
      return false;
    }
    // Also in a window of no form of ours: a memo's paste of nothing would end the program.
    if (type == QEvent::KeyPress && PastesNothing(TextBoxOf(widget), static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    // A character that does not fit whole is not typed at all.
    if (type == QEvent::KeyPress) {
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      if (WholeCharactersThatFit(TextBoxOf(widget), typed) != typed) {
        Beep();
        event->accept();
        return true;
      }
    }
    if (!DispatchKey(widget, static_cast<QKeyEvent*>(event))) return false;
    // Dispatched once: Qt would otherwise offer a key nobody accepted to each parent in turn, and
    // the dispatch would run the form's keys again at every level.
    event->accept();
    return true;
  }
  return false;
}

// Delivers a key event to its receiver ourselves, so the filter does not see it twice while Qt
// passes it up the parents.
bool Screen::DeliverKey(QWidget* receiver, QKeyEvent* event) {
  QWidget* box = event->type() == QEvent::KeyPress ? TextBoxOf(receiver) : nullptr;
  const int vk = VirtualKey(event);
  const TShiftState shift = ShiftStateOf(event->modifiers());
  const bool editKey = box && IsTextEditKey(vk, shift);
  // Ctrl+Y and Ctrl+Shift+Z redo the typing on every desktop, also where the box does not know
  // the key as Redo.
  if (editKey && IsRedoKey(vk, shift) && !event->matches(QKeySequence::Redo)) {
    RedoText(box);
    return true;
  }
  // Shift+F10 asks for the box's menu as the menu key does, at the caret.
  if (box && event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    QRect caret = receiver->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    if (!caret.isValid() || !receiver->rect().contains(caret.center())) caret = receiver->rect();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, caret.center(), receiver->mapToGlobal(caret.center()));
    QCoreApplication::sendEvent(receiver, &menu);
    return true;
  }
  delivering_.append(event);
  if (editKey) ConfinedKeys().push_back({event, receiver});
  QCoreApplication::sendEvent(receiver, event);
  if (editKey) ConfinedKeys().pop_back();
  delivering_.removeOne(event);
  return true;
}

bool Screen::DispatchKey(QWidget* receiver, QKeyEvent* e) {
  TForm* form = FormOf(receiver);
  if (!form) return false;
  QPointer<QWidget> target(receiver);
  QPointer<TForm> formGuard(form);
  TControl* control = KeyControl(receiver, form);
  const int vk = VirtualKey(e);
  const TShiftState shift = ShiftStateOf(e->modifiers());

  if (e->type() == QEvent::KeyRelease) {
    int key = vk;
    // A handler that fails has still taken its key.
    if (form->KeyPreview() && !Guard([&] { form->FormKeyUp(key, shift); })) key = 0;
    if (key && target && control && control->OnKeyUp &&
        !Guard([&] { control->OnKeyUp(control->Widget(), key, shift); }))
      key = 0;
    if (!key || !target) return true;
    return DeliverKey(receiver, e);
  }

  // 1. Shortcuts: the control's popup menus up its parents, then the form's menu; a text box's
  // own edit keys are not shortcuts.
  const QKeySequence shortcut = ShortCut(vk, shift);
  if (!shortcut.isEmpty() && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU && !TextBoxEditKey(receiver, e)) {
    for (QWidget* w = receiver; w && w != form; w = w->parentWidget())
      if (TControl* c = AsControl(w); c && c->PopupMenu() && c->PopupMenu()->IsShortCut(shortcut))
        return true;
    if (form->Menu() && form->Menu()->IsShortCut(shortcut)) return true;
  }

  // Ctrl+A selects the whole text of any edit, whatever its key filters drop.
  if (vk == 'A' && (shift & ssCtrl) && !(shift & (ssAlt | ssShift))) {
    if (auto* line = qobject_cast<QLineEdit*>(TextBoxOf(receiver))) {
      line->selectAll();
      return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(receiver)) {
      text->selectAll();
      return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(receiver)) {
      plain->selectAll();
      return true;
    }
  }

  // 2. Dialog keys, unless the focused control wants them.
  const int wants = control ? control->DialogCodes() : 0;
  const bool plain = !(shift & (ssCtrl | ssAlt));
  bool dialogKey = false;
  if (vk == VK_TAB && !(wants & dlgWantTab)) dialogKey = true;
  if ((vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) &&
      !(wants & dlgWantArrows))
    dialogKey = true;
  if (dialogKey) return DeliverKey(receiver, e);  // Qt moves the focus itself
  if (plain && !(shift & ssShift)) {
    TButtonControl* button = nullptr;
    if (vk == VK_RETURN && !(wants & dlgWantReturn)) {
      // The focused button, else the Default one.
      button = dynamic_cast<TButtonControl*>(receiver);
      if (!button) button = FindButton(form, false);
    } else if (vk == VK_ESCAPE && !(wants & dlgWantEscape)) {
      button = FindButton(form, true);
    }
    if (button) {
      button->click();
      return true;
    }
  }

  // 3. Key down: the form first with KeyPreview, then the control.
  int key = vk;
  if (vk) {
    // One press, one attempt: a handler that fails has still taken its key.
    if (form->KeyPreview() && !Guard([&] { form->FormKeyDown(key, shift); })) key = 0;
    if (key && target && control && control->OnKeyDown &&
        !Guard([&] { control->OnKeyDown(control->Widget(), key, shift); }))
      key = 0;
  }
  if (!target || !formGuard) return true;
  const bool keyCleared = vk && key == 0;

  // 4. Key press with the character.
  QString text = e->text();
  if (text.isEmpty()) {
    if (vk == VK_RETURN) text = QStringLiteral("\r");
    else if (vk == VK_ESCAPE) text = QStringLiteral("\x1b");
    else if (vk == VK_BACK) text = QStringLiteral("\b");
  }
  if (text.size() != 1 || (shift & ssAlt)) {
    if (keyCleared) return true;
    return DeliverKey(receiver, e);
  }
  char16_t ch = text.at(0).unicode();
  const char16_t original = ch;
  if (form->KeyPreview() && !Guard([&] { form->FormKeyPress(ch); })) ch = 0;
  if (ch && target && control && control->OnKeyPress &&
      !Guard([&] { control->OnKeyPress(control->Widget(), ch); }))
    ch = 0;
  if (!target) return true;
  if (ch == 0) return true;  // the character is dropped
  if (keyCleared) {
    // The key's own action is gone; only the character still reaches the control.
    if (ch < 0x20 && ch != u'\r' && ch != u'\b') return true;
  }
  if (ch != original) {
    QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(ch)), e->isAutoRepeat());
    if (ch >= 0x20 && ch != 0x7f) {
      QKeyEvent typed(e->type(), 0, Qt::NoModifier, QString(QChar(ch)));
      return DeliverKey(receiver, &typed);
    }
    return DeliverKey(receiver, &changed);
  }
  return DeliverKey(receiver, e);
}

}  // namespace platform::ui
