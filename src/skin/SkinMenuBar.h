#pragma once
// The skinned menu bar that stands for a form's main menu inside its client while the form is
// skinned (one button per top-level item, in the skin's menu colours), and the small control
// buttons (minimise, restore, close) a multi-document form shows on it for a maximised child.
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace skin {

class TskSkinWindowVCL;

class TskSkinMenuBar : public QMenuBar {
  Q_OBJECT
 public:
  TskSkinMenuBar(TskSkinWindowVCL* window, QWidget* parent);
  TskSkinWindowVCL* Window() const { return window_; }
  // The button whose menu is open or hot: the bar is in its menu mode.
  QAction* MenuModeButton() const { return activeAction(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;

 private:
  QPointer<TskSkinWindowVCL> window_;
};

class TskSkinMenuBarControlButton : public QWidget {
  Q_OBJECT
 public:
  explicit TskSkinMenuBarControlButton(QWidget* parent);
  void SetGlyph(const QImage& glyph) { Glyph = glyph; update(); }
  QImage Glyph;
  bool Hot = false;
  int Tag = 0;
  QColor Color;
  std::function<void(TskSkinMenuBarControlButton*)> OnClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
};

// The three 16 x 16 glyphs of the control buttons: 1 minimise, 2 restore, 3 close.
QImage MDIButtonGlyph(int frame);

}  // namespace skin
