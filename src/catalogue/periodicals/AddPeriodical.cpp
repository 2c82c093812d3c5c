/*
 * Builds and runs the dialog that adds or edits one periodical. Its fields are bound to the
 * current row of the list window's query, so that window must exist first, and the row must be in
 * insert or edit state before the dialog is shown. Pickers, the cover buttons and the copy button
 * write into the same row. Saving checks the row, then posts an edit directly, or posts a new row
 * and advances the number counter in one transaction. Closing the dialog cancels whatever was not
 * posted. Look-up, camera and number-format features run through replaceable handlers.
 */
#include "catalogue/periodicals/AddPeriodical.h"

#include <QImage>
#include <QStyle>

#include "catalogue/ListParts.h"
#include "catalogue/BookType.h"
#include "catalogue/Publishers.h"
#include "catalogue/ClassTree.h"
#include "catalogue/CoverFile.h"
#include "catalogue/FieldFlow.h"
#include "catalogue/Transaction.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "shell/HookSlot.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/NewRecords.h"
#include "shell/helpers/Pinyin.h"
#include "shell/lists/PeriodicalPicker.h"

namespace catalogue::periodicals {

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::Query;

// Set by the constructor and cleared by the destructor; SetAddQikanHooks uses it to refresh a
// dialog that already exists.
TfrmAddqikan* frmAddqikan = nullptr;

namespace {

// Works on a copy of the widget's own palette, so only the text role changes and the other colours
// stay.
void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

// What the copy-from button copies, in this order; 期刊编号, 配送物品, 备注信息, 图片 and 借出次数
// stay as they are.
const QStringList kCopyColumns = {"馆藏总量", "馆内剩余", "期刊名称", "标准ISSN", "主编信息", "期刊价格",
                                    "中图分类", "分类名称", "出版社名", "出版地点", "期刊刊次", "总刊次数",
                                    "期刊刊期", "所属语种", "期刊开本", "期刊页数", "存放位置"};

}  // namespace

namespace {
// Hooks() reaches the one stored set of handlers. The click handlers read it at the moment of the
// click, so handlers installed after the dialog was built still take effect.
constexpr auto& Hooks = shell::HookSlot<TAddQikanHooks>;
}  // namespace

// Replaces the whole set and does not merge: a handler left empty in the argument removes one
// installed earlier. The order of start-up does not matter, because the constructor also calls
// ApplyHooks.
void SetAddQikanHooks(TAddQikanHooks hooks) {
  Hooks() = std::move(hooks);
  if (frmAddqikan) frmAddqikan->ApplyHooks();
}

TfrmAddqikan::TfrmAddqikan(platform::db::Connection* connection)
    : connection_(connection), numbering_(connection, NumberKind::Periodical) {
  frmAddqikan = this;
  SetName(QStringLiteral("frmAddqikan"));
  SetCaption(QStringLiteral("添加修改期刊资料"));
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetPosition(poDesktopCenter);
  SetClientWidth(740);
  SetClientHeight(520);
  // Read once, here. If the list window is not yet built, the source is null and the fields below
  // are bound to nothing.
  platform::db::DataSource* source = frmqiKan ? &frmqiKan->DataSource1 : nullptr;

  // The on-line look-ups come with the exchange services (see TAddQikanHooks).
  auto* look = new TGroupBox(this, QStringLiteral("特色功能：输入ISSN号自动通过互联网查找期刊信息"));
  look->SetName(QStringLiteral("GroupBox1"));
  look->SetBounds(8, 4, 724, 58);
  Edit2 = new TEdit(look);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetHint(QStringLiteral("8位ISSN号码 如：1002-8439"));
  Edit2->SetBounds(8, 24, 130, 24);
  Edit1 = new TEdit(look);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(146, 24, 150, 24);
  RadioButton1 = new TRadioButton(look, QStringLiteral("搜ISSN号"));
  RadioButton1->SetBounds(304, 26, 80, 20);
  RadioButton1->SetChecked(true);
  RadioButton2 = new TRadioButton(look, QStringLiteral("搜期刊名"));
  RadioButton2->SetBounds(388, 26, 80, 20);
  SpeedButton3 = new TSpeedButton(look, QStringLiteral("搜索"));
  SpeedButton3->SetName(QStringLiteral("SpeedButton3"));
  SpeedButton3->SetBounds(474, 22, 60, 28);
  Label43 = new TLabel(look, QStringLiteral("等待搜索......"));
  Label43->SetName(QStringLiteral("Label43"));
  Label43->SetBounds(542, 28, 170, 18);
  SpeedButton3->OnClick = [this](TObject*) {
    if (Hooks().search) Hooks().search(*this);
  };
  for (TEdit* e : {Edit2, Edit1}) {
    e->OnKeyPress = RunOnEnter([this] { if (Hooks().search) Hooks().search(*this); });
  }

  // Hands over the data source for the fields placed below, whose own calls give only a column and
  // a position, so this has to come before the first PlaceColumn.
  SetFieldLayout(source, 70, 72);
  PlaceColumn<TDBEdit>(this,
                       {{&DBEdit1, {"DBEdit1", "期刊编号：", "期刊编号"}},
                        {&DBEdit3, {"DBEdit3", "标准ISSN：", "标准ISSN"}},
                        {&DBEdit2, {"DBEdit2", "期刊名称：", "期刊名称"}},
                        {&DBEdit4, {"DBEdit4", "主编信息：", "主编信息"}},
                        {&DBEdit5, {"DBEdit5", "期刊价格：", "期刊价格"}},
                        {&DBEdit6, {"DBEdit6", "中图分类：", "中图分类"}},
                        {&DBEdit7, {"DBEdit7", "分类名称：", "分类名称"}},
                        {&DBEdit8, {"DBEdit8", "出版社名：", "出版社名"}},
                        {&DBEdit9, {"DBEdit9", "出版地点：", "出版地点"}}},
                       8, 72, 30, 160);
  PlaceColumn<TDBEdit>(this,
                       {{&DBEdit10, {"DBEdit10", "期刊刊次：", "期刊刊次"}},
                        {&DBEdit11, {"DBEdit11", "总刊次数：", "总刊次数"}},
                        {&DBEdit12, {"DBEdit12", "馆藏总量：", "馆藏总量"}},
                        {&DBEdit13, {"DBEdit13", "馆内剩余：", "馆内剩余"}},
                        {&DBEdit15, {"DBEdit15", "配送物品：", "配送物品"}},
                        {&DBEdit16, {"DBEdit16", "期刊页数：", "期刊页数"}}},
                       272, 72, 30, 160);
  WatchClassCode(DBEdit6, shell::NewRecordKind::Periodical, DBEdit7);
  // Takes the seventh place in the middle column: six fields above it at 30 pixels each, so its
  // top is 72 + 6 * 30 = 252.
  DBDateTimeEditGx1 =
      PlaceField<editors::TDBDateTimeEditGx>(this, {"DBDateTimeEditGx1", "入库时间：", "入库时间"}, 272, 72 + 6 * 30, 160);
  // 拼音 and 图片 belong to the row but are not for typing; the cover buttons write 图片 through
  // SetField.
  DBEdit14 = HiddenField(this, QStringLiteral("拼音"));
  DBEdit18 = HiddenField(this, QStringLiteral("图片"));
  PlaceColumn<TDBComboBox>(this,
                           {{&DBComboBox4, {"DBComboBox4", "期刊刊期：", "期刊刊期"}},
                            {&DBComboBox2, {"DBComboBox2", "所属语种：", "所属语种"}},
                            {&DBComboBox1, {"DBComboBox1", "期刊开本：", "期刊开本"}},
                            {&DBEdit17, {"DBEdit17", "存放位置：", "存放位置"}}},
                           516, 72, 30, 144);
  // These two lists are fixed; the choices for 所属语种 and 存放位置 come from tables and are filled in at
  // each FormShow.
  DBComboBox4->SetItems({"每日", "周刊", "半月刊", "月刊", "双月刊", "季刊", "年刊"});
  DBComboBox1->SetItems({"64开", "32开", "16开", "8开", "4开"});
  // DBMemo1 is created further down. That works because the handler reads the member when it runs,
  // not here.
  DBEdit17->OnSelect = [this](TObject*) { DBMemo1->SetFocus(); };

  QFont bold = DBEdit1->font();
  bold.setBold(true);
  DBEdit1->SetColor(kPaleYellow);
  DBEdit1->SetFont(bold);
  SetTextColour(DBEdit1, Qt::blue);
  DBEdit2->SetColor(kPaleYellow);
  DBEdit5->SetFont(bold);
  SetTextColour(DBEdit5, Qt::blue);
  DBEdit12->SetFont(bold);
  SetTextColour(DBEdit12, Qt::red);
  DBEdit13->SetFont(bold);
  SetTextColour(DBEdit13, QColor(0, 128, 0));

  PlaceLabel(this, "内容附注：", 8, 346);
  DBMemo1 = new TDBMemo(this);
  DBMemo1->SetName(QStringLiteral("DBMemo1"));
  DBMemo1->SetDataField(QStringLiteral("备注信息"));
  DBMemo1->SetDataSource(source);
  DBMemo1->SetBounds(80, 342, 424, 70);

  auto* cover = new TPanel(this);
  cover->SetName(QStringLiteral("Panel3"));
  cover->SetCaption(QStringLiteral("封面图片"));
  cover->SetBounds(516, 194, 216, 180);
  Image1 = new TImage(cover);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alClient);
  Image1->SetStretch(true);

