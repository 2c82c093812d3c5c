#pragma once
// The application object and the screen: the forms and data modules of the run, the main form,
// the start and stop routines of component libraries, and the activation signals a skin hooks.
//
// Both are created on first use once QApplication exists and are owned by it (no Qt object in
// static storage). Application::Reset() frees every form and data module and forgets the main
// form (between tests). Closing the main form ends Run(); it never quits anything else, so in
// tests (where Run() is not called) closing a form only hides or frees it.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"

class QKeyEvent;
class QWidget;

namespace platform::ui {

enum TCursor { crDefault = 0, crArrow = -2, crHourGlass = -11, crSQLWait = -17,
               crHandPoint = -21 };

class Application : public QObject {
  Q_OBJECT
 public:
  static Application& Instance();

  // Builds the form, then runs its FormCreate in the guard. The first form made this way
  // becomes the main form. Start routines run before the first one.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    Initialize();
    T* form = new T(std::forward<Args>(args)...);
    Created(form);
    return form;
  }
  template <class T, class... Args>
  T* CreateDataModule(Args&&... args) {
    Initialize();
    T* module = new T(std::forward<Args>(args)...);
    Guard([module] { module->DataModuleCreate(); });
    return module;
  }

  TForm* MainForm() const { return mainForm_; }
  QString Title() const;
  void SetTitle(const QString& title) { title_ = title; }

  // Start routines run once before the first form (at once when already started); stop
  // routines in reverse after the last form, at the end of Run() or Reset().
  void AddStartStop(std::function<void()> start, std::function<void()> stop);
  void Initialize();

  // Shows the main form and runs the event loop until the main form closes; frees every
  // form, then runs the stop routines. Returns the exit code.
  int Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();

  // The standard error box for a text.
  void ShowException(const QString& message);

  // Frees every form and data module, runs the stop routines, forgets the main form and the
  // start/stop list. Tests call it between cases.
  static void Reset();

 private:
  explicit Application(QObject* parent);
  void Created(TForm* form);
  void Shutdown();
  friend class TForm;
  friend class TDataModule;
  void FormGone(TForm* form);

  TForm* mainForm_ = nullptr;
  QString title_;
  struct StartStop {
    std::function<void()> start, stop;
    bool started = false;
  };
  QList<StartStop> startStop_;
  bool initialized_ = false;
  bool running_ = false;
  bool terminated_ = false;
};

class Screen : public QObject {
  Q_OBJECT
 public:
  static Screen& Instance();

  // Every live form (hidden ones too), in creation order.
  const QList<TForm*>& Forms() const { return forms_; }
  int FormCount() const { return static_cast<int>(forms_.size()); }
  const QList<TDataModule*>& DataModules() const { return dataModules_; }
  // The form whose window is active (null when another window or none is).
  TForm* ActiveForm() const;
  // The form boxes and modal forms take as parent: the active form, else the topmost
  // visible one.
  TForm* FocusedForm() const;
  QWidget* ActiveControl() const;

  int Width() const;   // the primary screen's size
  int Height() const;

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);

 signals:
  // A top-level window became active: a form, a message box, a dialog.
  void WindowActivated(QWidget* window);
  void ActiveFormChanged(TForm* form);
  // The main form's first show.
  void MainFormShown(TForm* form);
  void FormCreated(TForm* form);
  void FormDestroyed(TForm* form);

 private:
  explicit Screen(QObject* parent);
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool Blocked(QWidget* window) const;
  void Block(const QList<QPointer<QWidget>>& windows);
  void Unblock(const QList<QPointer<QWidget>>& windows);
  bool DispatchKey(QWidget* receiver, QKeyEvent* event);
  bool DeliverKey(QWidget* receiver, QKeyEvent* event);
  friend class Application;
  friend class TForm;
  friend class TDataModule;

  QList<TForm*> forms_;
  QList<QPointer<QWidget>> blocked_;  // one entry per modal run that blocks the window
  QList<QPointer<TForm>> modalStack_;
  QList<QEvent*> delivering_;  // key and focus events we are delivering ourselves
  QList<TDataModule*> dataModules_;
  TForm* lastActive_ = nullptr;
  bool composing_ = false;  // the last input-method event showed a composition
  TCursor cursor_ = crDefault;
};

// The "create once, keep" window: made on first use, the same one after. The caller's pointer is
// the program's global for that window (its constructor may set it too).
template <class T, class... Args>
T* Kept(T*& window, Args&&... args) {
  if (!window) window = Application::Instance().CreateForm<T>(std::forward<Args>(args)...);
  return window;
}
template <class T, class... Args>
T* Kept(QPointer<T>& window, Args&&... args) {
  if (!window) window = Application::Instance().CreateForm<T>(std::forward<Args>(args)...);
  return window;
}
// The same for a window no global names: one per type, made again after it was freed.
template <class T, class... Args>
T* KeptOne(Args&&... args) {
  static QPointer<T> window;
  return Kept(window, std::forward<Args>(args)...);
}

}  // namespace platform::ui
