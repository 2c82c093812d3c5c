/*
 * Reads and writes one section of a shared INI file through QSettings. Each value passes through
 * as text under the key section/name, and the typed readers parse that text, falling back to the
 * caller's default.
 */
#include "platform/base/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/base/ProgramDir.h"

namespace platform {

// Backslashes become "/", the separator QSettings uses for nested groups, so "A\B" and "A/B" name
// the same section.
UserSettings::UserSettings(const QString& section)
    : section_(QString(section).replace('\\', '/')),
      store_(std::make_unique<QSettings>(FileName(), QSettings::IniFormat)) {}

UserSettings::~UserSettings() {
  // A moved-from object has no store and nothing to write.
  if (!store_) return;
  // The folder must exist before sync can create the file in it.
  QDir().mkpath(QFileInfo(FileName()).path());
  store_->sync();
}

UserSettings::UserSettings(UserSettings&&) noexcept = default;

QString UserSettings::FileName() { return ProgramPath(QStringLiteral("set_ini/registry.ini")); }

namespace {
QString Key(const QString& section, const QString& name) { return section + "/" + name; }
}  // namespace

QString UserSettings::ReadString(const QString& name, const QString& def) const {
  return store_->value(Key(section_, name), def).toString();
}

int UserSettings::ReadInteger(const QString& name, int def) const {
  bool ok = false;
  // " 12 " gives 12, while "12a" or a missing value fails the conversion and gives def.
  int v = ReadString(name, QString()).trimmed().toInt(&ok);
  return ok ? v : def;
}

bool UserSettings::ReadBool(const QString& name, bool def) const {
  QString v = ReadString(name, QString()).trimmed();
  if (v == QLatin1String("1")) return true;
  if (v == QLatin1String("0")) return false;
  return def;
}

bool UserSettings::HasValue(const QString& name) const {
  return store_->contains(Key(section_, name));
}

void UserSettings::WriteString(const QString& name, const QString& value) {
  store_->setValue(Key(section_, name), value);
}

}  // namespace platform
