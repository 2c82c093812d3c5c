#pragma once
// Small helpers the designer's dialogs share: named controls and the OK/Cancel pair.
#include <QListWidget>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/designer/DesignerTexts.h"

namespace report::designer {

template <class T, class... Args>
T* Named(const char* name, QWidget* parent, int l, int t, int w, int h, Args&&... args) {
  auto* c = new T(parent, std::forward<Args>(args)...);
  c->setObjectName(QString::fromLatin1(name));
  c->setGeometry(l, t, w, h);
  return c;
}

// OK (modal result 1) and Cancel (2) at the bottom right of a client of that size.
inline void OkCancel(platform::ui::TForm& form, int clientWidth, int top, platform::ui::TBitBtn** ok,
                     platform::ui::TBitBtn** cancel, const char* okName = "Button1", const char* cancelName = "Button2") {
  using namespace platform::ui;
  *ok = Named<TBitBtn>(okName, form.Client(), clientWidth - 166, top, 75, 25);
  (*ok)->SetKind(bkOK);
  (*ok)->SetCaption(Lang(55000, "确认"));
  *cancel = Named<TBitBtn>(cancelName, form.Client(), clientWidth - 83, top, 75, 25);
  (*cancel)->SetKind(bkCancel);
  (*cancel)->SetCaption(Lang(55001, "取消"));
}

// A paint box: its painting is the window's own handler.
class TPaintBox : public QWidget {
 public:
  TPaintBox(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    paint_(p);
  }

 private:
  std::function<void(QPainter&)> paint_;
};

inline QString CurrentText(const QListWidget* list) {
  return list->currentItem() ? list->currentItem()->text() : QString();
}

}  // namespace report::designer
