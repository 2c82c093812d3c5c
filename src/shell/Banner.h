#pragma once
// The library's own name on the program's banner pictures, whose title area carries the
// program's name until a library names itself in 系统信息.
#include <QImage>
#include <QRect>
#include <QString>

namespace shell {

// The banner with its title area repainted from the background beside it and `name` written
// there in white, shrunk to fit. An empty name or the program's own name leaves it as it is.
QImage NameOnBanner(const QImage& banner, const QRect& titleArea, const QString& name, int pixelSize);

}  // namespace shell
