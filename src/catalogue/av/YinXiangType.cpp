/*
 * Edits the type tree in a window that doubles as a picker, with a small modal dialog for a type's
 * code and name. FormShow rebuilds the tree from the table; adding, changing and deleting then
 * update both the table and the shown tree, so no reload follows. Closing writes the shown tree to
 * the cache file. The dialog is reached through its global pointer and hands back its result in
 * its two edits and its Confirmed flag.
 */
#include "catalogue/av/YinXiangType.h"

#include <QFile>

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"

namespace catalogue::av {

using namespace platform::ui;

TfrmAddYxType* frmAddYxType = nullptr;
TfrmYinXiangType* frmYinXiangType = nullptr;

// ---- TfrmAddYxType ----

TfrmAddYxType::TfrmAddYxType() {
  frmAddYxType = this;
  SetName(QStringLiteral("frmAddYxType"));
  SetCaption(QStringLiteral("添加修改音像制品类型"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(150);
  GroupBox1 = new TGroupBox(this, QStringLiteral("分类信息"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 310, 96);
  auto* l1 = new TLabel(GroupBox1, QStringLiteral("分类号："));
  l1->SetBounds(16, 28, 60, 18);
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(80, 24, 210, 24);
  auto* l2 = new TLabel(GroupBox1, QStringLiteral("分类名："));
  l2->SetBounds(16, 62, 60, 18);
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

TfrmAddYxType::~TfrmAddYxType() {
  if (frmAddYxType == this) frmAddYxType = nullptr;
}

void TfrmAddYxType::FormShow() {
  // The form is reused, so an earlier confirmation has to be dropped first; closing by the window
  // frame then counts as a cancel.
  Confirmed = false;
  Edit1->SetFocus();
}

void TfrmAddYxType::BitBtn1Click() {
  if (Edit1->Text().isEmpty() || Edit2->Text().isEmpty()) {
    MessageBox(QStringLiteral("分类号和分类名必须填写！"), QStringLiteral("提示"), MB_ICONEXCLAMATION);
    (Edit1->Text().isEmpty() ? Edit1 : Edit2)->SetFocus();
    return;
  }
  Confirmed = true;
  Close();
}

void TfrmAddYxType::BitBtn2Click() {
  Confirmed = false;
  Close();
}

// ---- TfrmYinXiangType ----

namespace {

// Runs the code/name dialog; true with trimmed, non-empty texts.
bool AskClass(const QString& caption, QString& code, QString& name) {
  // code and name go both ways: they prefill the dialog and are overwritten only after it was
  // confirmed, so a cancel leaves the caller's texts as they were.
  TfrmAddYxType* dialog = frmAddYxType;
  if (!dialog) return false;
  dialog->SetCaption(caption);
  dialog->Edit1->SetText(code);
  dialog->Edit2->SetText(name);
  dialog->ShowModal();
  if (!dialog->Confirmed) return false;
  code = dialog->Edit1->Text().trimmed();
  name = dialog->Edit2->Text().trimmed();
  // The dialog's own check does not trim, so texts of blanks alone get this far and come out
  // empty; the caller then treats them like a cancel.
  return !code.isEmpty() && !name.isEmpty();
}

QString Table() { return QString::fromUtf8(kAvTreeTable); }

}  // namespace

TfrmYinXiangType::TfrmYinXiangType(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmYinXiangType = this;
  SetName(QStringLiteral("frmYinXiangType"));
  SetCaption(QStringLiteral("音像制品、电子出版物分类"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(520);
  SetClientHeight(420);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  TreeView1 = new TTreeView(this);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  TreeView1->SetBounds(8, 8, 352, 404);
  TreeView1->OnDblClick = [this](TObject*) { Button1Click(); };
  int top = 20;
  // Each call puts its button 40 below the one before, so the order of the calls is the order on
  // screen: Button2 sits at 20, Button3 at 60, and Button1 comes last at 220.
  auto button = [&](const char* name, const QString& caption, std::function<void()> click) {
    auto* b = new TButton(this, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(370, top, 140, 30);
    // click is copied into the handler, because the parameter is gone once this lambda returns
    // while the button goes on using it.
    b->OnClick = [click](TObject*) { click(); };
    top += 40;
    return b;
  };
  Button2 = button("Button2", QStringLiteral("增加同级类别(&A)"), [this] { Button2Click(); });
  Button3 = button("Button3", QStringLiteral("增加下级类别(&N)"), [this] { Button3Click(); });
  Button4 = button("Button4", QStringLiteral("修改当前类别(&E)"), [this] { Button4Click(); });
  Button5 = button("Button5", QStringLiteral("删除当前类别(&D)"), [this] { Button5Click(); });
  Button6 = button("Button6", QStringLiteral("退出当前操作(&Q)"), [this] { Button6Click(); });
  Button1 = button("Button1", QStringLiteral("选中当前类型(&S)"), [this] { Button1Click(); });
}

TfrmYinXiangType::~TfrmYinXiangType() {
  if (frmYinXiangType == this) frmYinXiangType = nullptr;
}

void TfrmYinXiangType::FormShow() {
  // Only Button1Click sets this to true, so leaving by Button6 or the window frame tells a picking
  // caller that nothing was chosen.
  Confirmed = false;
  showtw();
}

void TfrmYinXiangType::showtw() { BuildTree(*ADOQuery1.GetConnection(), Table(), TreeView1, true); }

void TfrmYinXiangType::AddClass(int ID, TTreeNode* node) {
  catalogue::AddClass(*ADOQuery1.GetConnection(), Table(), ID, node, TreeView1, true);
}

void TfrmYinXiangType::AddDataToDB(TTreeNode* node, TTreeNode* parent) {
  InsertClassRow(ADOQuery1, Table(), node, parent);
}

// Adds a type below the selected node (child) or beside it. With nothing selected, parent is null
// in both cases.
void TfrmYinXiangType::AddNode(bool child, const QString& caption) {
  QString code, name;
  if (!AskClass(caption, code, name)) return;
  TTreeNode* selected = TreeView1->Selected();
  TTreeNode* parent = child ? selected : (selected ? selected->Parent() : nullptr);
  TTreeNode* node = TreeView1->AddChild(parent, ClassCaption(code, name));
  // A refused post leaves no node without a row.
  try {
    // The row is written from the node, so the node has to be in the tree before the insert.
    AddDataToDB(node, parent);
  } catch (...) {
    TreeView1->Delete(node);
    throw;
  }
  if (parent) parent->SetExpanded(true);
  TreeView1->SetSelected(node);
}

void TfrmYinXiangType::Button2Click() { AddNode(false, QStringLiteral("增加同级类型")); }

void TfrmYinXiangType::Button3Click() { AddNode(true, QStringLiteral("增加下级类型")); }

void TfrmYinXiangType::Button4Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  // The node's text is code and name joined by ClassCaption; it is split again here to prefill the
  // dialog.
  QString code = CaptionCode(node->Text()), name = CaptionName(node->Text());
  if (!AskClass(QStringLiteral("修改当前类型"), code, name)) return;
  // The row is changed before the node: if the update throws, the tree goes on showing the old
  // text.
  RenameClassRow(*ADOQuery1.GetConnection(), Table(), node->Data().toInt(), code, name);
  node->SetText(ClassCaption(code, name));
}

void TfrmYinXiangType::Button5Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  if (MessageDlg(QStringLiteral("是否确定删除当前类别？子类别也将随之删除！"), mtWarning,
                 mbYes | mbNo) != mrYes)
    return;
  // Every row below the node goes with it, all or none.
  DeleteClassRows(*ADOQuery1.GetConnection(), Table(), node);
  // Reached only once the rows are deleted; if that throws, the node and its children stay in
  // view.
  TreeView1->Delete(node);
}

void TfrmYinXiangType::Button1Click() {
  Confirmed = true;
  Close();
}

void TfrmYinXiangType::Button6Click() { Close(); }

void TfrmYinXiangType::FormClose(TCloseAction&) {
  // Written on closing whether a type was chosen, changed or neither.
  WriteTreeCache(TreeView1, QString::fromUtf8(kAvTreeCache));
}

}  // namespace catalogue::av
