#pragma once
// The book classification tree: its editor, the editor's add/edit dialog, and the picker.
#include "catalogue/ClassTreeEditor.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace catalogue {

// Code and name of one book class.
class TfrmAddBookType : public TClassDialog {
  Q_OBJECT
 public:
  TfrmAddBookType();
  ~TfrmAddBookType() override;
};

// The tree editor "图书类型设置"; closing it rewrites excel/tree.txt.
class TfrmbookType : public TClassTreeEditor {
  Q_OBJECT
 public:
  explicit TfrmbookType(platform::db::Connection* connection);
  ~TfrmbookType() override;
};

// "选择图书类型": the caller reads Confirmed and TreeView1's selected node.
class Tfrmbooktypesl : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmbooktypesl(platform::db::Connection* connection);
  ~Tfrmbooktypesl() override;
  void FormShow() override;
  void Button1Click();
  void Button6Click();
  void Button2Click();

  bool Confirmed = false;
  platform::ui::TTreeView* TreeView1;
  platform::ui::TButton *Button1, *Button6, *Button2;

 private:
  platform::db::Connection* connection_;
};

extern TfrmAddBookType* frmAddBookType;
extern TfrmbookType* frmbookType;
extern Tfrmbooktypesl* frmbooktypesl;

}  // namespace catalogue
