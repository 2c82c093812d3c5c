/*
 * Builds the entry dialog for one audio-visual item and runs its save, cancel and pick actions on
 * the list window's current row. FormShow binds the controls to the list's data source, then
 * allows editing only if the row is already in insert or edit state. Saving settles the typed
 * values, runs the checks and posts, and then either ends or appends the next row in the same
 * window. The pickers write into that same row, so their values wait for the post and are dropped
 * by a cancel.
 */
#include "catalogue/av/AddAvItem.h"

#include "catalogue/ListParts.h"
#include "catalogue/CoverFile.h"

#include <QFileInfo>
#include <QImage>

#include "catalogue/Publishers.h"
#include "catalogue/ClassTree.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/av/AvTypeTree.h"
#include "platform/ui/Build.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/NewRecords.h"

namespace catalogue::av {

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::Query;

TfrmAddYx* frmAddYx = nullptr;

namespace {

// What the copy step carries from the saved item into the next one, in this order.
const QStringList kCopyColumns = {"名称",     "ISBN",     "主演",     "价格",     "分类号",
                                  "分类名称", "出版社名", "出版地点", "出版日期", "导演",
                                  "存放位置", "密级",     "商品类型", "所属语种", "配送物品",
                                  "区域类型", "印刷版面", "备注信息", "总数量",   "剩余数量",
                                  "路径"};

}  // namespace

TfrmAddYx::TfrmAddYx(platform::db::Connection* connection) : ADOQuery2(connection) {
  frmAddYx = this;
  SetName(QStringLiteral("frmAddYx"));
  // Only a starting caption: AddMode compares it with "添加", so the opener has to set the real mode
  // before each showing.
  SetCaption(QStringLiteral("添加修改"));
  SetBorderStyle(bsDialog);
  // No close box in the title bar: leaving goes through the buttons, where BitBtn2 cancels the
  // pending row.
  SetBorderIcons({});
  SetPosition(poDesktopCenter);
  QFont font = Font();
  font.setFamily(QStringLiteral("宋体"));
  SetFont(font);
  SetClientWidth(620);
  SetClientHeight(470);
  ADOQuery2.Name = QStringLiteral("ADOQuery2");
  // Null when the list window does not exist yet; BindToList then sets the source at a later show.
  platform::db::DataSource* source = frmYinXiang ? &frmYinXiang->DataSource1 : nullptr;

  PageControl1 = new TPageControl(this);
  PageControl1->SetName(QStringLiteral("PageControl1"));
  PageControl1->SetBounds(6, 6, 608, 418);
  TabSheet1 = new TTabSheet(PageControl1, QStringLiteral("基础信息"));
  TabSheet1->SetName(QStringLiteral("TabSheet1"));
  TabSheet2 = new TTabSheet(PageControl1, QStringLiteral("图片"));
  TabSheet2->SetName(QStringLiteral("TabSheet2"));

  // Two columns of fields on a 30-pixel row grid.
  constexpr int kTop = 10, kRow = 30, kLabelW = 72, kEditW = 190;
  constexpr int kColA = 8, kColB = 300;
  SetFieldLayout(source, kLabelW, kLabelW);
  // Row n starts at 10 + 30n, so row 4 lies at 130; the second column starts at 300.
  auto edit = [&](const char* name, const char* text, const char* column, int x, int row,
                  int width = 190) {
    return PlaceField<TDBEdit>(TabSheet1, {name, text, column}, x, kTop + row * kRow, width);
  };
  auto combo = [&](const char* name, const char* text, const char* column, int x, int row) {
    return PlaceField<TDBComboBox>(TabSheet1, {name, text, column}, x, kTop + row * kRow, kEditW);
  };
  auto picker = [&](const char* name, int x, int row) {
    auto* b = new TSpeedButton(TabSheet1, QStringLiteral("…"));
    b->SetName(QString::fromLatin1(name));
    // The button ends flush with a full-width field. In the second column it starts at 300 + 72 +
    // 190 - 24 = 538. The fields beside a button are 26 narrower, 164 wide, which leaves a gap of
    // 2.
    b->SetBounds(x + kLabelW + kEditW - 24, kTop + row * kRow, 24, 24);
    return b;
  };
  DBEdit1 = edit("DBEdit1", "编号：", "编号", kColA, 0);
  DBEdit2 = edit("DBEdit2", "名称：", "名称", kColB, 0);
  DBEdit3 = edit("DBEdit3", "标准ISBN：", "ISBN", kColA, 1);
  DBEdit6 = edit("DBEdit6", "分类号：", "分类号", kColB, 1, kEditW - 26);
  SpeedButton1 = picker("SpeedButton1", kColB, 1);
  DBEdit7 = edit("DBEdit7", "分类名称：", "分类名称", kColA, 2);
  // Comes after both boxes are made, because the watcher is given the code box and the class name
  // box.
  WatchClassCode(DBEdit6, shell::NewRecordKind::AudioVisual, DBEdit7);
  DBComboBox1 = combo("DBComboBox1", "密级：", "密级", kColB, 2);
  DBEdit4 = edit("DBEdit4", "主演：", "主演", kColA, 3);
  DBEdit5 = edit("DBEdit5", "价格：", "价格", kColB, 3);
  DBEdit11 = edit("DBEdit11", "导演：", "导演", kColA, 4);
  DBEdit8 = edit("DBEdit8", "出版社名：", "出版社名", kColB, 4, kEditW - 26);
  SpeedButton4 = picker("SpeedButton4", kColB, 4);
  DBEdit9 = edit("DBEdit9", "出版地点：", "出版地点", kColA, 5);
  DBComboBox4 = combo("DBComboBox4", "商品类型：", "商品类型", kColB, 5);
  DBEdit10 = edit("DBEdit10", "出版日期：", "出版日期", kColA, 6);
  DBComboBox6 = combo("DBComboBox6", "区域类型：", "区域类型", kColB, 6);
  DBComboBox5 = combo("DBComboBox5", "存放位置：", "存放位置", kColA, 7);
  DBComboBox2 = combo("DBComboBox2", "所属语种：", "所属语种", kColB, 7);
  DBComboBox3 = combo("DBComboBox3", "印刷版面：", "印刷版面", kColA, 8);
  DBEdit15 = edit("DBEdit15", "配送物品：", "配送物品", kColB, 8);
  DBDateTimeEditGx1 = PlaceField<editors::TDBDateTimeEditGx>(TabSheet1, {"DBDateTimeEditGx1", "入库时间：", "入库时间"},
                                                               kColA, kTop + 9 * kRow, kEditW);
  DBEdit12 = edit("DBEdit12", "总 数 量：", "总数量", kColB, 9);
  DBEdit13 = edit("DBEdit13", "剩余数量：", "剩余数量", kColA, 10);
  DBEdit14 = edit("DBEdit14", "选择文件：", "路径", kColB, 10, kEditW - 26);
  SpeedButton3 = picker("SpeedButton3", kColB, 10);
  PlaceLabel(TabSheet1, "备注信息：", kColA, kTop + 11 * kRow);
  DBMemo1 = new TDBMemo(TabSheet1);
  DBMemo1->SetName(QStringLiteral("DBMemo1"));
  // Row 11 starts at 340, so the memo ends at 390, inside the 418 pixels of the page control.
  DBMemo1->SetBounds(kColA + kLabelW, kTop + 11 * kRow, 510, 50);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBMemo1->SetDataField(QStringLiteral("备注信息"));
  DBMemo1->SetDataSource(source);

  for (TDBEdit* e : {DBEdit1, DBEdit2}) e->SetColor(kPaleYellow);
  MarkEntry(DBEdit1, Qt::blue, true);
  MarkEntry(DBEdit5, Qt::blue, true);
  MarkEntry(DBEdit12, Qt::red, true);
  MarkEntry(DBEdit13, Qt::blue, true);

  Panel1 = new TPanel(TabSheet2, QStringLiteral("此处为图片"));
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(10, 10, 300, 340);
  Image1 = new TImage(Panel1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetStretch(true);
  Image1->SetBounds(2, 2, 296, 336);
  SpeedButton2 = new TSpeedButton(TabSheet2, QStringLiteral("选择图片"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetBounds(330, 20, 100, 30);
  SpeedButton7 = new TSpeedButton(TabSheet2, QStringLiteral("取消图片"));
  SpeedButton7->SetName(QStringLiteral("SpeedButton7"));
  SpeedButton7->SetBounds(330, 60, 100, 30);
  // The picture's file name is bound to a hidden control; what the user sees is Image1.
  DBEdit18 = new TDBEdit(TabSheet2);
  DBEdit18->SetName(QStringLiteral("DBEdit18"));
  DBEdit18->SetDataField(QStringLiteral("图片"));
  DBEdit18->SetDataSource(source);
  DBEdit18->SetVisible(false);

  CheckBox2 = new TCheckBox(this, QStringLiteral("复制当前信息"));
  CheckBox2->SetName(QStringLiteral("CheckBox2"));
  CheckBox2->SetBounds(10, 436, 140, 22);
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存信息(&S)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(384, 432, 112, 30);
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消退出(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  // As the cancel button it also answers the Escape key.
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(502, 432, 112, 30);

  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
}

TfrmAddYx::~TfrmAddYx() {
  // Another dialog may have taken over the global meanwhile, so only its current holder clears it.
  if (frmAddYx == this) frmAddYx = nullptr;
}

Query* TfrmAddYx::List() const { return frmYinXiang ? &frmYinXiang->ADOQuery1 : nullptr; }

// The list window may be made after this dialog, or not at all: bind at each show.
void TfrmAddYx::BindToList() {
  platform::db::DataSource* source = frmYinXiang ? &frmYinXiang->DataSource1 : nullptr;
  // A control already on the right source is not bound again. A field control added to the dialog
  // must be listed here too, or it keeps the source it got in the constructor, which may be null.
  for (TDBControl* c : std::initializer_list<TDBControl*>{
           DBEdit1, DBEdit2, DBEdit3, DBEdit6, DBEdit7, DBEdit4, DBEdit5, DBEdit11, DBEdit8,
           DBEdit9, DBEdit10, DBEdit15, DBEdit12, DBEdit13, DBEdit14, DBEdit18,
           DBComboBox1, DBComboBox4, DBComboBox6, DBComboBox5, DBComboBox2, DBComboBox3, DBMemo1})
    if (c->DataSource() != source) c->SetDataSource(source);
  if (DBDateTimeEditGx1->DataSource() != source) DBDateTimeEditGx1->SetDataSource(source);
}

void TfrmAddYx::FormShow() {
  BindToList();
  // Without a record in insert or edit state there is nothing to save: only leaving is allowed.
  const bool editing = Editing();
  // Set at each show in both directions, because the same window is reused and may have been
  // locked the last time.
  PageControl1->SetEnabled(editing);
  CheckBox2->SetEnabled(editing);
  BitBtn1->SetEnabled(editing);
  if (!editing) {
    Image1->Clear();
    Panel1->SetVisible(false);
    Warn(QStringLiteral("没有可编辑的记录。"));
    return;
  }
  if (shell::dm) {
    const std::pair<TDBComboBox*, const char*> lists[] = {
        {DBComboBox1, "密级"},     {DBComboBox5, "存放位置"}, {DBComboBox4, "商品类型"},
        {DBComboBox2, "所属语种"}, {DBComboBox3, "印刷版面"}, {DBComboBox6, "区域类型"}};
    // Each box is filled from the table that bears the same name as its field.
    for (const auto& [box, table] : lists) shell::dm->FillComboFromTable(box, QString::fromUtf8(table));
  }
  // In mode 1 both quantities are locked against typing; in other modes they are unlocked again.
  const bool perCopy = shell::OneToOneMode() == 1;
  DBEdit12->TDBControl::SetReadOnly(perCopy);
  DBEdit13->TDBControl::SetReadOnly(perCopy);
  ClassChosen();
  ShowPicture();
  // The window may reopen on the picture page, where DBEdit1 is hidden and cannot take the focus.
  if (PageControl1->ActivePage() == TabSheet1) DBEdit1->SetFocus();
}

// Needs a list query: the callers have checked Editing first. A row being inserted counts as
// having no picture; otherwise the stored name is looked up under bookpic, so "a.jpg" is read from
// bookpic/a.jpg.
void TfrmAddYx::ShowPicture() {
  const QString name = List()->State() == DataSetState::Insert ? QString() : FieldText("图片");
  if (name.isEmpty()) {
    Image1->Clear();
    Panel1->SetVisible(false);
    return;
  }
  // A picture that cannot be read is reported; the dialog still opens, without it.
  if (!Image1->LoadFromFile(platform::ProgramPath("bookpic/" + name))) {
    Panel1->SetVisible(false);
    Warn("无法读取图片：" + name);
    return;
  }
  Panel1->SetVisible(true);
}

void TfrmAddYx::BitBtn1Click() {
  if (!Editing()) return;
  Query& q = *List();
  // Moves text still held by the controls into the row. The checks below read fields, and would
  // otherwise judge the old values.
  q.UpdateRecord();
  DeriveClassAgain();
  // Trimming comes before the required check, so a number made only of blanks counts as missing.
  TrimNumberAndTitle(shell::ItemKind::AudioVisual);
  if (!HasRequired({{"编号", "请输入编号！", DBEdit1}, {"名称", "请输入名称！", DBEdit2}})) return;
  if (!PriceAccepted(shell::ItemKind::AudioVisual, DBEdit5)) return;
  if (!CopiesAccepted(shell::NewRecordKind::AudioVisual)) return;
  // Kept now because Append moves the query to a new row, where the saved number can no longer be
  // read.
  const QString number = FieldText("编号");
  if (!NumberFree(shell::ItemKind::AudioVisual, QString(), DBEdit1)) return;
  // Only a new row is completed, and before the post, so that these values are saved together with
  // the typed ones.
  if (AddMode()) shell::CompleteNewRecord(q, shell::NewRecordKind::AudioVisual);
  // A refused post shows its error and keeps the record being edited in the open dialog.
  q.Post();
  if (!AddMode()) {
    SavedAndClose();
    return;
  }
  // Without copying, SavedAddAnother decides whether to go on. If it does, the next row starts
  // from the defaults alone.
  if (!CheckBox2->Checked()) {
    if (!SavedAddAnother()) return;
    SetCaption(QStringLiteral("添加"));
    q.Append();
    shell::SetNewRecordDefaults(q, shell::NewRecordKind::AudioVisual);
    ShowPicture();
    DBEdit1->SetFocus();
    return;
  }
  SetCaption(QStringLiteral("添加"));
  // The order matters: append, then the defaults, then the copied columns over them. 编号, 图片 and
  // 入库时间 are not in kCopyColumns, so these three are not carried over.
  q.Append();
  shell::SetNewRecordDefaults(q, shell::NewRecordKind::AudioVisual);
  // A second query reads the saved row back, because ADOQuery1 now stands on the unsaved one and
  // reopening it would lose that row.
  platform::db::OpenSql(ADOQuery2, QStringLiteral("select * from [音像制品] where [编号]=? order by [ID]"), {number});
  CopyColumns(ADOQuery2, kCopyColumns, false);
  // The new row is in insert state, so this clears the saved item's picture from the preview.
  ShowPicture();
  DBEdit1->SetFocus();
}

void TfrmAddYx::BitBtn2Click() {
  // Drops the new row or the edits before closing; without a list window there is nothing to drop.
  if (Query* q = List()) q->Cancel();
  Close();
}

void TfrmAddYx::SpeedButton1Click() {
  QString code, name;
  // Editing is tested first, so the picker does not open when there is no row to write to.
  if (!Editing() || !PickClass(frmYinXiangType, &code, &name)) return;
  SetField("分类号", code);
  SetField("分类名称", name);
  ClassChosen();
  DBComboBox1->SetFocus();
}

void TfrmAddYx::SpeedButton4Click() {
  if (!Editing()) return;
  const Query* p = PickPublisher();
  if (!p) return;
  SetField("ISBN", p->FieldByName("ISBN")->Value());
  DBComboBox4->SetFocus();
}

void TfrmAddYx::SpeedButton3Click() {
  if (!Editing()) return;
  const QString file = OpenFileDialog(QStringLiteral("选择文件"), QString());
  if (file.isEmpty()) return;
  // Only the file name goes into the row: choosing D:/disc/a.iso stores a.iso. The file itself is
  // not copied here.
  SetField("路径", QFileInfo(file).fileName());
}

void TfrmAddYx::SpeedButton2Click() {
  if (!Editing()) return;
  const CoverFile cover = ChooseCoverFile();
  if (cover.name.isEmpty()) return;
  // The preview uses the picture already loaded, while the row keeps just its name, from which
  // ShowPicture finds it at a later show.
  Image1->SetPicture(cover.picture);
  Panel1->SetVisible(true);
  SetField("图片", cover.name);
}

// Empties the name in the row and the preview. The picture file is left alone, and the change is
// kept only by a save.
void TfrmAddYx::SpeedButton7Click() {
  SetField("图片", QString());
  Image1->Clear();
  Panel1->SetVisible(false);
}

}  // namespace catalogue::av
