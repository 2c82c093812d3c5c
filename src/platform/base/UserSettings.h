#pragma once
// The per-user preferences the Parts keep in the registry: one INI file under the program folder
// (set_ini/registry.ini), sections named as the registry keys ("Software/RadiRuzezu/.../Form/X").
// Values are text; booleans "1" and "0". The file is read when the object is made and written
// when it goes.
#include <QString>
#include <memory>

class QSettings;

namespace platform {

class UserSettings {
 public:
  explicit UserSettings(const QString& section);
  ~UserSettings();
  UserSettings(UserSettings&&) noexcept;
  QString ReadString(const QString& name, const QString& def) const;
  int ReadInteger(const QString& name, int def) const;  // a missing or malformed value gives def
  bool ReadBool(const QString& name, bool def) const;
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value) { WriteString(name, QString::number(value)); }
  void WriteBool(const QString& name, bool value) { WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0")); }
  bool HasValue(const QString& name) const;

  // The file every section lives in.
  static QString FileName();

 private:
  QString section_;
  std::unique_ptr<QSettings> store_;
};

}  // namespace platform
