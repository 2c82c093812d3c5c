#pragma once
// The look the preview windows share: a maximised form with a plain strip on top, a row of flat
// buttons that show their glyph over the caption.
#include <QLayout>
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

  // The client panel Panel2 under the strip, filled edge to edge, within `margin`, by a new
  // `View` named `viewName`.
  template <class View>
  View* Fill(const char* viewName, int margin) {
    auto* view = new View(MakePanel2(margin));
    view->setObjectName(QString::fromLatin1(viewName));
    Panel2->layout()->addWidget(view);
    return view;
  }

  platform::ui::TPanel* Panel1;
  platform::ui::TImage* Image1;
  platform::ui::TPanel* Panel2 = nullptr;

 private:
  platform::ui::TPanel* MakePanel2(int margin);
  platform::ui::TForm* form_;
  int x_ = 4;
};

}  // namespace shell
