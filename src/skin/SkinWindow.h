#pragma once
// One skinned top-level window: a form of ours or a foreign dialog (message box, file dialog).
// Skinned, it gets the painted frame (title bar, caption buttons, borders, shaped outline),
// the skin's form colour and a painter for each control; unskinned, all of that is undone and
// the client size is the same as before.
#include <QMargins>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "skin/SkinFrame.h"

namespace platform::ui {
class TForm;
}

namespace skin {

class TskSkinEngine;
class SkinPainter;

class TskSkinWindow : public QObject {
  Q_OBJECT
 public:
  TskSkinWindow(QWidget* window, bool fromHook, TskSkinEngine* engine);
  ~TskSkinWindow() override;

  QWidget* Window() const { return window_; }
  platform::ui::TForm* Form() const;
  TskSkinEngine* Engine() const { return engine_; }
  bool FromHook() const { return fromHook_; }
  bool Skinned() const { return skinned_; }
  bool SkinEnabled() const { return skinEnabled_; }
  void SetSkinned(bool on);
  void RefreshSkinFlags();
  SkinFrame* Frame() const { return frame_; }
  // The window is being destroyed: nothing of it is touched any more.
  void WindowGone();

  // What the title bar shows.
  bool HasCaption() const;
  bool HasBorder() const;
  bool HasCloseButton() const;
  bool CanMaximize() const;
  bool CanMinimize() const;
  bool HasHelpButton() const;
  bool IsMaximized() const;
  bool IsMinimized() const;
  bool IsActive() const;
  QMargins FrameMargins() const;
  // Height of the skinned menu bar inside the client (0 without one).
  int MenuBarHeight() const { return menuHost_ ? menuBarHeight_ : 0; }

  // Caption-button and system-menu commands.
  void CloseWindow();
  void MaximizeRestore();
  void MinimizeWindow();

  const QList<SkinPainter*>& Painters() const { return painters_; }
  // Gives one control (and the controls inside it) a painter, unless it is exempt.
  void SkinControl(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplySkinState();
  void SkinChildControls();
  void ReleaseChildControls();
  void InstallFrame();
  void RemoveFrame();
  void UpdateRegion();
  void ApplyPalette(bool on);
  void InstallMenuBar();
  void RemoveMenuBar();
  void ShiftControls(int dy);

  QPointer<QWidget> window_;
  TskSkinEngine* engine_;
  bool fromHook_;
  bool skinned_ = false;
  bool skinEnabled_ = true;
  bool destroying_ = false;
  QPointer<SkinFrame> frame_;
  QList<SkinPainter*> painters_;
  QPalette savedPalette_;
  bool hadPalette_ = false;
  bool hadPaletteSaved_ = false;
  QMargins savedMargins_;
  QPointer<QWidget> menuHost_;  // the skinned bar, inside the client while skinned
  int menuBarHeight_ = 0;
  QRect normalGeometry_;
  bool maximized_ = false;
  bool titleNeedsRegion_ = false, bottomNeedsRegion_ = false;
};

}  // namespace skin
