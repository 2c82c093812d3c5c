#pragma once
// One skinned top-level window: a form of ours (TskSkinWindowVCL) or a foreign dialog such as a
// message box or a file dialog (TskSkinWindowWnd). Skinned, it gets the painted frame (title
// bar, caption buttons, borders, shaped outline), the skin's form colour and a painter for each
// control; a form's main menu becomes the skinned menu bar inside its client. Unskinned, all of
// that is undone and the client size is the same as before. Multi-document forms arrange their
// child forms (cascade, tile), merge the active child's menu into their bar and show the
// maximised child's buttons on it.
#include <QEvent>
#include <QIcon>
#include <QMargins>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/ui/Menus.h"
#include "skin/SkinFrame.h"
#include "skin/SkinMenuBar.h"

class QAction;
class QPainter;

namespace platform::ui {
class TForm;
class TMainMenu;
class TMenu;
class TMenuItem;
}  // namespace platform::ui

namespace skin {

class TskSkinEngine;
class TskSkinControl;
class TskSkinMenuBar;
class TskSkinMenuBarControlButton;

// Private messages between skinned windows (event types of their own).
enum SkinMessageId {
  SKINMSG_SKINNED = 10922,         // answered 1 by a skinned window
  SKINMSG_ISACTIVE = 10923,        // 1 active, 2 inactive
  SKINMSG_REPAINT = 10924,
  SKINMSG_MERGEMENU = 33768,       // to the main form: lParam the child's menu (null: none)
  SKINMSG_MENUBARHEIGHT = 33769,
  SKINMSG_MDICHANGED = 33770,      // to the main form: a child was shown or hidden
  SKINMSG_MDITOPFRAME = 33771,     // to the main form's client: its own frame sizes
  SKINMSG_MDIBOTTOMFRAME = 33772,
  SKINMSG_MDISIDEFRAME = 33773,
  SKINMSG_MDICHILDHIDDEN = 33774,  // to a child: 1 when it was hidden
};

class TskSkinMessage : public QEvent {
 public:
  TskSkinMessage(int id, QObject* wParam = nullptr, QObject* lParam = nullptr)
      : QEvent(static_cast<QEvent::Type>(id)), WParam(wParam), LParam(lParam) {}
  QObject* WParam;
  QObject* LParam;
  qintptr Result = 0;
};
// Sends a private message; the answer (0 when nobody answers).
qintptr SendSkinMessage(QObject* target, int id, QObject* wParam = nullptr,
                        QObject* lParam = nullptr);
inline bool IsSkinMessage(const QEvent* e) {
  const int t = e->type();
  return (t >= SKINMSG_SKINNED && t <= SKINMSG_REPAINT) ||
         (t >= SKINMSG_MERGEMENU && t <= SKINMSG_MDICHILDHIDDEN);
}

class TskSkinWindow : public QObject {
  Q_OBJECT
 public:
  TskSkinWindow(QWidget* window, bool fromHook, TskSkinEngine* engine);
  ~TskSkinWindow() override;

  QWidget* Window() const { return window_; }
  platform::ui::TForm* Form() const;
  TskSkinEngine* Engine() const { return engine_; }
  bool Skinned() const { return skinned_; }
  // Caught by the engine's activation hook rather than listed by the program.
  bool FromHook;
  // Off for a form tagged DisabledTag: the window keeps its own look.
  bool SkinEnabled = true;
  // The first skinning step (the frame metrics taken) has run.
  bool Initialised = false;
  void SetSkinned(bool on);
  void Initialise();
  void RefreshSkinFlags();
  SkinFrame* Frame() const { return frame_; }
  // The window is being destroyed: nothing of it is touched any more.
  void WindowGone();

  bool HasCaption() const { return hasCaption_; }
  bool HasBorder() const { return hasBorder_; }
  void SetHasCaption(bool on);
  void SetHasBorder(bool on);
  int CaptionAreaHeight() const;
  int WindowWidth() const { return window_ ? window_->width() : 0; }
  int WindowHeight() const { return window_ ? window_->height() : 0; }
  QString GetCaptionText() const;
  bool IsMaximized() const;
  bool IsMinimized() const;
  bool IsActive() const { return isActive_; }
  // The frame's border: the larger of the skin's and the window's own non-client sizes.
  QMargins FrameMargins() const;
  // The non-client sizes the window had before skinning.
  int TopFrameHeight = 0, BottomFrameHeight = 0, SideFrameWidth = 0;
  int UnskinnedClientWidth = 0, UnskinnedClientHeight = 0;
  int TitleExtra = 0;
  bool TitleNeedsRegion = false, BottomNeedsRegion = false;
  // The caption buttons the last frame paint drew.
  bool MaximizeShown = false, MinimizeShown = false, CloseShown = false;
  bool MDIMaximizeSent = false;
  // The window shows a busy or progress indicator: its buttons follow no hover.
  bool ShowsAnimation = false;

