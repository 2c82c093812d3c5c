#pragma once
// The base of the preview windows: a maximised form with a plain strip on top, a row of flat
// buttons that show their glyph over the caption, and the client panel holding the pages.
#include <QLayout>
#include <QStyle>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class TPreviewForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  platform::ui::TPanel* Panel1;  // picture strip with the buttons
  platform::ui::TImage* Image1;
  platform::ui::TPanel* Panel2 = nullptr;

 protected:
  // Names and sizes the form, then puts the strip Panel1 with its banner Image1 on it.
  TPreviewForm(const QString& name, const QString& caption);

  // The next button along the strip; a non-empty hint is shown.
  platform::ui::TSpeedButton* StripButton(const char* name, const char* caption, QStyle::StandardPixmap glyph,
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

 private:
  platform::ui::TPanel* MakePanel2(int margin);
  int x_ = 4;
};

}  // namespace shell