  // Takes the member pointer by reference and fills it, so each call below both creates the button
  // and stores it in its field.
  auto button = [this](TSpeedButton*& b, const char* name, const QString& caption, int x, int y, int w) {
    b = new TSpeedButton(this, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(x, y, w, 26);
  };
  // 自动编号 beside the number it fills.
  DBEdit1->SetWidth(104);
  button(SpeedButton5, "SpeedButton5", QStringLiteral("自动编号"), 186, 71, 54);
  // The picker buttons stand beside the fields they fill: 中图分类 is the sixth row of the left column
  // (72 + 5 * 30 = 222) and 出版社名 the eighth (72 + 7 * 30 = 282). Moving a row means moving its
  // button.
  button(SpeedButton1, "SpeedButton1", QStringLiteral("..."), 242, 72 + 5 * 30, 24);
  button(SpeedButton4, "SpeedButton4", QStringLiteral("..."), 242, 72 + 7 * 30, 24);
  button(SpeedButton2, "SpeedButton2", QStringLiteral("选择图片"), 516, 380, 70);
  button(SpeedButton7, "SpeedButton7", QStringLiteral("取消图片"), 589, 380, 70);
  button(SpeedButton19, "SpeedButton19", QStringLiteral("视频照相"), 662, 380, 70);
  button(SpeedButton10, "SpeedButton10", QStringLiteral("编号格式"), 8, 484, 70);
  button(SpeedButton11, "SpeedButton11", QStringLiteral("复制期刊"), 82, 484, 70);
  button(SpeedButton13, "SpeedButton13", QStringLiteral("总库查询"), 156, 484, 70);
  // The bottom bar's save and cancel are picture buttons beside 保存信息 and 取消退出.
  button(SpeedButton6, "SpeedButton6", QString(), 230, 484, 30);
  button(SpeedButton8, "SpeedButton8", QString(), 264, 484, 30);
  SpeedButton6->SetGlyph(style()->standardIcon(QStyle::SP_DialogSaveButton));
  SpeedButton6->SetHint(QStringLiteral("保存"));
  SpeedButton8->SetGlyph(style()->standardIcon(QStyle::SP_DialogCancelButton));
  SpeedButton8->SetHint(QStringLiteral("取消"));
  for (TSpeedButton* b : {SpeedButton6, SpeedButton8}) b->SetShowHint(true);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  SpeedButton13->OnClick = [this](TObject*) {
    if (Hooks().masterSearch) Hooks().masterSearch(*this);
  };
  SpeedButton19->OnClick = [this](TObject*) {
    if (Hooks().camera) Hooks().camera(*this);
  };
  SpeedButton10->OnClick = [](TObject*) {
    if (Hooks().numberFormats) Hooks().numberFormats();
  };
  // Hidden until FormShow decides by UseMasterDb. Whether it is enabled is a separate matter,
  // settled by ApplyHooks.
  SpeedButton13->SetVisible(false);
  CheckBox2 = new TCheckBox(this, QStringLiteral("复制上本信息"));
  CheckBox2->SetName(QStringLiteral("CheckBox2"));
  CheckBox2->SetBounds(300, 486, 110, 20);
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };
  SpeedButton11->OnClick = [this](TObject*) { SpeedButton11Click(); };
  SpeedButton6->OnClick = [this](TObject*) { BitBtn1Click(); };
  SpeedButton8->OnClick = [this](TObject*) { BitBtn2Click(); };
  DBEdit1->OnDblClick = [this](TObject*) { SpeedButton5Click(); };
  // Must come after the search controls and buttons 10, 13 and 19 are created, since it uses them
  // without checking for null.
  ApplyHooks();
  DBEdit2->OnChange = [this](TObject*) { DBEdit2Change(); };

