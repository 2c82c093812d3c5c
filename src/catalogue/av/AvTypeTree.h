#pragma once
// The audio-visual type tree 音像制品类型: its editor, which is also the type picker of the item
// form, and the editor's code/name dialog.
#include "catalogue/ClassTreeEditor.h"

namespace catalogue::av {

using catalogue::TClassDialog;
using catalogue::TClassTreeEditor;

inline const char* const kAvTreeTable = "音像制品类型";
inline const char* const kAvTreeCache = "excel/treeyx.txt";

class TfrmAddYxType : public TClassDialog {
  Q_OBJECT
 public:
  TfrmAddYxType();
  ~TfrmAddYxType() override;
};

// "音像制品、电子出版物分类"; closing it rewrites excel/treeyx.txt. As a picker the caller reads
// Confirmed and TreeView1's selected node.
class TfrmYinXiangType : public TClassTreeEditor {
  Q_OBJECT
 public:
  explicit TfrmYinXiangType(platform::db::Connection* connection);
  ~TfrmYinXiangType() override;
};

extern TfrmAddYxType* frmAddYxType;
extern TfrmYinXiangType* frmYinXiangType;

}  // namespace catalogue::av
