#pragma once
// The grid's binary cell stream: small carrier objects, each in the component-stream layout
// ("TPF0", class name, empty object name, typed properties, two end bytes).
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>
#include <vector>

namespace stringgrid::cellstream {

// Writes one carrier object at a time.
class Writer {
 public:
  void Begin(const char* className);
  void Int(const char* name, qint64 value);
  void Str(const char* name, const QString& value);  // empty strings are not stored
  void Bool(const char* name, bool value);
  void Ident(const char* name, const QString& value);
  void Extended(const char* name, double value);
  void Binary(const char* name, const QByteArray& value);
  void List(const char* name, const QStringList& values);
  // A list of wide-string values (two bytes per UTF-16 unit).
  void WideList(const char* name, const QStringList& values);
  void Set(const char* name, const QStringList& elements);
  void End();
  const QByteArray& Bytes() const { return out_; }

 private:
  void Name(const char* name);
  void ShortString(const QByteArray& s);
  void StringValue(const QString& s);
  QByteArray out_;
};

// One carrier as read: its class and its properties by name (identifiers and set elements as
// strings, lists as string lists).
struct Object {
  QString className;
  QMap<QString, QVariant> props;
};

// Reads every carrier of a stream; throws std::runtime_error on a damaged or truncated one.
std::vector<Object> ReadAll(const QByteArray& bytes);

}  // namespace stringgrid::cellstream
