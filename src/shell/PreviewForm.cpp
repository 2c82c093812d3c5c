#include "shell/PreviewForm.h"

#include <QVBoxLayout>
#include <algorithm>

namespace shell {

using namespace platform::ui;

TPreviewForm::TPreviewForm(const QString& name, const QString& caption) {
  SetName(name);
  SetCaption(caption);
  SetClientWidth(800);
  SetClientHeight(560);
  SetWindowState(wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(50);
  Panel1->SetBevelOuter(bvNone);
  // The banner picture carries the program's title: under the buttons it would show through
  // them, so the strip is a plain row and the picture stays off it.
  Image1 = new TImage(Panel1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetVisible(false);
}

TSpeedButton* TPreviewForm::StripButton(const char* name, const char* caption, QStyle::StandardPixmap glyph,
                                        const char* hint) {
  auto* b = new TSpeedButton(Panel1, QString::fromUtf8(caption));
  b->SetName(QString::fromUtf8(name));
  b->SetFlat(true);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->SetGlyph(style()->standardIcon(glyph));
  // As wide as the caption needs, so neighbouring captions never run into each other.
  const int width = std::max(52, b->sizeHint().width());
  b->SetBounds(x_, 2, width, 46);
  if (*hint) {
    b->SetHint(QString::fromUtf8(hint));
    b->SetShowHint(true);
  }
  x_ += width + 2;
  return b;
}

TPanel* TPreviewForm::MakePanel2(int margin) {
  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alClient);
  auto* layout = new QVBoxLayout(Panel2);
  layout->setContentsMargins(margin, margin, margin, margin);
  return Panel2;
}

}  // namespace shell
