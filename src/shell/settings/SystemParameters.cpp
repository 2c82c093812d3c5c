/*
 * Edits the system parameters, which live in three places: the one row of 参数设置, the ini file and
 * the fields of dm that the running program uses. FormShow fills the controls from them with
 * loading_ set, so the change handlers stay quiet. BitBtn1Click checks the input, posts the row,
 * and only then updates the ini file and dm. The card reader choices and the open-at-start box are
 * different: their handlers store them at once, without the save button.
 */
#include "shell/settings/SystemParameters.h"

#include "platform/base/ProgramDir.h"
#include "platform/db/Failure.h"
#include "platform/devices/CardSettings.h"
#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/WholeNumber.h"

namespace shell::settings {

using namespace platform::ui;
using platform::db::DbError;

TfrmsysSet* frmsysSet = nullptr;

namespace {

// The kind boxes in the order their columns join the list.
struct KindBox {
  const char* caption;
  // Differs from the caption in one case: the box "ISBN" stands for the column 标准ISBN.
  const char* column;
};
// CheckBox1 to CheckBox4 are matched to these entries by position in the constructor, FormShow and
// Button1Click, so the order must agree in all of them.
constexpr KindBox kKindBoxes[] = {
    {"书籍名称", "书籍名称"}, {"出版社名", "出版社名"}, {"作者信息", "作者信息"}, {"ISBN", "标准ISBN"}};

// A card is valid for at most as many years as the arrows reach.
constexpr qint64 kMostCardYears = 100;

}  // namespace

// Turns a comma list into plain column names, or nothing if one part is no column of 书籍资料.
// "[书籍名称], 标准ISBN" becomes "书籍名称,标准ISBN"; a trailing comma leaves an empty part and fails the
// whole list.
std::optional<QString> CheckKindFields(platform::db::Connection& connection, const QString& text) {
  platform::db::Query probe(&connection);
  // The false condition fetches no rows; the open query still knows its columns, which is what the
  // lookup needs.
  probe.SetSQL(QStringLiteral("select * from [书籍资料] where 1=0"));
  probe.Open();
  QStringList names;
  for (QString name : text.split(u',')) {
    name = name.trimmed();
    // Brackets come off only as a pair, so a name with just one of them is looked up as it stands
    // and normally fails.
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2).trimmed();
    const platform::db::Field* field = name.isEmpty() ? nullptr : probe.FindField(name);
    if (!field) return std::nullopt;
    // Takes the name from the table's own field, not the typed text, since the result ends up in
    // SQL.
    names << field->FieldName();
  }
  return names.join(u',');
}

