#pragma once
// One class-tree editor for every classification table (books, audio-visual items): the tree
// window, its code/name dialog, and what differs between the trees described as data.
#include <optional>
#include <vector>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace catalogue {

// Code and name of one class.
class TClassDialog : public platform::ui::TForm {
  Q_OBJECT
 public:
  TClassDialog(const QString& name, const QString& caption);
  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();

  bool Confirmed = false;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TLabel *Label1, *Label2;
  platform::ui::TEdit* Edit1;  // 分类号
  platform::ui::TEdit* Edit2;  // 分类名
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
};

// What one tree's editor is: its names, its table and cache, its dialog, and its buttons from the
// top down (by number: 1 choose, 2 sibling, 3 child, 4 edit, 5 delete, 6 close).
struct ClassTreeKind {
  QString formName;
  QString caption;
  const char* table;
  const char* cache;
  TClassDialog* (*dialog)();
  std::vector<int> buttons;
};

// The tree editor; closing it rewrites the tree's cache file. With button 1 it is also a picker:
// the caller reads Confirmed and TreeView1's selected node.
class TClassTreeEditor : public platform::ui::TForm {
  Q_OBJECT
 public:
  TClassTreeEditor(platform::db::Connection* connection, ClassTreeKind kind);
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;

  void showtw();
  void AddClass(int ID, platform::ui::TTreeNode* node);
  void AddDataToDB(platform::ui::TTreeNode* node, platform::ui::TTreeNode* parent);
  void Button1Click();  // choose
  void Button2Click();  // sibling
  void Button3Click();  // child
  void Button4Click();  // edit
  void Button5Click();  // delete
  void Button6Click();  // close

  bool Confirmed = false;
  platform::ui::TTreeView* TreeView1;
  platform::ui::TButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr,
                        *Button4 = nullptr, *Button5 = nullptr, *Button6 = nullptr;
  platform::db::Query ADOQuery1;

 private:
  // The target of a class dialog: a new class, or the ID of the class renamed.
  static constexpr int kNewClass = 0;
  struct Refused {
    int target;
    QString code, name;
  };

  void AddNode(bool child, const QString& caption);
  bool AskClass(const QString& caption, int target, QString& code, QString& name);
  template <class Write>
  void WriteClass(int target, const QString& code, const QString& name, Write write);
  QString Table() const;

  ClassTreeKind kind_;
  std::optional<Refused> refused_;  // the texts of the last write the database refused
};

// The tree view of the editor and the picker windows.
platform::ui::TTreeView* ClassTreeView(platform::ui::TForm* form, int width, int height);
// A button of the column on the right of a tree window.
platform::ui::TButton* ColumnButton(platform::ui::TForm* form, const char* name, const QString& caption,
                                    int top);

}  // namespace catalogue
