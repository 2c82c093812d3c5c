// The frame bar's line-style drop-down: six flat buttons under StB1, one per frame style.
#include <QFrame>
#include <QPainter>

#include "report/designer/DesignerForm.h"
#include "report/designer/FlatControls.h"

namespace report::designer {

using namespace platform::ui;

namespace {

// A short stroke in that frame style (5 is two thin lines).
QIcon LineStyleGlyph(int style) {
  QPixmap pm(40, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // Indexed by style 0 to 4; style 5 has no Qt pen style and is drawn apart as two lines.
  static const Qt::PenStyle pens[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
  if (style == 5) {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(2, 4, 37, 4);
    p.drawLine(2, 7, 37, 7);
  } else {
    p.setPen(QPen(Qt::black, 1, pens[style]));
    p.drawLine(2, 6, 37, 6);
  }
  return QIcon(pm);
}

}  // namespace

void TrpDesignerForm::BuildLinePanel() {
  LinePanel = new QFrame(Client());
  LinePanel->setObjectName(QStringLiteral("LinePanel"));
  LinePanel->setFrameShape(QFrame::Panel);
  LinePanel->setFrameShadow(QFrame::Raised);
  LinePanel->setAutoFillBackground(true);
  // Six rows of 20 pixels plus a margin of 4 above and below: 128 high.
  LinePanel->resize(52, 6 * 20 + 8);
  for (int k = 0; k < 6; ++k) {
    auto* b = new TSpeedButton(LinePanel);
    b->SetName("rpSpeedButton" + QString::number(k + 1));
    b->SetFlat(true);
    // Tags 25 to 30 are the command numbers that rpSpeedButton1Click hands to DoClick.
    b->SetTag(25 + k);
    b->SetGlyph(LineStyleGlyph(k));
    b->setIconSize(QSize(40, 12));
    b->setGeometry(4, 4 + 20 * k, 44, 20);
    b->OnClick = [this, b](TObject*) { rpSpeedButton1Click(b); };
    LineStyleButtons << b;
  }
  LinePanel->hide();
}

// Opens the panel, or closes it when it is already open. The colour drop-down is hidden first so
// that the two are not open together.
void TrpDesignerForm::StB1Click() {
  ColorPicker->hide();
  if (LinePanel->isVisible()) {
    LinePanel->hide();
    return;
  }
  // The panel is placed under the button at its first opening and keeps that position afterwards.
  // It is a child of the client area, so the button's position is mapped into that area's
  // coordinates.
  if (!LinePanel->property("placed").toBool()) {
    LinePanel->move(StB1->mapTo(Client(), QPoint(0, 26)));
    LinePanel->setProperty("placed", true);
  }
  LinePanel->show();
  LinePanel->raise();
}

// One handler serves all six buttons and tells them apart by tag.
void TrpDesignerForm::rpSpeedButton1Click(TSpeedButton* sender) {
  LinePanel->hide();
  DoClick(sender->Tag());
}

}  // namespace report::designer