  BitBtn1 = new TBitBtn(this, QStringLiteral("保存信息(&S)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(534, 480, 96, 30);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消退出(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(636, 480, 96, 30);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  // Comes last because the chains are made from the field pointers, which must all be set by now.
  ChainKeys();
}

// The comparison keeps the pointer intact when a newer instance has already taken it over.
TfrmAddqikan::~TfrmAddqikan() {
  if (frmAddqikan == this) frmAddqikan = nullptr;
}

// Sets the order in which the arrow keys walk the fields, then which fields light up on focus. The
// order of main is the walking order, so a new field goes in at the place where it should be
// reached.
void TfrmAddqikan::ChainKeys() {
  const std::vector<QWidget*> main = {DBEdit1,  DBEdit3,  DBEdit2,  DBEdit4,  DBEdit5,     DBEdit6,
                                      DBEdit7,  DBEdit8,  DBEdit9,  DBEdit10, DBEdit11,    DBEdit12,
                                      DBEdit13, DBComboBox4, DBComboBox2, DBComboBox1};
  std::vector<ChainLink> chain;
  for (QWidget* w : main) chain.push_back({w});
  // The first field has nothing above it to go back to.
  chain.front().keys = ArrowKeys::DownOnly;
  ChainArrows(chain);
  ChainArrows({{DBEdit15, ArrowKeys::DownOnly}, {DBEdit16}, {DBEdit17, ArrowKeys::None}});
  // Highlight the focused field; the number and the title keep their pale yellow.
  std::vector<QWidget*> lit(main.begin() + 1, main.end());
  // DBEdit2 must stay in main: if find returned the end, this erase would be undefined behaviour.
  // DBEdit1 is skipped by starting at begin() + 1, so it must stay first.
  lit.erase(std::find(lit.begin(), lit.end(), DBEdit2));
  lit.push_back(DBEdit15);
  lit.push_back(DBEdit16);
  HighlightFocus(lit);
}

// Looks up the list window on each call and does not check it, so that window has to live as long
// as this dialog is in use.
Query& TfrmAddqikan::List() const { return frmqiKan->ADOQuery1; }

// Exact text comparison: the opener must set this very caption to add. Any other caption, the
// constructor's own included, counts as editing, so changing the wording in one place alone would
// send new rows down the edit path.
bool TfrmAddqikan::AddMode() const { return Caption() == QStringLiteral("添加新期刊资料"); }

// An empty std::function converts to false, which disables its control. closeCamera has no button
// and is tested where it is called.
void TfrmAddqikan::ApplyHooks() {
  const TAddQikanHooks& hooks = Hooks();
  // The two edits are switched along with the search button because Enter in them starts the same
  // search.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit2, Edit1, RadioButton1, RadioButton2, SpeedButton3})
    w->setEnabled(bool(hooks.search));
  SpeedButton19->SetEnabled(bool(hooks.camera));
  SpeedButton10->SetEnabled(bool(hooks.numberFormats));
  SpeedButton13->SetEnabled(bool(hooks.masterSearch));
}

// Prepares the dialog for each showing: one instance serves many rows, so choices, check box,
// remembered number, cover and search texts are all set afresh.
void TfrmAddqikan::FormShow() {
  SpeedButton13->SetVisible(shell::dm && shell::dm->UseMasterDb == 1);
  if (shell::dm) {
    shell::dm->FillComboFromTable(DBComboBox2, QStringLiteral("所属语种"));
    shell::dm->FillComboFromTable(DBEdit17, QStringLiteral("存放位置"));
  }
  const bool perCopy = shell::OneToOneMode() == 1;
  // The qualified name picks TDBControl's own SetReadOnly, whatever else the edit class offers
  // under that name.
  DBEdit12->TDBControl::SetReadOnly(perCopy);
  DBEdit13->TDBControl::SetReadOnly(perCopy);
  CheckBox2->SetChecked(false);
  // A number left from an earlier showing must not survive. If 105 were still remembered and the
  // user typed 105, the save would take it for an automatic number and skip the check that it is
  // free.
  autoNumber_.clear();
  ClassChosen();
  const QString file = FieldText(QStringLiteral("图片"));
  // A row being inserted or one without a file name gets an empty image. A file that cannot be
  // loaded also yields a null QImage, and the image control is then hidden.
  const QImage picture = List().State() == DataSetState::Insert || file.isEmpty()
                             ? QImage()
                             : QImage(platform::ProgramPath("bookpic/" + file));
  Image1->SetPicture(picture);
  Image1->SetVisible(!picture.isNull());
  Edit1->Clear();
  Edit2->Clear();
  DBEdit1->SetFocus();
}

// Runs however the dialog closes. After a successful post the row is no longer being edited, so
// only unsaved changes are dropped.
void TfrmAddqikan::FormClose(TCloseAction&) {
  if (Hooks().closeCamera) Hooks().closeCamera();
  if (Editing()) List().Cancel();
}

void TfrmAddqikan::SpeedButton2Click() {
  if (!Editing()) return;
  const CoverFile cover = ChooseCoverFile();
  // No name means no picture was chosen; the present cover stays.
  if (cover.name.isEmpty()) return;
  Image1->SetPicture(cover.picture);
  Image1->SetVisible(true);
  // The row stores the file name, not the picture; FormShow looks for that name under bookpic.
  SetField(QStringLiteral("图片"), cover.name);
}

// Empties the name in the row and the image on screen; the picture file itself is not touched
// here.
void TfrmAddqikan::SpeedButton7Click() {
  if (!Editing()) return;
  SetField(QStringLiteral("图片"), QString());
  Image1->Clear();
  Image1->SetVisible(false);
}

void TfrmAddqikan::SpeedButton5Click() {
  if (!Editing()) return;
  // Only a proposal: the counter is advanced at the save. Remembering it lets the save tell an
  // untouched automatic number from a typed one.
  autoNumber_ = getNum();
  SetField(QStringLiteral("期刊编号"), autoNumber_);
}

void TfrmAddqikan::DBEdit2Change() { KeepPinyin(DBEdit2->Text()); }

void TfrmAddqikan::SpeedButton1Click() {
  QString code, name;
  // If the picker gives no class, the row keeps its old code and name. Otherwise both are written
  // together so that they match.
  if (!PickClass(frmbooktypesl, &code, &name)) return;
  SetField(QStringLiteral("中图分类"), code);
  SetField(QStringLiteral("分类名称"), name);
  ClassChosen();
  DBEdit8->SetFocus();
}

void TfrmAddqikan::SpeedButton4Click() {
  if (PickPublisher()) DBEdit10->SetFocus();
}

void TfrmAddqikan::CopyFrom(Query& found) { CopyColumns(found, kCopyColumns, true); }

void TfrmAddqikan::SpeedButton11Click() {
  shell::lists::TfrmSelQikanLd* picker = shell::lists::frmSelQikanLd;
  if (!picker) return;
  picker->ShowModal();
  // Checked after the modal picker returns: a selection must be confirmed and the row still open
  // for editing.
  if (!picker->Confirmed || !Editing()) return;
  Query found(connection_);
  found.SetSQL(QStringLiteral("select * from [期刊资料] where [期刊编号]=?"));
  found.SetParams({picker->SelectedNumber});
  found.Open();
  // Defaults go in first so that the copied columns overwrite them; the other way round they could
  // replace copied values.
  shell::SetNewRecordDefaults(List(), shell::NewRecordKind::Periodical);
  CopyFrom(found);
  // Comes after the copy because 馆藏总量 and 馆内剩余 are among the copied columns and arrive with the
  // source's figures.
  shell::PutCopiesOnShelf(List(), shell::NewRecordKind::Periodical);
}

// Saves the row. Each check that fails returns at once, leaving the row unposted and the dialog
// open for correction.
void TfrmAddqikan::BitBtn1Click() {
  Query& q = List();
  // Brings text still held in the controls into the row, since the checks below read the row's
  // fields.
  q.UpdateRecord();
  DeriveClassAgain();
  TrimNumberAndTitle(shell::ItemKind::Periodical);
  if (!HasRequired({{"期刊编号", "请输入期刊编号！", DBEdit1}, {"期刊名称", "请输入期刊名称！", DBEdit2}})) return;
  if (!PriceAccepted(shell::ItemKind::Periodical, DBEdit5)) return;
  if (!CopiesAccepted(shell::NewRecordKind::Periodical)) return;
  QString number = FieldText(QStringLiteral("期刊编号"));
  // An automatic number is taken free at the save; a typed one must be free already.
  const bool automatic = AddMode() && !autoNumber_.isEmpty() && number == autoNumber_;
  if (!automatic && !NumberFree(shell::ItemKind::Periodical, QStringLiteral("期刊"), DBEdit1)) return;
  if (!AddMode()) {
    q.Post();  // a refused post shows its error and leaves the row in edit, the dialog open
    SavedAndClose();
    return;
  }
  // The new row and the counter advance belong together; an automatic number is taken only
  // now, so a workstation saving at the same moment cannot be handed the same one.
  if (!SavedInTransaction(*connection_, [&] {
    // Called for every new row, so the counter advances even when the number was typed; the result
    // then goes unused. For an automatic one it replaces the proposal: if 105 was shown but 106 is
    // taken, both the row and number become 106, and the read-back below finds the right row.
    const QString taken = numbering_.takeNum();
    if (!autoNumber_.isEmpty() && number == autoNumber_) {
      number = taken;
      SetField(QStringLiteral("期刊编号"), taken);
    }
    // What a look-up or a copy left empty is filled as for any new periodical.
    shell::CompleteNewRecord(q, shell::NewRecordKind::Periodical);
    q.Post();
  }))
    return;
  // The remembered number now belongs to a saved row and must not mark the next one as automatic.
  autoNumber_.clear();
  if (!CheckBox2->Checked()) {
    if (SavedAddAnother()) {
      q.Append();
      shell::SetNewRecordDefaults(q, shell::NewRecordKind::Periodical);
      DBEdit1->SetFocus();
    }
    return;
  }
  // With the box ticked the next row opens without a question. Defaults go in first, then the
  // saved row is read back and copied over them; 期刊编号 is not copied, so focus goes there.
  q.Append();
  shell::SetNewRecordDefaults(q, shell::NewRecordKind::Periodical);
  Query found(connection_);
  found.SetSQL(QStringLiteral("select * from [期刊资料] where [期刊编号]=?"));
  found.SetParams({number});
  found.Open();
  if (!found.IsEmpty()) CopyFrom(found);
  DBEdit1->SetFocus();
}

// Cancelling the row is left to FormClose, which Close leads to.
void TfrmAddqikan::BitBtn2Click() { Close(); }

}  // namespace catalogue::periodicals
