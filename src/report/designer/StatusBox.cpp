// The designer's status box: over the status bar's second panel, the position and size of the
// selection (or of the rectangle being drawn) beside two small pictures.
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "report/PictureView.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DialogKit.h"
#include "report/designer/PropText.h"

namespace report::designer {

using namespace platform::ui;

namespace {

// 15 x 15 pictures on a transparent ground: a cross-hair at a corner (position) and a frame with
// a diagonal arrow (size).
QList<QImage> StatusPictures() {
  auto picture = [](const std::function<void(QPainter&)>& draw) {
    QImage image(15, 15, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setPen(QColor(0, 0, 0x80));
      draw(p);
    }
    return image;
  };
  const QImage position = picture([](QPainter& p) {
    p.drawLine(2, 5, 14, 5);
    p.drawLine(5, 2, 5, 14);
    p.drawRect(5, 5, 7, 7);
  });
  const QImage size = picture([](QPainter& p) {
    p.drawRect(1, 1, 12, 12);
    p.drawLine(4, 4, 11, 11);
    p.drawLine(11, 11, 11, 7);
    p.drawLine(11, 11, 7, 11);
  });
  return {position, size};
}

}  // namespace

void TrpDesignerForm::CreateStatusBox() {
  ImageList1 = StatusPictures();
  Panel7 = new TPanel(StatusBar1);
  Panel7->SetName(QStringLiteral("Panel7"));
  Panel7->SetBevelOuter(bvNone);
  PBox1 = new TPaintBox(Panel7, [this](QPainter& p) { PBox1Paint(p); });
  PBox1->setObjectName(QStringLiteral("PBox1"));
  PlaceStatusBox();
}

void TrpDesignerForm::PlaceStatusBox() {
  if (!Panel7) return;
  // Inside the second panel, 3 pixels below the bar's top.
  Panel7->setGeometry(77, 3, 226, std::max(0, StatusBar1->height() - 5));
  PBox1->setGeometry(Panel7->rect());
  Panel7->show();
}

QList<QPair<int, QString>> TrpDesignerForm::StatusBoxTexts() const {
  auto pair = [this](int a, int b) {
    if (Units == 0) return QStringLiteral("%1;%2").arg(a).arg(b);
    return QStringLiteral("%1; %2").arg(PixelsToUnits(a, Units), 0, 'f', 2).arg(PixelsToUnits(b, Units), 0, 'f', 2);
  };
  QList<QPair<int, QString>> texts;
  const QList<TrpView*> sel = Selected();
  if (ShowWorkRectInStatus || sel.size() == 1) {
    const QRect r = ShowWorkRectInStatus ? Surface_->WorkRect.normalized() : sel.first()->Bounds();
    texts << qMakePair(20, pair(r.left(), r.top())) << qMakePair(110, pair(r.width(), r.height()));
    // A picture's size against its own.
    if (auto* picture = sel.size() == 1 && !ShowWorkRectInStatus ? dynamic_cast<TrpPictureView*>(sel.first()) : nullptr) {
      const QImage image = picture->Picture.Image();
      if (!image.isNull() && image.width() > 0 && image.height() > 0)
        texts << qMakePair(170, QStringLiteral("% %1,%2").arg(r.width() * 100 / image.width()).arg(r.height() * 100 / image.height()));
    }
  } else if (sel.size() > 1 && Surface_->GroupBoundsValid) {
    texts << qMakePair(20, pair(Surface_->SelectionOrigin.x(), Surface_->SelectionOrigin.y()));
    const QRect now = Surface_->WorkRect, then = Surface_->WorkRectAtPress;
    auto scale = [](int a, int b) { return b ? static_cast<int>(std::nearbyint(100.0 * a / b)) : 0; };
    texts << qMakePair(170, QStringLiteral("% %1,%2").arg(scale(now.width(), then.width())).arg(scale(now.height(), then.height())));
  } else if (sel.isEmpty() && ActiveTool() == -1) {
    texts << qMakePair(20, pair(Surface_->WorkRect.left(), Surface_->WorkRect.top()));
  }
  return texts;
}

void TrpDesignerForm::PBox1Paint(QPainter& p) {
  p.fillRect(PBox1->rect(), PBox1->palette().color(QPalette::Window));
  p.drawImage(2, 1, ImageList1.value(0));
  p.setPen(PBox1->palette().color(QPalette::WindowText));
  const QFontMetrics metrics(p.font());
  // Texts in millimetres or inches are wider than in pixels: the size picture and the texts
  // after it move right of the position text instead of lying under it.
  const QList<QPair<int, QString>> texts = StatusBoxTexts();
  int end = 0, shift = 0;
  auto draw = [&](int x, const QString& text) {
    const int at = std::max(x + shift, end ? end + 8 : x);
    p.drawText(QRect(at, 1, std::max(0, PBox1->width() - at), PBox1->height() - 1), Qt::AlignLeft | Qt::AlignTop, text);
    end = at + metrics.horizontalAdvance(text);
  };
  if (!texts.isEmpty() && texts.first().first == 20) draw(20, texts.first().second);
  const int glyph = std::max(92, end + 6);
  shift = glyph - 92;
  if (SelectedCount() > 0 || ActiveTool() != -1) {
    p.drawImage(glyph, 1, ImageList1.value(1));
    end = std::max(end, glyph + 10);
  }
  for (int i = 0; i < texts.size(); ++i)
    if (i > 0 || texts[i].first != 20) draw(texts[i].first, texts[i].second);
}

}  // namespace report::designer
