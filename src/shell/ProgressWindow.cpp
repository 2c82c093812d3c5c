/*
 * Builds a small borderless window that stays on top, with its background and glyph painted in
 * code, so no picture files are needed. The constructor leaves the shared frmDaoChu alone: whoever
 * makes the window stores it there, and the destructor takes it out again.
 */
#include "shell/ProgressWindow.h"

#include <QLinearGradient>
#include <QPainter>

namespace shell {

using namespace platform::ui;

TfrmDaoChu* frmDaoChu = nullptr;

namespace {

QImage Background(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient fill(0, 0, 0, height);
  fill.setColorAt(0, QColor(0xF4, 0xF8, 0xFD));
  fill.setColorAt(1, QColor(0xD6, 0xE4, 0xF5));
  p.fillRect(image.rect(), fill);
  p.setPen(QColor(0x7A, 0x9C, 0xC8));
  // A one-pixel outline reaches one pixel past the size given, hence the minus one: at 360 by 96
  // the last column drawn is 359 and the last row 95.
  p.drawRect(0, 0, width - 1, height - 1);
  return image;
}

// A small book shape in front of the text.
QImage BookGlyph() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x2F, 0x6E, 0xB5), 2));
  p.setBrush(QColor(0xE8, 0xF0, 0xFB));
  p.drawRect(QRectF(5, 6, 11, 20));
  p.drawRect(QRectF(16, 6, 11, 20));
  return image;
}

}  // namespace

TfrmDaoChu::TfrmDaoChu() {
  SetName(QStringLiteral("frmDaoChu"));
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesktopCenter);
  SetClientWidth(360);
  SetClientHeight(96);
  // Made first, so the glyph, label and bar created after it are stacked above it.
  Image2 = new TImage(this);
  Image2->SetName(QStringLiteral("Image2"));
  Image2->SetAlign(alClient);
  Image2->SetPicture(Background(360, 96));
  // Hiding neither frees the window nor stops the work; the run goes on updating it until it
  // closes it.
  Image2->OnClick = [this](TObject*) { Hide(); };
  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetBounds(16, 22, 32, 32);
  Image1->SetTransparent(true);
  Image1->SetPicture(BookGlyph());
  Label1 = new TLabel(this, QStringLiteral("系统正在执行操作,请稍后......"));
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetBounds(58, 30, 290, 18);
  QPalette palette = Label1->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  Label1->setPalette(palette);
  pb = new TProgressBar(this);
  pb->SetName(QStringLiteral("pb"));
  pb->SetAlign(alBottom);
  pb->SetHeight(16);
}

TfrmDaoChu::~TfrmDaoChu() {
  if (frmDaoChu == this) frmDaoChu = nullptr;
}

}  // namespace shell
