/*
 * Turns a form it is given into a preview window: the constructor sizes it and lays a banner strip
 * across the top, and buttons are then added from left to right. The next free position is kept
 * between calls, so the order of the calls is the order on screen.
 */
#include "shell/PreviewStrip.h"

#include "platform/base/ProgramDir.h"

namespace shell {

using namespace platform::ui;

PreviewStrip::PreviewStrip(TForm* form, const QString& name, const QString& caption) : form_(form) {
  form->SetName(name);
  form->SetCaption(caption);
  form->SetClientWidth(800);
  form->SetClientHeight(560);
  form->SetWindowState(wsMaximized);

  Panel1 = new TPanel(form);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(50);
  Image1 = new TImage(Panel1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alClient);
  // The picture fills the strip at any window width.
  Image1->SetStretch(true);
  Image1->LoadFromFile(platform::ProgramPath(QStringLiteral("photo/banner.jpg")));
}

TSpeedButton* PreviewStrip::Button(const char* name, const char* caption, QStyle::StandardPixmap glyph,
                                   const char* hint) {
  auto* b = new TSpeedButton(Panel1, QString::fromUtf8(caption));
  b->SetName(QString::fromUtf8(name));
  b->SetFlat(true);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->SetGlyph(form_->style()->standardIcon(glyph));
  // With x_ starting at 4 and growing by 54, buttons stand at 4, 58 and 112, leaving 2 between
  // them.
  b->SetBounds(x_, 2, 52, 46);
  if (*hint) {
    b->SetHint(QString::fromUtf8(hint));
    b->SetShowHint(true);
  }
  x_ += 54;
  return b;
}

}  // namespace shell
