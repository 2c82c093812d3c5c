// The small controls and picture of the grid's support objects: the file picture, the drag image
// of moving and the arrows that mark the drop place.
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <stdexcept>

#include "stringgrid/ProColors.h"
#include "stringgrid/ProObj.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

void TFilePicture::SetFilename(const QString& name) {
  filename_ = name;
  QImage picture;
  if (!picture.load(name)) throw std::runtime_error(QStringLiteral("无法读取图片文件 %1").arg(name).toStdString());
  width_ = picture.width();
  height_ = picture.height();
}

// Takes over the size already measured without loading the file, so a missing file raises nothing
// here.
void TFilePicture::Assign(const TFilePicture& other) {
  filename_ = other.filename_;
  width_ = other.width_;
  height_ = other.height_;
}

// A file that can no longer be loaded leaves the rectangle unpainted, without an exception in the
// middle of painting.
void TFilePicture::Draw(QPainter& p, const QRect& r) const {
  if (filename_.isEmpty()) return;
  QImage picture;
  if (picture.load(filename_)) p.drawImage(r, picture);
}

TPopupButton::TPopupButton(QWidget* parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
  // The window floats under the pointer during a move, so mouse events must pass through it and
  // showing it must not take the activation from the grid's window.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setEnabled(false);
  hide();
}

// Paints in layers: the button colour, the gradient over it, the raised edges unless Flat, and the
// caption last. Without GradFrom the button colour stays visible.
void TPopupButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect();
  p.fillRect(r, palette().button());
  if (GradFrom != clNone) {
    if (GradMirrorFrom != clNone) FillMirrorGradient(p, r, GradFrom, GradTo, GradMirrorFrom, GradMirrorTo);
    else if (GradTo != clNone) FillGradientRect(p, r, GradFrom, GradTo, 64, false);
    else p.fillRect(r, ToQColor(GradFrom));
  }
  if (!Flat) {
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  // Only a closing tag marks the caption as markup; other text is drawn plain and shortened with
  // an ellipsis to the width.
  if (Caption.contains(QLatin1String("</"))) {
    HtmlRenderParams params;
    RenderHtmlText(&p, Caption, r, font(), Qt::black, params);
  } else {
    p.setPen(Qt::black);
    const QString t = fontMetrics().elidedText(Caption, Qt::ElideRight, r.width());
    p.drawText(r, Qt::AlignTop | Qt::AlignHCenter, t);
  }
}

namespace {
QPolygon ArrowShape(int direction) {
  static const int pts[4][14] = {
      {5, 0, 10, 5, 7, 5, 7, 9, 3, 9, 3, 5, 0, 5},
      {3, 0, 7, 0, 7, 4, 9, 4, 5, 8, 1, 4, 3, 4},
      {0, 3, 0, 7, 4, 7, 4, 10, 8, 5, 4, 0, 4, 3},
      {0, 5, 4, 10, 4, 7, 8, 7, 8, 3, 4, 3, 4, 0},
  };
  QPolygon poly;
  // Seven x, y pairs per direction; the mask with 3 keeps the index inside the table.
  for (int i = 0; i < 7; ++i) poly << QPoint(pts[direction & 3][2 * i], pts[direction & 3][2 * i + 1]);
  return poly;
}
}  // namespace

TArrowWindow::TArrowWindow(QWidget* grid, int direction)
    : platform::ui::TPanel(grid), direction_(direction & 3) {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  setFrameShape(QFrame::NoFrame);
  setContentsMargins(0, 0, 0, 0);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QPolygon shape = ArrowShape(direction_);
  // The extra pixel makes room for a shape that does not start at 0: direction 1 spans x from 1 to
  // 9, a width of 9, and needs 10 columns to show its last one.
  resize(shape.boundingRect().size() + QSize(1, 1));
  setMask(QRegion(shape, Qt::WindingFill));
  hide();
}

void TArrowWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Fills the whole window; the mask set in the constructor leaves only the arrow of it.
  p.fillRect(rect(), ToQColor(Color));
}

}  // namespace stringgrid