  // What the window is; the form and the foreign window answer each in their way.
  virtual int MenuBarHeight() const { return 0; }
  virtual QIcon IconHandle() const { return {}; }
  virtual bool HasHelpButton() const { return false; }
  virtual bool IsMDIForm() const { return false; }
  virtual bool IsMDIChild() const { return false; }
  virtual bool IsDialogFrame() const { return false; }
  virtual bool ShowsIcon() const { return false; }
  virtual bool HasCloseButton() const { return true; }
  virtual bool CanMaximize() const { return false; }
  virtual bool CanMinimize() const { return false; }
  virtual bool HasTopToolBar() { return false; }
  virtual QWidget* WindowHandle() const = 0;

  // Caption-button and system-menu commands.
  void CloseWindow();
  void ContextHelp();
  void MaximizeRestore();
  void MinimizeWindow();
  void ShowSystemMenuAtIcon();
  void ShowSystemMenuAt(const QPoint& screenPos);
  void PaintFrame();
  void UpdateRegion();

  // Gives one control (and the controls inside it) a painter, unless it is exempt.
  void SkinControl(QWidget* control);
  // The painters of the window's controls, owned.
  QList<TskSkinControl*> Painters;
  // The painter a control of this window gets, or null.
  virtual TskSkinControl* FindPainter(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The window's message procedure while it is skinned.
  bool WindowProc(QEvent* event);
  // Lets the window's own handling have the message (the filter passes it on).
  bool CallPreviousWindowProc(QEvent*) { return false; }
  // Called at the end of a subclass's constructor: attach, skin the controls, switch on.
  void Start();

  virtual void ApplySkinState() = 0;
  virtual void CaptureFrameMetrics();
  virtual void SkinChildControls() = 0;
  virtual void ReleaseChildControls();
  virtual bool CanShape() const { return true; }
  virtual bool InitBeforeFirstPaint() const { return false; }
  // False ends the handling of the message.
  virtual bool BeforeMessage(QEvent*) { return true; }
  virtual void AfterMessage(QEvent*) {}
  virtual void AttachWindow(QWidget* window);
  virtual void DetachWindow();
  // The flags the window gets back when its skinned frame goes.
  virtual Qt::WindowFlags OwnFlags() const { return CapturedStyle; }
  void InstallFrame();
  void RemoveFrame();
  void ApplyPalette(bool on);

  QPointer<QWidget> window_;
  TskSkinEngine* engine_;
  bool skinned_ = false;
  bool Destroying = false;
  bool hasCaption_ = true, hasBorder_ = true;
  bool isActive_ = true;
  QPointer<SkinFrame> frame_;
  QPalette savedPalette_;
  bool hadPalette_ = false;
  bool hadPaletteSaved_ = false;
  QMargins savedMargins_;
  // A foreign window's own flags, given back when the skin's frame goes.
  Qt::WindowFlags CapturedStyle;
  QRect normalGeometry_;
  bool maximized_ = false;
};

class TskSkinWindowVCL;

// Every event of the program as the skinned form sees it: the shortcuts of its skinned bar.
class TskSkinAppEvents : public QObject {
  Q_OBJECT
 public:
  explicit TskSkinAppEvents(TskSkinWindowVCL* window);
  ~TskSkinAppEvents() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TskSkinWindowVCL* window_;
};

// A form of ours.
class TskSkinWindowVCL : public TskSkinWindow {
  Q_OBJECT
 public:
  TskSkinWindowVCL(QWidget* window, bool fromHook, TskSkinEngine* engine);
  ~TskSkinWindowVCL() override;

  platform::ui::TForm* SkinnedForm() const;
  int MenuBarHeight() const override;
  QIcon IconHandle() const override;
  bool HasHelpButton() const override;
  bool IsMDIForm() const override;
  bool IsMDIChild() const override;
  bool IsDialogFrame() const override;
  bool ShowsIcon() const override;
  bool HasCloseButton() const override;
  bool CanMaximize() const override;
  bool CanMinimize() const override;
  bool HasTopToolBar() override;
  QWidget* WindowHandle() const override;

  TskSkinMenuBar* MenuBar() const { return menuBar_; }
  platform::ui::TMainMenu* FormMenu() const { return formMenu_; }
  // A child form's menu merged into the bar, and the items the bar shows.
  QPointer<platform::ui::TMenu> MergedMenu;
  QList<platform::ui::TMenuItem*> BarItems;
  void RebuildMenuBar(bool force);
  void MergeChildMenu(platform::ui::TMenu* menu);
  void SetSizeConstraints();
  void ClearSizeConstraints();
  // The bar's own drawing: its background, and one button (hot: open or under the mouse).
  void DrawMenuBarBackground(QPainter& p, const QRect& r) const;
  void DrawMenuBarButton(QPainter& p, QAction* button, const QRect& r, bool hot) const;

