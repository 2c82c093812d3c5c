/*
 * Sets up the audio-visual type tree editor and its code/name dialog on the shared class-tree
 * forms; the editor is handed a callback that reads the dialog's global pointer, not the dialog
 * itself.
 */
#include "catalogue/av/AvTypeTree.h"

namespace catalogue::av {

TfrmAddYxType* frmAddYxType = nullptr;
TfrmYinXiangType* frmYinXiangType = nullptr;

TfrmAddYxType::TfrmAddYxType()
    : TClassDialog(QStringLiteral("frmAddYxType"), QStringLiteral("添加修改音像制品类型")) {
  frmAddYxType = this;
}

TfrmAddYxType::~TfrmAddYxType() {
  if (frmAddYxType == this) frmAddYxType = nullptr;
}

TfrmYinXiangType::TfrmYinXiangType(platform::db::Connection* connection)
    : TClassTreeEditor(connection, {QStringLiteral("frmYinXiangType"), QStringLiteral("音像制品、电子出版物分类"),
                                    kAvTreeTable, kAvTreeCache, []() -> TClassDialog* { return frmAddYxType; },
                                    {2, 3, 4, 5, 6, 1}}) {
  frmYinXiangType = this;
}

TfrmYinXiangType::~TfrmYinXiangType() {
  // A newer instance's pointer survives the destruction of an older one.
  if (frmYinXiangType == this) frmYinXiangType = nullptr;
}

}  // namespace catalogue::av
