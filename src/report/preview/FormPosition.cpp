#include "report/preview/FormPosition.h"

#include <QWidget>

#include "platform/base/UserSettings.h"
#include "report/DesignerSeam.h"

namespace report {

namespace {
platform::UserSettings Store(const QString& className) {
  return platform::UserSettings(DesignerSettingsKey() + "/Form/" + className);
}
}  // namespace

void SaveFormPosition(const QWidget& form, const QString& className) {
  platform::UserSettings s = Store(className);
  // A maximised window keeps the place it comes back to.
  const QRect r = form.isMaximized() ? form.normalGeometry() : form.geometry();
  s.WriteInteger("XPosition", r.x());
  s.WriteInteger("YPosition", r.y());
  s.WriteInteger("Width", r.width());
  s.WriteInteger("Height", r.height());
  s.WriteBool("Maximized", form.isMaximized());
}

void RestoreFormPosition(QWidget& form, const QString& className) {
  platform::UserSettings s = Store(className);
  const bool maximized = s.ReadBool("Maximized", true);
  const QRect now = form.geometry();
  const QRect r(s.ReadInteger("XPosition", now.x()), s.ReadInteger("YPosition", now.y()),
                std::max(100, s.ReadInteger("Width", now.width())), std::max(100, s.ReadInteger("Height", now.height())));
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
