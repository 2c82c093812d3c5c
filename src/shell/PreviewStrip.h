#pragma once
// The look the preview windows share: a maximised form with a plain strip on top, a row of flat
// buttons that show their glyph over the caption.
#include <QStyle>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class PreviewStrip {
 public:
  // Names and sizes `form`, then puts the strip Panel1 with its banner Image1 on it.
  PreviewStrip(platform::ui::TForm* form, const QString& name, const QString& caption);

  // The next button along the strip; a non-empty hint is shown.
  platform::ui::TSpeedButton* Button(const char* name, const char* caption, QStyle::StandardPixmap glyph,
                                     const char* hint = "");

  platform::ui::TPanel* Panel1;
  platform::ui::TImage* Image1;

 private:
  platform::ui::TForm* form_;
  int x_ = 4;
};

}  // namespace shell
