/*
 * Takes a picture picked in a file dialog, decodes it to prove it readable, and stores a copy by
 * its bare file name; cancelling, a bad picture and a failed save all return a result with an
 * empty name.
 */
#include "catalogue/CoverFile.h"

#include <QFileInfo>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

using namespace platform::ui;

CoverFile ChooseCoverFile() {
  const QString folder = platform::ProgramPath(QStringLiteral("bookpic"));
  const QString file = OpenFileDialog(
      QStringLiteral("选择图片"), QStringLiteral("图片文件(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png"), folder);
  if (file.isEmpty()) return {};
  const QImage picture(file);
  if (picture.isNull()) {
    Warn(QStringLiteral("图片格式不对！"));
    return {};
  }
  const QString name = QFileInfo(file).fileName();
  // D:/x/a.jpg becomes bookpic/a.jpg, replacing a file of that name.
  const QString target = folder + "/" + name;
  // The chosen file itself may already be the copy.
  if (QFileInfo(file).absoluteFilePath() != QFileInfo(target).absoluteFilePath() && !picture.save(target)) {
    Warn("图片保存失败：" + target);
    return {};
  }
  return {name, picture};
}

}  // namespace catalogue