// Builds the controls and their handlers; the values come later in FormShow. The local helpers set
// name and bounds so that each control needs one line.
TfrmsysSet::TfrmsysSet() : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr) {
  SetName(QStringLiteral("frmsysSet"));
  SetCaption(QStringLiteral("系统参数设置"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(620);
  SetClientHeight(540);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  auto group = [this](const char* name, const QString& caption, QRect at) {
    auto* g = new TGroupBox(this, caption);
    g->SetName(QString::fromLatin1(name));
    g->SetBounds(at.x(), at.y(), at.width(), at.height());
    return g;
  };
  auto radio = [](QWidget* parent, const char* name, const QString& caption, QRect at) {
    auto* r = new TRadioButton(parent, caption);
    r->SetName(QString::fromLatin1(name));
    r->SetBounds(at.x(), at.y(), at.width(), at.height());
    return r;
  };
  auto check = [](QWidget* parent, const char* name, const QString& caption, QRect at) {
    auto* c = new TCheckBox(parent, caption);
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(at.x(), at.y(), at.width(), at.height());
    return c;
  };
  auto label = [](QWidget* parent, const char* name, const QString& caption, QRect at) {
    auto* l = new TLabel(parent, caption);
    l->SetName(QString::fromLatin1(name));
    l->SetBounds(at.x(), at.y(), at.width(), at.height());
    return l;
  };
  auto edit = [](QWidget* parent, const char* name, QRect at) {
    auto* e = new TEdit(parent);
    e->SetName(QString::fromLatin1(name));
    e->SetBounds(at.x(), at.y(), at.width(), at.height());
    return e;
  };

  // Left column.
  GroupBox1 = group("GroupBox1", QStringLiteral("还书方式设置："), {10, 8, 300, 74});
  RadioButton3 = radio(GroupBox1, "RadioButton3", QStringLiteral("还书时扫描借书卡后显示出所有已借图书"),
                       {10, 22, 284, 20});
  RadioButton4 = radio(GroupBox1, "RadioButton4", QStringLiteral("先扫借书卡，在扫书籍条码"),
                       {10, 46, 284, 20});
  // A starting choice until FormShow applies the stored one.
  RadioButton3->SetChecked(true);

  GroupBox2 = group("GroupBox2", QStringLiteral("编号条码与馆藏数量对应关系"), {10, 88, 300, 112});
  RadioButton1 = radio(GroupBox2, "RadioButton1", QStringLiteral("一对一"), {10, 22, 100, 20});
  RadioButton2 = radio(GroupBox2, "RadioButton2", QStringLiteral("一对多"), {150, 22, 100, 20});
  RadioButton1->SetChecked(true);
  Label6 = label(GroupBox2, "Label6", QStringLiteral("一对一：表示一个编号或条码只对应一本书或期刊"),
                 {10, 48, 284, 28});
  Label6->SetWordWrap(true);
  Label7 = label(GroupBox2, "Label7", QStringLiteral("一对多：表示一个编号或条码可对应多本书或期刊"),
                 {10, 78, 284, 28});
  Label7->SetWordWrap(true);

  GroupBox3 = group("GroupBox3", QStringLiteral("书籍种类条件设置"), {10, 206, 300, 88});
  // Addresses of the members, so the loop can both create the boxes and assign them.
  TCheckBox** kindBoxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4};
  // Five edges for four boxes: each width is the next edge minus its own, 84 - 8 = 76 for the
  // first and 292 - 236 = 56 for the last.
  const int boxLeft[] = {8, 84, 160, 236, 292};  // the last box's caption is short
  for (int i = 0; i < 4; ++i) {
    const QByteArray name = "CheckBox" + QByteArray::number(i + 1);
    *kindBoxes[i] = check(GroupBox3, name.constData(), QString::fromUtf8(kKindBoxes[i].caption),
                          {boxLeft[i], 24, boxLeft[i + 1] - boxLeft[i], 20});
    (*kindBoxes[i])->OnClick = [this](TObject*) { Button1Click(); };
  }
  Edit5 = edit(GroupBox3, "Edit5", {8, 52, 284, 24});
  Button1 = new TButton(GroupBox3, QStringLiteral("生成"));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetBounds(230, 52, 60, 24);
  // Never shown by this code; the kind boxes call its handler directly when clicked.
  Button1->SetVisible(false);
  Button1->OnClick = [this](TObject*) { Button1Click(); };

  GroupBox4 = group("GroupBox4", QStringLiteral("基本设置"), {10, 300, 300, 120});
  Label1 = label(GroupBox4, "Label1", QStringLiteral("书籍、期刊每页显示记录数量："), {10, 26, 190, 18});
  Edit4 = edit(GroupBox4, "Edit4", {204, 22, 86, 24});
  Label2 = label(GroupBox4, "Label2", QStringLiteral("软件启动时显示到期超期记录："), {10, 56, 190, 18});
  ComboBox1 = new TComboBox(GroupBox4);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetBounds(204, 52, 86, 24);
  ComboBox1->SetItems({QStringLiteral("是"), QStringLiteral("否")});
  Label3 = label(GroupBox4, "Label3", QStringLiteral("读者证有效期："), {10, 86, 190, 18});
  Edit1 = edit(GroupBox4, "Edit1", {204, 82, 50, 24});
  UpDown1 = new TUpDown(GroupBox4);
  UpDown1->SetName(QStringLiteral("UpDown1"));
  UpDown1->SetBounds(254, 82, 16, 24);
  UpDown1->SetAssociate(Edit1);
  // The same upper bound as kMostCardYears, which the save applies to typed values.
  UpDown1->SetRange(0, 100);
  Label4 = label(GroupBox4, "Label4", QStringLiteral("年"), {274, 86, 18, 18});
  // The fine rates are kept on the form only to be written back as they were.
  Edit2 = edit(this, "Edit2", {0, 0, 10, 10});
  Edit2->SetVisible(false);
  Edit3 = edit(this, "Edit3", {0, 0, 10, 10});
  Edit3->SetVisible(false);

  // Right column.
  GroupBox6 = group("GroupBox6", QStringLiteral("封面搜索设置"), {320, 8, 290, 74});
  CheckBox6 = check(GroupBox6, "CheckBox6", QStringLiteral("通过ISBN号搜索书籍同时搜封面"),
                    {10, 22, 270, 20});
  RadioButton5 = radio(GroupBox6, "RadioButton5", QStringLiteral("封面搜索1"), {10, 46, 110, 20});
  RadioButton6 = radio(GroupBox6, "RadioButton6", QStringLiteral("封面搜索2"), {140, 46, 110, 20});
  RadioButton5->SetChecked(true);

  GroupBox5 = group("GroupBox5", QStringLiteral("退出软件时自动备份路径设置"), {320, 88, 290, 240});
  DriveComboBox1 = new TComboBox(GroupBox5);
  DriveComboBox1->SetName(QStringLiteral("DriveComboBox1"));
  DriveComboBox1->SetStyle(csDropDownList);
  DriveComboBox1->SetItems({QStringLiteral("/")});
  DriveComboBox1->SetItemIndex(0);
  DriveComboBox1->SetBounds(10, 22, 270, 24);
  DirectoryListBox1 = new TDirectoryListBox(GroupBox5);
  DirectoryListBox1->SetName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->SetBounds(10, 50, 270, 150);
  // One-way link: picking a folder fills Edit6, while a path typed into Edit6 does not move the
  // list. The save reads Edit6.
  DirectoryListBox1->OnDirChange = [this](TObject*) { DirectoryListBox1Change(); };
  Edit6 = edit(GroupBox5, "Edit6", {10, 206, 270, 24});

  GroupBox7 = group("GroupBox7", QStringLiteral("其他设置"), {320, 334, 290, 146});
  CheckBox7 = check(GroupBox7, "CheckBox7", QStringLiteral("重复借阅时提醒"), {10, 24, 270, 20});
  CheckBox5 = check(GroupBox7, "CheckBox5", QStringLiteral("启动软件时打开读写卡器"), {10, 52, 270, 20});
  CheckBox5->OnClick = [this](TObject*) { CheckBox5Click(); };
  // The card readers in use: the device, the simulated one, or none.
  auto devices = [&](const char* name, const char* labelName, const QString& caption, int top) {
    label(GroupBox7, labelName, caption, {10, top + 4, 110, 18});
    auto* box = new TComboBox(GroupBox7);
    box->SetName(QString::fromLatin1(name));
    box->SetStyle(csDropDownList);
    box->SetItems({QStringLiteral("读卡设备"), QStringLiteral("模拟读卡器"), QStringLiteral("不用")});
    box->SetBounds(124, top, 156, 24);
    // Both combo boxes share this handler, which stores both choices whichever one changed.
    box->OnChange = [this](TObject*) { CardDevicesChange(); };
    return box;
  };
  ComboBox2 = devices("ComboBox2", "Label8", QStringLiteral("IC卡读卡器："), 80);
  ComboBox3 = devices("ComboBox3", "Label9", QStringLiteral("身份证读卡器："), 110);

  BitBtn1 = new TBitBtn(this, QStringLiteral("保存(&E)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(412, 496, 94, 30);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetBounds(516, 496, 94, 30);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

TfrmsysSet::~TfrmsysSet() {
  if (frmsysSet == this) frmsysSet = nullptr;
}

// The methods that use ini_ test it first, so they skip the ini file if this has not run.
void TfrmsysSet::FormCreate() {
  ini_ = std::make_unique<platform::text::TIniFile>(
      platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")));
}

void TfrmsysSet::FormShow() {
  // Silences Button1Click, CheckBox5Click and CardDevicesChange while the controls are filled.
  // Without it, ticking the kind boxes would overwrite the stored list in Edit5, and setting the
  // others would write settings back.
  loading_ = true;
  // The kind boxes start unticked; unticking them first keeps the stored list in Edit5.
  for (TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) box->SetChecked(false);

  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [参数设置]"));
  ADOQuery1.Open();
  // A missing column reads as an empty text instead of failing the form.
  auto text = [this](const char* column) {
    const platform::db::Field* f = ADOQuery1.FindField(QString::fromUtf8(column));
    return f ? f->AsString() : QString();
  };
  Edit1->SetText(text("有效期"));
  Edit2->SetText(text("书籍罚款"));
  Edit3->SetText(text("期刊罚款"));
  Edit4->SetText(text("分页记录"));
  // The four-column default applies only when the table lacks the column. A column that exists but
  // is empty leaves Edit5 empty.
  const platform::db::Field* kinds = ADOQuery1.FindField(QStringLiteral("种类条件"));
  Edit5->SetText(kinds ? kinds->AsString()
                       : QStringLiteral("[书籍名称],[标准ISBN],[作者信息],[出版社名]"));
  // The boxes show the stored condition.
  QStringList stored;
  // Brackets and spaces are removed, so a bracketed list and the plain list written by the save
  // tick the same boxes.
  for (QString column : Edit5->Text().split(u',')) stored << column.remove(u'[').remove(u']').trimmed();
  TCheckBox* kindBoxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
  for (int i = 0; i < 4; ++i)
    kindBoxes[i]->SetChecked(stored.contains(QString::fromUtf8(kKindBoxes[i].column)));
  ComboBox1->SetText(text("显示超期"));
  // Anything but "1", a missing value included, means one-to-many.
  if (text("一对一") == QStringLiteral("1"))
    RadioButton1->SetChecked(true);
  else
    RadioButton2->SetChecked(true);
  // The opposite default: only "0" selects RadioButton4, and an empty value falls to RadioButton3.
  if (text("还书") == QStringLiteral("0"))
    RadioButton4->SetChecked(true);
  else
    RadioButton3->SetChecked(true);

  CheckBox5->SetChecked(ini_ && ini_->ReadBool("OpenCard", "IsOpenCard", false));
  // The enum value is used directly as the list index, so the items must stay in the order of
  // CardDevice.
  ComboBox2->SetItemIndex(static_cast<int>(platform::devices::ReadIcCardSettings().device));
  ComboBox3->SetItemIndex(static_cast<int>(platform::devices::ReadIdCardSettings().device));
  if (dm) {
    CheckBox6->SetChecked(dm->SearchCoverWithIsbn == 1);
    // A mode other than 0 or 1 leaves the radio buttons as they were.
    if (dm->CoverSearchMode == 1) RadioButton5->SetChecked(true);
    if (dm->CoverSearchMode == 0) RadioButton6->SetChecked(true);
    CheckBox7->SetChecked(dm->RemindRelend == 1);
    DirectoryListBox1->SetDirectory(dm->BackupDir);
    // Must follow SetDirectory. If the stored folder is gone, the list falls back to an existing
    // ancestor and its change handler writes that into Edit6; this line restores the stored path.
    // With /mnt/books missing, the list shows /mnt and Edit6 keeps /mnt/books.
    Edit6->SetText(dm->BackupDir);
  }
  loading_ = false;
}

// Rebuilds Edit5 from the ticks alone, so columns typed by hand are replaced. The order is that of
// kKindBoxes: the first and last box give "书籍名称,标准ISBN". With no box ticked the text is empty,
// which the save refuses.
void TfrmsysSet::Button1Click() {
  if (loading_) return;
  QStringList columns;
  const TCheckBox* boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
  for (int i = 0; i < 4; ++i)
    if (boxes[i]->Checked()) columns << QString::fromUtf8(kKindBoxes[i].column);
  Edit5->SetText(columns.join(u','));
}

// Written at the click, so closing without saving does not undo it.
void TfrmsysSet::CheckBox5Click() {
  if (loading_ || !ini_) return;
  ini_->WriteBool("OpenCard", "IsOpenCard", CheckBox5->Checked());
}

// Stored at once like the open-at-start box. An index of -1 means nothing is selected and is
// skipped, so it never reaches the cast to CardDevice.
void TfrmsysSet::CardDevicesChange() {
  if (loading_) return;
  // The list's order is the order of CardDevice.
  if (ComboBox2->ItemIndex() >= 0)
    platform::devices::WriteIcCardDevice(static_cast<platform::devices::CardDevice>(ComboBox2->ItemIndex()));
  if (ComboBox3->ItemIndex() >= 0)
    platform::devices::WriteIdCardDevice(static_cast<platform::devices::CardDevice>(ComboBox3->ItemIndex()));
}

// Not held back by loading_, which is why FormShow sets Edit6 after the directory.
void TfrmsysSet::DirectoryListBox1Change() { Edit6->SetText(DirectoryListBox1->Directory()); }

void TfrmsysSet::BitBtn2Click() { Close(); }

// Shows the warning and moves the focus if a control is given. The result is false every time;
// BitBtn1Click ignores it and returns by itself.
bool TfrmsysSet::Refuse(const QString& text, QWidget* focus) {
  Warn(text);
  if (auto* control = focus ? AsControl(focus) : nullptr) control->SetFocus();
  return false;
}

// Works in stages: check the fields, prove the kind list, post the row, then write the ini file
// and dm. Each failure returns before the next stage, so a refused or failed save leaves the ini
// file and dm as they were.
void TfrmsysSet::BitBtn1Click() {
  // The two fine edits are hidden, so these refusals name no control to focus.
  if (Edit2->Text().trimmed().isEmpty()) {
    Refuse(QStringLiteral("请输入书籍超期罚款金额！"));
    return;
  }
  if (Edit3->Text().trimmed().isEmpty()) {
    Refuse(QStringLiteral("请输入期刊超期罚款金额！"));
    return;
  }
  // A page size that is not a positive number would break every paged list.
  qint64 read = 0;
  // An empty refusal means the text passed. The number in read is not used further; the save
  // writes the edit's own text.
  if (const QString refusal = ReadWholeNumber(Edit4->Text(), QStringLiteral("每页显示记录数"), &read, {1, kMaxIntegerColumn},
                                              QStringLiteral("请输入每页显示记录数！"));
      !refusal.isEmpty()) {
    Refuse(refusal, Edit4);
    return;
  }
  if (ComboBox1->Text().trimmed().isEmpty()) {
    Refuse(QStringLiteral("请选择软件启动时是否显示到期超期记录！"), ComboBox1);
    return;
  }
  if (const QString refusal = ReadWholeNumber(Edit1->Text(), QStringLiteral("读者证有效期"), &read, {0, kMostCardYears},
                                              QStringLiteral("请输入读者证有效期！"));
      !refusal.isEmpty()) {
    Refuse(refusal, Edit1);
    return;
  }
  if (Edit5->Text().trimmed().isEmpty()) {
    Refuse(QStringLiteral("请选择书籍种类条件！"));
    return;
  }
  if (Edit6->Text().trimmed().isEmpty()) {
    Refuse(QStringLiteral("自动备份路径不能为空！"));
    return;
  }
  // The list becomes part of the catalogue's statements: only known columns of 书籍资料 pass,
  // and the statement is built from those names, never from the typed text.
  std::optional<QString> kinds = CheckKindFields(dm->ADOConnection1, Edit5->Text());
  // Known names alone are not enough: the engine must also accept grouping by them. The trial's
  // rows are never read; what counts is whether Open throws. "书籍名称,标准ISBN" becomes group by
  // [书籍名称],[标准ISBN].
  if (kinds) {
    try {
      platform::db::Query trial(&dm->ADOConnection1);
      trial.SetSQL(QStringLiteral("select count(*) from [书籍资料] where [中图分类]='A' group by [") +
                   kinds->split(u',').join(QStringLiteral("],[")) + QStringLiteral("]"));
      trial.Open();
    } catch (const DbError&) {
      // Sends a failed trial down the same path as an unknown column, with one message for both.
      kinds.reset();
    }
  }
  if (!kinds) {
    Refuse(QStringLiteral("书籍种类输入错误！"));
    return;
  }
  // Edit needs a current row in the query FormShow opened; this code changes the existing row and
  // never adds one.
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) {
    Refuse(QStringLiteral("参数设置表中没有记录，无法保存！"));
    return;
  }

  try {
    ADOQuery1.Edit();
    auto put = [this](const char* column, const QString& value) {
      ADOQuery1.FieldByName(QString::fromUtf8(column))->SetText(value.trimmed());
    };
    put("有效期", Edit1->Text());
    put("书籍罚款", Edit2->Text());
    put("期刊罚款", Edit3->Text());
    put("分页记录", Edit4->Text());
    put("显示超期", ComboBox1->Text());
    // Stores the checked list, not the text in Edit5, so brackets and stray spaces do not reach
    // the table.
    put("种类条件", *kinds);
    // These two must mirror the tests in FormShow: 1 stands for RadioButton1 in 一对一 and for
    // RadioButton3 in 还书.
    ADOQuery1.FieldByName(QStringLiteral("一对一"))->SetAsInteger(RadioButton1->Checked() ? 1 : 0);
    ADOQuery1.FieldByName(QStringLiteral("还书"))->SetAsInteger(RadioButton3->Checked() ? 1 : 0);
    ADOQuery1.Post();
  } catch (const DbError& e) {
    // Abandons the edit of the row and leaves the form open with its values.
    ADOQuery1.Cancel();
    MessageBox(platform::db::FailureText(QStringLiteral("保存失败"), e), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }

  // Read once into locals so that the ini file and dm receive the same values.
  const int cover = CheckBox6->Checked() ? 1 : 0;
  const int mode = RadioButton5->Checked() ? 1 : 0;
  const int relend = CheckBox7->Checked() ? 1 : 0;
  const QString backup = Edit6->Text().trimmed();
  if (ini_) {
    ini_->WriteInteger("setnet", "hh", cover);
    ini_->WriteInteger("setnet", "ss", mode);
    ini_->WriteInteger("setnet", "chongfu", relend);
    ini_->WriteString("setnet", "backup", backup);
  }
  // The running program gets the new values without a restart, and the next FormShow reads these
  // four back from dm rather than from the ini file.
  dm->SearchCoverWithIsbn = cover;
  dm->CoverSearchMode = mode;
  dm->RemindRelend = relend;
  dm->BackupDir = backup;
  KindFields = *kinds;
  // Shows the list in the form in which it was stored.
  Edit5->SetText(*kinds);
  Inform(QStringLiteral("保存成功！"));
  Close();
}

}  // namespace shell::settings