  // Multi-document forms: their child forms, arranged in their client below the bar.
  QList<platform::ui::TForm*> MDIChildren() const;
  platform::ui::TForm* ActiveMDIChild() const;
  QRect MDIClientRect() const;  // in screen coordinates
  void CascadeChildren();
  void TileChildren(bool horizontal);
  void ShowMDIButtons();
  void HideMDIButtons();
  void PlaceMDIButtons();
  void MDIButtonClick(int tag);
  void RebuildWindowMenu();
  void NotifyMDIChange();
  // Minimise, restore and close of a maximised child, on the bar's right.
  QPointer<TskSkinMenuBarControlButton> MDIButtons[3];
  QColor MDIButtonColor;
  bool MDIChildHidden = false;
  // The items of the child windows listed under WindowMenu.
  QList<platform::ui::TMenuItem*> WindowMenuItems;
  // The menu item under which a multi-document form lists its child windows.
  QPointer<platform::ui::TMenuItem> WindowMenu;
  // The form's menus drawn by the skin (those on a control tagged DisabledTag keep their
  // own), and their own drawing back.
  void HookFormMenus();
  void UnhookFormMenus();
  // Keyboard shortcuts of the skinned bar (a merged child menu's too).
  bool IsMenuShortCut(const QKeySequence& key);

 protected:
  void ApplySkinState() override;
  void CaptureFrameMetrics() override;
  void SkinChildControls() override;
  void ReleaseChildControls() override;
  bool CanShape() const override;
  bool InitBeforeFirstPaint() const override { return true; }
  void AfterMessage(QEvent* event) override;
  void AttachWindow(QWidget* window) override;
  void DetachWindow() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CollectBarItems(bool merged);
  void FillMenuBar();
  void ShiftControls(int dy);
  bool MDIClientWndProc(QEvent* event);
  friend class TskSkinAppEvents;
  bool ApplicationMessage(QEvent* event);
  TskSkinWindowVCL* MainWindow() const;
  void ChildActivated(platform::ui::TForm* child);
  void ChildStateChanged();
  void CaptureMDIFrame();

  QPointer<TskSkinMenuBar> menuBar_;
  QPointer<platform::ui::TMainMenu> formMenu_;
  QPointer<platform::ui::TMenu> BuiltFromMenu, BuiltFromMergedMenu;
  bool builtOnce_ = false;
  QColor UnskinnedColor;
  bool AllFormsSkinned = false;
  bool ControlsShifted = false;
  int shiftedBy_ = 0;
  bool MinWidthBySkin = false, MinHeightBySkin = false;
  bool TopToolBarKnown = false, TopToolBarValue = false;
  QPointer<TskSkinAppEvents> AppEvents;
  QPointer<platform::ui::TForm> activeChild_;
  QList<QMetaObject::Connection> following_;
  bool refillPending_ = false;
};

// A window not of our form class: message boxes, file and folder dialogs.
class TskSkinWindowWnd : public TskSkinWindow {
  Q_OBJECT
 public:
  TskSkinWindowWnd(QWidget* window, bool fromHook, TskSkinEngine* engine);
  ~TskSkinWindowWnd() override;
  // What kind of dialog the window is, learnt as it shows: a file or a folder dialog, and the
  // dialog embedded in it (a customised dialog's own part), whose panels take the form colour.
  void ExamineDialog();
  bool IsFileDialog = false, IsFolderDialog = false;
  QWidget* WindowHandle() const override;
  // The window's flags at its first paint (the skin's frameless hint not counted): what it gets
  // back when the skin goes, dialogs setting their flags late included.
  Qt::WindowFlags EraseStyle;
  bool EraseStyleTaken = false;
  // The one growth in height of a dialog that came out lower but much wider under the skin.
  bool ResizedOnce = false;
  QPointer<QWidget> InnerDialog;

 protected:
  void ApplySkinState() override;
  void SkinChildControls() override;
  bool CanShape() const override;
  TskSkinControl* FindPainter(QWidget* control) override;
  // Qt changes a window's frame only before it maps: the dialog is skinned when it is polished.
  bool InitBeforeFirstPaint() const override { return true; }
  bool BeforeMessage(QEvent* event) override;
  void AfterMessage(QEvent* event) override;
  void AttachWindow(QWidget* window) override;
  Qt::WindowFlags OwnFlags() const override;
};

}  // namespace skin
