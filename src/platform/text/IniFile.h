#pragma once
// An INI file read and written the way the rest of the program expects: every read reads the
// file and every write rewrites it at once, so several objects on one file (one per window)
// always see each other's changes. Writes keep every other section, key, comment and the order
// of lines. Section and key names ignore ASCII case; values are trimmed, and one pair of
// matching quotes around a value is dropped. The file is GBK with CR LF line ends. A missing
// file reads as empty and is created, with its folder, by the first write.
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace platform::text {

// A write that could not be saved; the file is left as it was.
class IniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TIniFile {
 public:
  // A relative name is taken below the program folder; "\" separates folders.
  explicit TIniFile(const QString& fileName);

  const QString& FileName() const { return fileName_; }

  // A present key gives its value, even an empty one; a missing key gives def.
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // A missing, empty or malformed number gives def; "0x"/"$" hexadecimal is accepted.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // Stored as an integer: non-zero is true.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  double ReadFloat(const QString& section, const QString& key, double def) const;

  // Line breaks in names and values are written as blanks so the file stays readable.
  // Throw IniFileError when the file cannot be written.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void WriteFloat(const QString& section, const QString& key, double value);

  // Key names of the section in file order.
  QStringList ReadSection(const QString& section) const;
  // Section names in file order.
  QStringList ReadSections() const;
  // A section counts as present when it holds at least one key.
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& key);

 private:
  QString fileName_;
};

}  // namespace platform::text
