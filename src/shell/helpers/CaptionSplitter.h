#pragma once
// The caption splitter that list, tree and label windows hold as "Bast1".
#include <QObject>
#include <QStringList>

namespace shell::helpers {

enum TDBObject { pAccess, pMSSQL };

class TBast : public QObject {
  Q_OBJECT
 public:
  explicit TBast(QObject* owner = nullptr) : QObject(owner) {}
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }

  // Kept for the windows that set it; it changes nothing.
  TDBObject DBObject = pAccess;

  // Splits at every separator: "TP3*计算机" gives ("TP3", "计算机"); a separator at the end
  // gives a last empty item; an empty text gives no items.
  QStringList SplitBySeparator(const QString& text, QChar separator) const;
};

}  // namespace shell::helpers
