// The thin coloured window border of the soft looks, drawn over the frame after it paints, and
// the form a control sits on.
#include <QFile>
#include <QPainter>
#include <QPaintEvent>

#include "stringgrid/ProGrid.h"
#include "stringgrid/paint/ProXPVS.h"

namespace stringgrid {

QWidget* FindParentForm(QWidget* control) {
  for (QWidget* w = control; w; w = w->parentWidget()) {
    if (w->isWindow()) return w;
  }
  return nullptr;
}

void SetWindowTransparent(QWidget* window) {
  if (window) window->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

int GetFileVersionMS(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = file.readAll();
  // The fixed version record starts with its signature 0xFEEF04BD, stored low byte first and
  // aligned to 32 bits; the file version's high half follows the structure version.
  static const char kSignature[] = {'\xBD', '\x04', '\xEF', '\xFE'};
  const QByteArray signature(kSignature, 4);
  for (qsizetype at = data.indexOf(signature); at >= 0; at = data.indexOf(signature, at + 1)) {
    if (at % 4 != 0 || at + 12 > data.size()) continue;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData() + at + 8);
    return static_cast<int>(static_cast<quint32>(b[0]) | static_cast<quint32>(b[1]) << 8 |
                            static_cast<quint32>(b[2]) << 16 | static_cast<quint32>(b[3]) << 24);
  }
  return -1;
}

bool TProStringGrid::event(QEvent* e) {
  // The first show stands for the window's creation: saved column widths come back.
  if (e->type() == QEvent::Show && !firstShown_) {
    firstShown_ = true;
    if (ColumnSize.Save) LoadColumnSizes();
  }
  const bool done = TBaseGrid::event(e);
  if (e->type() == QEvent::Paint) DrawFlatBorder();
  return done;
}

void TProStringGrid::DrawFlatBorder(QPaintDevice* device) {
  const bool soft = look_ == glSoft || look_ == glZarn || look_ == glXP || look_ == glListView || look_ == glVista;
  if (!soft || frameShape() == QFrame::NoFrame || frameWidth() == 0 || Flat) return;
  // The outline is the innermost line of the frame; a wider frame shows the parent's colour
  // outside it.
  const int inset = frameWidth() - 1;
  QPainter p(device ? device : this);
  p.setBrush(Qt::NoBrush);
  // The styled platform's frame colour; grey under the classic look.
  p.setPen(ToQColor(IsThemeActive() ? 0xB99D7F : clGray));
  p.drawRect(QRect(inset, inset, width() - 2 * inset - 1, height() - 2 * inset - 1));
  if (QWidget* parent = parentWidget(); parent && inset > 0) {
    p.setPen(parent->palette().color(parent->backgroundRole()));
    p.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
}

}  // namespace stringgrid
