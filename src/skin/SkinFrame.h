#pragma once
// The painted frame of a skinned window: title bar (three or five sections, caption text and
// buttons), side and bottom borders, all from the skin's bitmaps. It lies under the window's
// client, takes the mouse on the title bar and borders: drag to move, drag an edge to resize,
// caption buttons act on release over the button, double-click toggles maximise.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace skin {

class TskSkinWindow;

class SkinFrame : public QWidget {
  Q_OBJECT
 public:
  enum Hot { None = -1, Icon = 0, CloseBtn = 1, MaxBtn = 2, MinBtn = 3, HelpBtn = 4 };
  SkinFrame(TskSkinWindow* owner, QWidget* window);

  int HotButton() const { return hot_; }
  bool ButtonPressed() const { return pressed_; }
  // Button rectangles in frame coordinates, as the last paint placed them.
  QRect ButtonRect(int button) const;
  // The composed title bar and bottom border of the last paint (the window shape uses them).
  const QImage& TitleImage() const { return TitleBitmap; }
  const QImage& BottomImage() const { return BottomBitmap; }
  void Compose();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  int ButtonAt(const QPoint& p) const;
  Qt::Edges EdgesAt(const QPoint& p) const;
  void SetHot(int hot);

  TskSkinWindow* owner_;
  QWidget* window_;
  // The off-screen title bar and bottom border, and their copies over the form colour that a
  // shaped window shows (its key-coloured pixels are cut away by the shape).
  QImage TitleBitmap, BottomBitmap, TitleMaskBitmap, BottomMaskBitmap;
  QRect buttons_[5];
  int hot_ = None;
  bool pressed_ = false;
  // Moving or resizing by hand when the window system does not do it.
  Qt::Edges dragEdges_;
  bool dragging_ = false;
  QPoint dragStart_;
  QRect dragGeometry_;
};

}  // namespace skin
