#include "shell/helpers/Isbn.h"

namespace shell::helpers {

QString IsbnTo13(const QString& isbn) {
  if (isbn.size() == 17) return QString(isbn).remove(u'-');
  if (isbn.size() != 13) return isbn;

  // Thirteen digits without hyphens are already an ISBN-13.
  if (!isbn.contains(u'-')) return isbn;

  // The old check character and the hyphen before it are the last two characters.
  QString digits = QStringLiteral("978");
  bool valid = true;
  for (QChar c : QStringView(isbn).left(11)) {
    if (c == u'-') continue;
    if (c < u'0' || c > u'9') valid = false;
    digits += c;
  }
  if (!valid || digits.size() != 12)
    throw IsbnError(QStringLiteral("“%1”不是有效的ISBN号").arg(isbn).toStdString());

  int odd = 0;
  int even = 0;
  for (int i = 0; i < 12; ++i) (i % 2 == 0 ? odd : even) += digits[i].unicode() - '0';
  const int check = (10 - (odd + 3 * even) % 10) % 10;
  return digits + QString::number(check);
}

}  // namespace shell::helpers
