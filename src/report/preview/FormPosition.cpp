#include "report/preview/FormPosition.h"

#include <QWidget>

#include "platform/base/UserSettings.h"
#include "platform/ui/Form.h"
#include "report/DesignerSeam.h"

namespace report {

namespace {
platform::UserSettings Store(const QString& className) {
  return platform::UserSettings(DesignerSettingsKey() + "/Form/" + className);
}

// The border a skin draws inside the window (none for a window the system frames). The size is
// kept without it: a skin puts it on when it takes the window, after the place is restored, and
// the window would grow by it each time it opens.
QMargins SkinBorder(const QWidget& form) {
  const auto* f = qobject_cast<const platform::ui::TForm*>(&form);
  return f && f->Frame() ? f->NonClient() : QMargins();
}
}  // namespace

void SaveFormPosition(const QWidget& form, const QString& className) {
  platform::UserSettings s = Store(className);
  // A maximised window keeps the place it comes back to.
  const QRect r = form.isMaximized() ? form.normalGeometry() : form.geometry();
  const QMargins border = SkinBorder(form);
  s.WriteInteger("XPosition", r.x());
  s.WriteInteger("YPosition", r.y());
  s.WriteInteger("Width", r.width() - border.left() - border.right());
  s.WriteInteger("Height", r.height() - border.top() - border.bottom());
  s.WriteBool("Maximized", form.isMaximized());
}

void RestoreFormPosition(QWidget& form, const QString& className) {
  platform::UserSettings s = Store(className);
  const bool maximized = s.ReadBool("Maximized", true);
  const QRect now = form.geometry();
  const QMargins border = SkinBorder(form);
  const QSize extra(border.left() + border.right(), border.top() + border.bottom());
  const QRect r(s.ReadInteger("XPosition", now.x()), s.ReadInteger("YPosition", now.y()),
                std::max(100, s.ReadInteger("Width", now.width() - extra.width())) + extra.width(),
                std::max(100, s.ReadInteger("Height", now.height() - extra.height())) + extra.height());
  if (!maximized) {
    form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
    form.setGeometry(r);
  } else if (!form.isMaximized()) {
    form.setGeometry(r);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
  }
  // A window already maximised keeps its size: a place given to it now would shrink its
  // contents while the window manager holds the frame maximised.
}

}  // namespace report
