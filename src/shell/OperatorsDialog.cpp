/*
 * Edits the rows of the 管理员 table, with the grid, the edits and the check boxes all bound to one
 * data source, so they show the same current row. FormShow loads the table and leaves the inputs
 * locked. Adding or changing an operator puts the query into insert or edit state and unlocks them
 * through SetEditing; a successful save or a cancel locks them again. Saving checks the name and
 * password first and hashes a newly typed password just before the row is posted.
 */
#include "shell/OperatorsDialog.h"

#include "grid/DBGridGx.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/helpers/Passwords.h"

namespace shell {

using namespace platform::ui;
using platform::db::DataSetState;

// The destructor resets this when it points to the form being destroyed, so it does not outlive
// that form.
TfrmSetMan* frmSetMan = nullptr;

namespace {

// Check box captions; the column has the same name except 充扣押金 (读者续费).
const char* const kCaptions[25] = {
    "系统设置", "书籍借还", "书籍管理", "系统查询", "统计分析", "报表打印", "读者管理",
    "期刊管理", "资料管理", "期刊借还", "资料借还", "添加图书", "添加期刊", "添加读者",
    "充扣押金", "读者退卡", "读者挂失", "读者注销", "书籍注销", "期刊注销", "丢失罚款",
    "旧数据清理", "短信发送", "短信设置", "短信充值"};

}  // namespace

// Built on the first call and shared afterwards. The constructor pairs entry i with caption i, so
// a right inserted before the fifteenth caption would also shift index 14, the one entry whose
// column and caption differ.
const QStringList& TfrmSetMan::RightColumns() {
  static const QStringList columns = [] {
    QStringList list;
    for (const char* caption : kCaptions) list << QString::fromUtf8(caption);
    list[14] = QStringLiteral("读者续费");
    return list;
  }();
  return columns;
}

// Only builds and binds the controls; no row is read until FormShow. The query gets a null
// connection when the data module does not exist yet.
TfrmSetMan::TfrmSetMan() : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr) {
  SetName(QStringLiteral("frmSetMan"));
  SetCaption(QStringLiteral("管理员设置"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(620);
  SetClientHeight(356);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  GroupBox1 = new TGroupBox(this, QStringLiteral("管理员"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(170, 6, 440, 62);
  auto* userLabel = new TLabel(GroupBox1, QStringLiteral("用户名："));
  userLabel->SetBounds(12, 28, 56, 18);
  DBEdit1 = new TDBEdit(GroupBox1);
  DBEdit1->SetDataSource(&DataSource1);
  DBEdit1->SetDataField(QStringLiteral("用户名"));
  DBEdit1->SetName(QStringLiteral("DBEdit1"));
  DBEdit1->SetBounds(68, 24, 140, 24);
  auto* passwordLabel = new TLabel(GroupBox1, QStringLiteral("密码："));
  passwordLabel->SetBounds(226, 28, 44, 18);
  DBEdit2 = new TDBEdit(GroupBox1);
  DBEdit2->SetDataSource(&DataSource1);
  DBEdit2->SetDataField(QStringLiteral("密码"));
  DBEdit2->SetName(QStringLiteral("DBEdit2"));
  DBEdit2->SetPasswordChar(u'*');
  DBEdit2->SetBounds(270, 24, 150, 24);

  GroupBox2 = new TGroupBox(this, QStringLiteral("权限"));
  GroupBox2->SetName(QStringLiteral("GroupBox2"));
  GroupBox2->SetBounds(170, 72, 440, 200);
  for (int i = 0; i < 25; ++i) {
    auto* box = new TDBCheckBox(GroupBox2, QString::fromUtf8(kCaptions[i]));
    box->SetDataSource(&DataSource1);
    box->SetDataField(RightColumns()[i]);
    box->SetName(QStringLiteral("DBCheckBox%1").arg(i + 1));
    // Four boxes to a row: i = 14 lands in column 2, row 3, at x = 12 + 2 * 106 = 224 and y = 24 +
    // 3 * 24 = 96. The last one, i = 24, ends at y = 188, inside the box's height of 200.
    box->SetBounds(12 + (i % 4) * 106, 24 + (i / 4) * 24, 104, 20);
    DBCheckBoxes << box;
  }

  const struct {
    TButton** button;
    const char* name;
    const char* caption;
    void (TfrmSetMan::*handler)();
  } buttons[] = {
      {&Button2, "Button2", "增加管理员(&A)", &TfrmSetMan::Button2Click},
      {&Button4, "Button4", "修改管理员(&E)", &TfrmSetMan::Button4Click},
      {&Button5, "Button5", "删除管理员(&D)", &TfrmSetMan::Button5Click},
      {&Button1, "Button1", "保存管理员(&B)", &TfrmSetMan::Button1Click},
      {&Button3, "Button3", "取消管理员(&Q)", &TfrmSetMan::Button3Click},
      {&Button6, "Button6", "退出当前操作(&Q)", nullptr},
  };
  // Two rows of three, wide enough for the captions in the default font.
  int index = 0;
  for (const auto& b : buttons) {
    auto* button = new TButton(this, QString::fromUtf8(b.caption));
    button->SetName(QString::fromUtf8(b.name));
    // The fifth button (index 4) sits at x = 170 + 148 = 318 and y = 280 + 34 = 314.
    button->SetBounds(170 + (index % 3) * 148, 280 + (index / 3) * 34, 144, 30);
    ++index;
    // The click comes long after the local table is gone, so the lambda keeps its own copy of the
    // member pointer. A null one means the button just closes the form.
    auto handler = b.handler;
    button->OnClick = [this, handler](TObject*) {
      if (handler)
        (this->*handler)();
      else
        Close();
    };
    *b.button = button;
  }
  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetBounds(8, 10, 154, 338);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect);
  DBGridGx1->Columns()->Add()->SetFieldName(QStringLiteral("用户名"));
  DBGridGx1->SetDataSource(&DataSource1);
}

TfrmSetMan::~TfrmSetMan() {
  if (frmSetMan == this) frmSetMan = nullptr;
}

// Closing before the select makes a repeated showing read the table afresh.
void TfrmSetMan::FormShow() {
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [管理员]"));
  ADOQuery1.Open();
  SetEditing(false);
}

// Splits the buttons into two groups that are never enabled together: save and cancel while a row
// is open, add, change and delete otherwise. Focus moves last because a disabled edit cannot take
// it.
void TfrmSetMan::SetEditing(bool editing) {
  DBEdit1->SetEnabled(editing);
  DBEdit2->SetEnabled(editing);
  for (TDBCheckBox* box : DBCheckBoxes) box->SetEnabled(editing);
  Button1->SetEnabled(editing);
  Button3->SetEnabled(editing);
  Button2->SetEnabled(!editing);
  Button4->SetEnabled(!editing);
  Button5->SetEnabled(!editing);
  if (editing) DBEdit1->SetFocus();
}

void TfrmSetMan::Button2Click() {
  ADOQuery1.Append();
  // A new operator starts without any right.
  for (platform::db::Field* field : ADOQuery1.Fields()) {
    const QString name = field->FieldName();
    // Any column other than these three is taken for a right and set to false. A column of another
    // kind added to the table has to be excluded here as well.
    if (name == QStringLiteral("用户名") || name == QStringLiteral("密码") ||
        name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
      continue;
    field->SetAsBoolean(false);
  }
  SetEditing(true);
}

void TfrmSetMan::Button4Click() {
  // With no rows there is nothing to put into edit state, so the inputs stay locked.
  if (ADOQuery1.IsEmpty()) return;
  ADOQuery1.Edit();
  SetEditing(true);
}

void TfrmSetMan::Button1Click() {
  // Post needs a row that was opened by Append or Edit; in any other state there is nothing to
  // save.
  if (ADOQuery1.State() != DataSetState::Edit && ADOQuery1.State() != DataSetState::Insert)
    return;
  ADOQuery1.UpdateRecord();  // what the edits and boxes hold goes to the row
  const QString user = ADOQuery1.FieldByName("用户名")->AsString();
  if (user.isEmpty()) {
    Warn(QStringLiteral("请输入用户名！"), DBEdit1);
    return;
  }
  // Tested on the text as entered, before the hashing below, because the hash of an empty text
  // would no longer look empty. Both refusals leave the row open, so the user can correct it and
  // save again.
  if (ADOQuery1.FieldByName("密码")->AsString().isEmpty()) {
    Warn(QStringLiteral("请输入密码！"), DBEdit2);
    return;
  }
  // Login finds an operator by name: two rows of one name would share one login.
  platform::db::Query same(&dm->ADOConnection1);
  same.SetSQL(QStringLiteral("select [ID] from [管理员] where [用户名]=?"));
  same.SetParams({user});
  same.Open();
  const QVariant id = ADOQuery1.FieldByName("ID")->Value();
  for (same.First(); !same.Eof(); same.Next()) {
    // For a new row any match is a duplicate. For an edited row the query also finds the row
    // itself: editing ID 3 under its old name finds 3 and passes, while a match with ID 5 is
    // refused.
    if (ADOQuery1.State() == DataSetState::Insert || same.Fields().front()->Value() != id) {
      MessageBox(QStringLiteral("用户名已存在，请输入其他用户名！"), QStringLiteral("提示"),
                 MB_ICONEXCLAMATION);
      DBEdit1->SetFocus();
      return;
    }
  }
  // A password typed here is stored as its hash; an unchanged one already is one.
  platform::db::Field* password = ADOQuery1.FieldByName("密码");
  if (!helpers::IsPasswordHash(password->AsString()))
    password->SetAsString(helpers::HashPassword(password->AsString()));
  ADOQuery1.Post();
  Inform(QStringLiteral("保存成功！"));
  SetEditing(false);
}

// Drops what was typed since the row was opened; a row still being added disappears.
void TfrmSetMan::Button3Click() {
  ADOQuery1.Cancel();
  SetEditing(false);
}

void TfrmSetMan::Button5Click() {
  // The same test turns away an empty table, where the count is 0.
  if (ADOQuery1.RecordCount() <= 1) return;  // the last operator stays
  if (MessageDlg(QStringLiteral("是否确定删除当前管理员？"), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  ADOQuery1.Delete();
}

}  // namespace shell
