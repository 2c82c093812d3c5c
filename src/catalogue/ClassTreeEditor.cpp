/*
 * Provides the shared class tree editor, configured by a ClassTreeKind, and the small dialog that
 * asks for a code and a name. Showing the editor builds the tree from the table; an add or edit
 * then runs the dialog through AskClass, writes the row through WriteClass and brings the tree
 * into line. Changes reach the database at once, while the text cache is rewritten when the window
 * closes. If a write throws, the typed texts are kept in refused_ for the next dialog on the same
 * target.
 */
#include "catalogue/ClassTreeEditor.h"

#include "catalogue/ClassTree.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

using namespace platform::ui;

// ---- TClassDialog ----

TClassDialog::TClassDialog(const QString& name, const QString& caption) {
  SetName(name);
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(150);
  GroupBox1 = new TGroupBox(this, QStringLiteral("分类信息"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 310, 96);
  Label1 = new TLabel(GroupBox1, QStringLiteral("分类号："));
  Label1->SetBounds(16, 28, 60, 18);
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(80, 24, 210, 24);
  Label2 = new TLabel(GroupBox1, QStringLiteral("分类名："));
  Label2->SetBounds(16, 62, 60, 18);
  Edit2 = new TEdit(GroupBox1);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetBounds(80, 58, 210, 24);
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(130, 114, 86, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(228, 114, 86, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

// The dialog object is reused, so the answer of the last run must be cleared; closing it without a
// button then counts as a cancel.
void TClassDialog::FormShow() {
  Confirmed = false;
  Edit1->SetFocus();
}

// With a field missing the dialog stays open and the focus goes to the first gap: if both are
// blank, that is the code.
void TClassDialog::BitBtn1Click() {
  // Blanks alone are no code or name: the tree stores them trimmed.
  const bool noCode = Edit1->Text().trimmed().isEmpty();
  if (noCode || Edit2->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("分类号和分类名必须填写！"));
    (noCode ? Edit1 : Edit2)->SetFocus();
    return;
  }
  Confirmed = true;
  Close();
}

void TClassDialog::BitBtn2Click() {
  Confirmed = false;
  Close();
}

// ---- TClassTreeEditor ----

TButton* ColumnButton(TForm* form, const char* name, const QString& caption, int top) {
  auto* b = new TButton(form, caption);
  b->SetName(QString::fromLatin1(name));
  // Uses the client width, so the form must be sized before its buttons are made. At width 520 the
  // buttons start at 370, clear of a tree that begins at 8 and is 352 wide, ending at 360.
  b->SetBounds(form->ClientWidth() - 150, top, 140, 30);
  return b;
}

TTreeView* ClassTreeView(TForm* form, int width, int height) {
  auto* tree = new TTreeView(form);
  tree->SetName(QStringLiteral("TreeView1"));
  // Typing into a node would change the caption without touching its row, so captions change
  // through the dialog.
  tree->SetReadOnly(true);
  tree->setHeaderHidden(true);
  tree->SetBounds(8, 8, width, height);
  return tree;
}

TClassTreeEditor::TClassTreeEditor(platform::db::Connection* connection, ClassTreeKind kind)
    : ADOQuery1(connection), kind_(std::move(kind)) {
  SetName(kind_.formName);
  SetCaption(kind_.caption);
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(520);
  SetClientHeight(420);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  TreeView1 = ClassTreeView(this, 352, 404);
  struct Entry {
    TButton** button;
    const char* name;
    const char* caption;
    void (TClassTreeEditor::*click)();
  };
  const Entry entries[] = {
      {&Button1, "Button1", "选中当前类型(&S)", &TClassTreeEditor::Button1Click},
      {&Button2, "Button2", "增加同级类别(&A)", &TClassTreeEditor::Button2Click},
      {&Button3, "Button3", "增加下级类别(&N)", &TClassTreeEditor::Button3Click},
      {&Button4, "Button4", "修改当前类别(&E)", &TClassTreeEditor::Button4Click},
      {&Button5, "Button5", "删除当前类别(&D)", &TClassTreeEditor::Button5Click},
      {&Button6, "Button6", "退出当前操作(&Q)", &TClassTreeEditor::Button6Click},
  };
  int top = 20;
  // The numbers are button numbers from 1 to 6, hence the minus one, and their order is the order
  // on screen. The list 3, 2, 4, 5, 6 puts the buttons at 20, 60, 100, 140 and 180.
  for (int number : kind_.buttons) {
    const Entry& e = entries[number - 1];
    *e.button = ColumnButton(this, e.name, QString::fromUtf8(e.caption), top);
    (*e.button)->OnClick = [this, click = e.click](TObject*) { (this->*click)(); };
    top += 40;
  }
  // Double-click stands for Button1, so it is connected just where the kind includes that button.
  if (Button1) TreeView1->OnDblClick = [this](TObject*) { Button1Click(); };
}

QString TClassTreeEditor::Table() const { return QString::fromUtf8(kind_.table); }

void TClassTreeEditor::FormShow() {
  Confirmed = false;
  showtw();
}

// Reads the table, not the cache, since editing needs the row IDs and the cache file holds
// captions alone.
void TClassTreeEditor::showtw() { BuildTree(*ADOQuery1.GetConnection(), Table(), TreeView1, true); }

void TClassTreeEditor::AddClass(int ID, TTreeNode* node) {
  catalogue::AddClass(*ADOQuery1.GetConnection(), Table(), ID, node, TreeView1, true);
}

void TClassTreeEditor::AddDataToDB(TTreeNode* node, TTreeNode* parent) {
  InsertClassRow(ADOQuery1, Table(), node, parent);
}

// Runs the code/name dialog with a caption and preset texts; true with trimmed, non-empty texts.
// The texts of a write the database refused for the same target come back instead of the preset.
bool TClassTreeEditor::AskClass(const QString& caption, int target, QString& code, QString& name) {
  // Looked up on each call, because the dialog may be created after the editor; without one the
  // command quietly ends.
  TClassDialog* dialog = kind_.dialog();
  if (!dialog) return false;
  if (refused_ && refused_->target == target) {
    code = refused_->code;
    name = refused_->name;
  }
  // Cleared whether or not the target matched, so kept texts are offered once at most. Texts
  // refused for class 7 are lost if the dialog next opens for class 9.
  refused_.reset();
  dialog->SetCaption(caption);
  dialog->Edit1->SetText(code);
  dialog->Edit2->SetText(name);
  dialog->ShowModal();
  if (!dialog->Confirmed) return false;
  code = dialog->Edit1->Text().trimmed();
  name = dialog->Edit2->Text().trimmed();
  return !code.isEmpty() && !name.isEmpty();
}

// Passes the exception on after storing the texts, so the caller's remaining steps are skipped: in
// Button4Click the node keeps its old caption when the rename fails.
template <class Write>
void TClassTreeEditor::WriteClass(int target, const QString& code, const QString& name, Write write) {
  try {
    write();
  } catch (...) {
    // What was typed waits for the next try of the same dialog.
    refused_ = Refused{target, code, name};
    throw;
  }
}

// A null parent gives a top-level class. That happens for a sibling of a top-level node, and also
// when nothing is selected, even if a child was asked for.
void TClassTreeEditor::AddNode(bool child, const QString& caption) {
  QString code, name;
  if (!AskClass(caption, kNewClass, code, name)) return;
  TTreeNode* selected = TreeView1->Selected();
  TTreeNode* parent = child ? selected : (selected ? selected->Parent() : nullptr);
  // The row first: a refused post leaves no node without a row.
  TTreeNode* node = TreeView1->AddChild(parent, ClassCaption(code, name));
  // The node has to exist before its row, as InsertClassRow takes code and name from its caption
  // and stores the new ID in it. If the insert throws, the inner handler removes the node and the
  // outer one in WriteClass keeps the texts; both rethrow.
  WriteClass(kNewClass, code, name, [&] {
    try {
      AddDataToDB(node, parent);
    } catch (...) {
      TreeView1->Delete(node);
      throw;
    }
  });
  if (parent) parent->SetExpanded(true);
  TreeView1->SetSelected(node);
}

void TClassTreeEditor::Button1Click() {
  Confirmed = true;
  Close();
}

void TClassTreeEditor::Button2Click() { AddNode(false, QStringLiteral("增加同级类型")); }

void TClassTreeEditor::Button3Click() { AddNode(true, QStringLiteral("增加下级类型")); }

void TClassTreeEditor::Button4Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  // The ID doubles as the target for refused texts, so a failed rename is offered again for this
  // class and not for another.
  const int id = node->Data().toInt();
  QString code = CaptionCode(node->Text()), name = CaptionName(node->Text());
  if (!AskClass(QStringLiteral("修改当前类型"), id, code, name)) return;
  WriteClass(id, code, name, [&] { RenameClassRow(*ADOQuery1.GetConnection(), Table(), id, code, name); });
  // Runs after the write has succeeded, so the tree does not show a name the table lacks.
  node->SetText(ClassCaption(code, name));
}

void TClassTreeEditor::Button5Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  if (MessageDlg(QStringLiteral("是否确定删除当前类别？子类别也将随之删除！"), mtWarning,
                 mbYes | mbNo) != mrYes)
    return;
  // Every row below the node goes with it, all or none.
  DeleteClassRows(*ADOQuery1.GetConnection(), Table(), node);
  // Comes last because DeleteClassRows needs the subtree to find its IDs; if that call throws, the
  // tree keeps showing the rows that are still there.
  TreeView1->Delete(node);
}

void TClassTreeEditor::Button6Click() { Close(); }

// Runs on closing whether or not something was changed. Windows that load the cache see edits from
// here on, not at the moment the table changes.
void TClassTreeEditor::FormClose(TCloseAction&) {
  WriteTreeCache(TreeView1, QString::fromUtf8(kind_.cache));
}

}  // namespace catalogue
