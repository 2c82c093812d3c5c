#pragma once
// Window places kept between runs under the designer's settings key, "Form/" + the window's
// class name: left, top, width, height and whether it was maximised. The size is the window's
// without a skin's border, so that it reads the same with a skin or without one.
#include <QString>

class QWidget;

namespace report {

void SaveFormPosition(const QWidget& form, const QString& className);
// Nothing stored: the window keeps its place (and starts maximised).
void RestoreFormPosition(QWidget& form, const QString& className);

}  // namespace report
