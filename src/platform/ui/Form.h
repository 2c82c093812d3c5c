#pragma once
// The window base: a top-level QWidget with the properties and handlers the windows use.
//
// Layout: the controls live in Client(), whose size is the client size; above it sits the menu
// bar slot (built from Menu by default) and around both the frame slot (the native frame by
// default; a skin puts its painted frame there). Outer Left/Top/Width/Height include the frame
// and the caption, with nominal metrics while the frame is native.
//
// Make forms with Application::CreateForm<T>() (runs FormCreate after the constructor) and free
// them with Free() or Release() (runs FormDestroy first); plain `delete` skips FormDestroy.
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

class QEventLoop;

namespace platform::ui {

class TMainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = int;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0: no limit
};

class TForm : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TForm(QWidget* owner = nullptr);  // always a top-level window; owner only centres
  ~TForm() override;

  QWidget* Client() const { return client_; }

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  // Centres the window over `over` (the screen's free area when it is not shown), moved onto
  // the screen as far as it is larger than the room there; a maximised one is placed so for
  // when it is restored, or when nothing maximises it.
  void PlaceOver(const QWidget* over);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  TMainMenu* Menu() const;
  void SetMenu(TMainMenu* menu);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }
  QWidget* ActiveControl() const;
  void SetActiveControl(QWidget* control);
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);  // non-zero ends a running ShowModal
  TSizeConstraints Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& constraints);

  // Outer geometry (frame and caption included).
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int width);
  void SetClientHeight(int height);
  void SetVisible(bool on) override;

  // Slots around the client: a frame widget with the border it draws (null: native frame), and
  // the menu bar (null: none; SetMenu puts the default bar here).
  void SetFrame(QWidget* frame, const QMargins& border);
  QWidget* Frame() const { return frame_; }
  // Non-client border: the frame's, or nominal native metrics.
  QMargins NonClient() const;
  void SetMenuBar(QWidget* bar);
  QWidget* MenuBar() const { return menuBar_; }

  void Show();
  void Hide();
  // Shows the form modally through the responder; returns the modal result.
  int ShowModal();
  bool Modal() const { return inModal_; }
  // Runs FormCloseQuery and FormClose; ends a modal run with mrCancel.
  void Close();
  // FormDestroy, then delete (now / after the running handler).
  void Free();
  void Release();
  // Queues fn to run on this form after the current event (dropped when the form is gone).
  void PostToSelf(std::function<void()> fn);
  bool Active() const;

  // Components in creation order (every named object on the form), and by name.
  QList<QObject*> Components() const;
  QObject* FindComponent(const QString& name) const;

  // The modal loop itself (what the default responder runs); returns the modal result.
  int RunModalLoop();

  // ---- handlers ----
  virtual void FormCreate() {}
  virtual void FormShow() {}  // every hidden -> shown, never on restore or re-expose
  virtual void FormActivate() {}
  virtual void FormDeactivate() {}
  virtual void FormCloseQuery(bool& /*CanClose*/) {}
  virtual void FormClose(TCloseAction& /*Action*/) {}
  virtual void FormHide() {}
  virtual void FormResize() {}
  virtual void FormKeyDown(int& /*Key*/, TShiftState /*Shift*/) {}
  virtual void FormKeyUp(int& /*Key*/, TShiftState /*Shift*/) {}
  virtual void FormKeyPress(char16_t& /*Key*/) {}
  virtual void FormDestroy() {}

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class Application;
  void LayoutSlots();
  void ApplyWindowFlags();
  void PlaceOnShow();
  QSize OuterExtra() const;
  // Whether the window's outer size is the window system's (maximised, full screen), not the
  // sum of its parts.
  bool KeepsOuterSize() const;
  void ResizeInner(const QSize& size);
  void ApplySizeLimits();
  bool CloseModal();

  QWidget* client_;
  QPointer<QWidget> frame_;
  QMargins frameBorder_;
  QPointer<QWidget> menuBar_;
  QPointer<QObject> menu_;  // a TMainMenu
  QPointer<QWidget> owner_;
  QPointer<QWidget> activeControl_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TPosition position_ = poDesigned;
  TFormStyle formStyle_ = fsNormal;
  TSizeConstraints constraints_;
  bool keyPreview_ = false;
  int modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;
  bool shownOnce_ = false;
  bool showing_ = false;  // between a show and the next hide (FormShow fired)
  bool freed_ = false;
  bool inModal_ = false;
  bool modalClosed_ = false;
  bool pendingFree_ = false;
  bool modalOnTop_ = false;
  bool reflagging_ = false;
};

// Every form's non-visual sibling: a container of components (queries, timers) with handlers.
class TDataModule : public QObject {
  Q_OBJECT
 public:
  explicit TDataModule(QObject* owner = nullptr);
  ~TDataModule() override;
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  QList<QObject*> Components() const;
  QObject* FindComponent(const QString& name) const;
  virtual void DataModuleCreate() {}
  virtual void DataModuleDestroy() {}
  // DataModuleDestroy, then delete.
  void Free();

 private:
  bool freed_ = false;
};

// The TForm a widget belongs to (null when none).
TForm* FormOf(const QWidget* widget);

}  // namespace platform::ui
