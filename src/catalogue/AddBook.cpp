/*
 * Builds the dialog that adds or changes one book and saves it through the row that frmbook's
 * query ADOQuery1 stands on. The controls are bound to that query, and the key and button handlers
 * fill its fields with SetField, from look-ups, copies of other books or the class and publisher
 * pickers. Services from other subsystems come in through one shared set of hooks, and buttons
 * without a hook are disabled. The caller sets the caption, which decides between adding and
 * changing, and the row's state before FormShow prepares the controls. BitBtn1Click checks the row
 * and posts it, adding further rows for copies or volumes in one transaction, while FormClose
 * cancels what was not posted.
 */
#include "catalogue/AddBook.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include "catalogue/ListParts.h"
#include "catalogue/Book.h"
#include "catalogue/BookType.h"
#include "catalogue/Publishers.h"
#include "catalogue/ClassTree.h"
#include "catalogue/FieldFlow.h"
#include "catalogue/Transaction.h"
#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "shell/HookSlot.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/NewRecords.h"
#include "shell/SelBook.h"
#include "shell/ShowPic.h"
#include "shell/helpers/Pinyin.h"
#include "shell/lists/BookPicker.h"

namespace catalogue {

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::Query;

// Points to the form built last: the constructor sets it, and the destructor clears it only while
// it still points to the form being destroyed.
TfrmAddBook* frmAddBook = nullptr;

namespace {
// Refers to the function, not to the slot's content, so each Hooks() call reads the set as it
// stands then. Click handlers therefore see hooks installed after the form was built.
constexpr auto& Hooks = shell::HookSlot<TAddBookHooks>;
}  // namespace

// Replaces the whole set. A caller that wants to add one hook starts from a copy of
// AddBookHooks(), or the hooks set before are lost. The form may exist already or not: an open one
// is refreshed here, a later one reads the slot at the end of its constructor.
void SetAddBookHooks(TAddBookHooks hooks) {
  Hooks() = std::move(hooks);
  if (frmAddBook) frmAddBook->ApplyHooks();
}
const TAddBookHooks& AddBookHooks() { return Hooks(); }

namespace {

// At most this many copies or volumes in one save.
constexpr int kMaxCopies = 999;

// The columns a duplicate check copies, in this order.
const QStringList kCopyColumns = {
    "书籍名称", "作者信息", "书籍价格", "中图分类", "分类名称", "出版社名", "出版地点", "出版日期",
    "书籍页码", "存放位置", "密级",     "当前本数", "书籍开本", "所属语种", "配送物品", "书籍版次",
    "所属丛书", "印刷版面", "备注信息", "内容简介", "图片",     "bookimage", "索书号",  "种次号"};

// The description a pre-catalogued record carries over into the new book.
const QStringList kPrecataloguedColumns = {
    "标准ISBN", "书籍名称", "作者信息", "书籍价格", "中图分类", "分类名称", "出版社名", "出版地点", "出版日期",
    "书籍页码", "书籍开本", "所属语种", "配送物品", "书籍版次", "所属丛书", "印刷版面", "内容简介", "当前本数"};

// Everything but the accession number, for a copy of another book.
const QStringList kWholeCopyColumns = {
    "书籍名称", "拼音",     "标准ISBN", "作者信息", "书籍价格", "中图分类", "分类名称", "出版社名",
    "出版地点", "出版日期", "书籍页码", "存放位置", "密级",     "当前本数", "书籍开本", "所属语种",
    "配送物品", "书籍版次", "所属丛书", "印刷版面", "备注信息", "内容简介", "图片",     "bookimage",
    "藏书总量", "馆内剩余", "馆藏地",   "索书号",   "种次号"};

}  // namespace

// Builds all controls in code, then wires the keys and applies the hooks. KeyFlow and ApplyHooks
// dereference the controls, so they come last. NumberKind::Book ties numbering_ to the accession
// numbers of books, which BitBtn1Click and AddSibling draw from.
TfrmAddBook::TfrmAddBook(platform::db::Connection* connection)
    : connection_(connection), numbering_(connection, NumberKind::Book) {
  frmAddBook = this;
  SetName(QStringLiteral("frmAddBook"));
  SetCaption(QStringLiteral("添加修改书籍资料"));
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetPosition(poDesktopCenter);
  SetClientWidth(766);
  SetClientHeight(622);
  // Taken once, here: frmbook has to exist before this form, or the fields stay without a data
  // source for the form's whole life.
  platform::db::DataSource* source = frmbook ? &frmbook->DataSource1 : nullptr;

  // The look-up panel: its services come with the exchange subsystem (see TAddBookHooks).
  GroupBox2 = new TGroupBox(this, QStringLiteral("特色功能：输入ISBN号或书籍名称自动通过互联网查找书目信息"));
  GroupBox2->SetName(QStringLiteral("GroupBox2"));
  GroupBox2->SetBounds(8, 4, 750, 66);
  auto* l1 = new TLabel(GroupBox2, QStringLiteral("ISBN号码："));
  l1->SetBounds(8, 30, 66, 18);
  Edit2 = new TEdit(GroupBox2);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetHint(QStringLiteral("13位ISBN号码"));
  Edit2->SetBounds(74, 26, 120, 24);
  // Enter searches only with text in the box and a search installed; otherwise it moves on to the
  // accession number, so the key is never a dead end.
  Edit2->OnKeyPress = RunOnEnter([this] {
    if (!Edit2->Text().trimmed().isEmpty() && Hooks().isbnSearch) Hooks().isbnSearch(*this);
    else DBEdit1->SetFocus();
  });
  SpeedButton8 = new TSpeedButton(GroupBox2, QStringLiteral("搜ISBN"));
  SpeedButton8->SetBounds(198, 24, 56, 28);
  auto* l2 = new TLabel(GroupBox2, QStringLiteral("按书名搜："));
  l2->SetBounds(262, 30, 66, 18);
  Edit12 = new TEdit(GroupBox2);
  Edit12->SetName(QStringLiteral("Edit12"));
  Edit12->SetHint(QStringLiteral("输入书名搜索"));
  Edit12->SetBounds(328, 26, 110, 24);
  SpeedButton16 = new TSpeedButton(GroupBox2, QStringLiteral("点击搜书名"));
  SpeedButton16->SetBounds(442, 24, 76, 28);
  SpeedButton15 = new TSpeedButton(GroupBox2, QStringLiteral("搜索封面"));
  SpeedButton15->SetBounds(522, 24, 66, 28);
  SpeedButton12 = new TSpeedButton(GroupBox2, QStringLiteral("重搜图片"));
  SpeedButton12->SetBounds(592, 24, 66, 28);
  SpeedButton9 = new TSpeedButton(GroupBox2, QStringLiteral("换一幅图"));
  SpeedButton9->SetVisible(false);
  RadioButton6 = new TRadioButton(GroupBox2, QStringLiteral("主服务器"));
  RadioButton6->SetChecked(true);
  RadioButton3 = new TRadioButton(GroupBox2, QStringLiteral("备服务器"));
  RadioButton4 = new TRadioButton(GroupBox2, QStringLiteral("英文图书"));
  RadioButton6->SetBounds(664, 8, 82, 18);
  RadioButton3->SetBounds(664, 26, 82, 18);
  RadioButton4->SetBounds(664, 44, 82, 18);
  // The cover buttons show only with cover searches switched on (see FormShow).
  SpeedButton15->SetVisible(false);
  SpeedButton12->SetVisible(false);
  // Both cover buttons run the same search; b is needed only to assign the handler, which tests
  // the hook again at each click.
  for (TSpeedButton* b : {SpeedButton15, SpeedButton12})
    b->OnClick = [this](TObject*) {
      if (Hooks().coverSearch) Hooks().coverSearch(*this);
    };
  SpeedButton8->OnClick = [this](TObject*) {
    if (Hooks().isbnSearch) Hooks().isbnSearch(*this);
  };
  SpeedButton16->OnClick = [this](TObject*) {
    if (Hooks().titleSearch) Hooks().titleSearch(*this);
  };
  RadioButton3->OnClick = [this](TObject*) {
    if (Hooks().opacSession) Hooks().opacSession(*this);
  };
  Edit12->OnKeyPress = RunOnEnter([this] { if (Hooks().titleSearch) Hooks().titleSearch(*this); });

  // Three columns of fields on a 30-pixel row grid; below them the two memos, the add-mode
  // options and the bottom bar, each on its own band so nothing overlaps.
  constexpr int kTop = 80, kRow = 30, kLabelW = 72, kEditW = 160, kPickW = 22;
  // The columns leave 14 pixels between them: A runs from 8 to 8 + 72 + 2 + 160 = 242 and B starts
  // at 256; B ends at 490 and C starts at 504. With its 180-pixel boxes C ends at 758, the right
  // edge of the look-up panel.
  constexpr int kColA = 8, kColB = 256, kColC = 504;
  // Top of a grid row counted from 0: rowY(7) is 80 + 7 * 30 = 290. Controls placed by hand use it
  // to line up with the columns from PlaceColumn.
  auto rowY = [](int row) { return kTop + row * kRow; };
  // PlaceColumn and PlaceField are given neither the data source nor the label width, so this call
  // has to come before them.
  SetFieldLayout(source, kLabelW, kLabelW + 2);
  PlaceColumn<TDBEdit>(this,
                       {{&DBEdit1, {"DBEdit1", "书籍编号：", "书籍编号"}},
                        {&DBEdit2, {"DBEdit2", "书籍名称：", "书籍名称"}},
                        {&DBEdit3, {"DBEdit3", "标准ISBN：", "标准ISBN"}},
                        {&DBEdit19, {"DBEdit19", "分卷册号：", "当前本数"}},
                        {&DBEdit8, {"DBEdit8", "出版社名：", "出版社名"}},
                        {&DBEdit4, {"DBEdit4", "作者信息：", "作者信息"}},
                        {&DBEdit9, {"DBEdit9", "出版地点：", "出版地点"}},
                        {&DBEdit5, {"DBEdit5", "书籍价格：", "书籍价格"}},
                        {&DBEdit11, {"DBEdit11", "书籍页码：", "书籍页码"}},
                        {&DBEdit10, {"DBEdit10", "出版日期：", "出版日期"}},
                        {&DBEdit15, {"DBEdit15", "配送物品：", "配送物品"}},
                        {&DBEdit16, {"DBEdit16", "书籍版次：", "书籍版次"}}},
                       kColA, kTop, kRow, kEditW);
  PlaceColumn<TDBEdit>(this,
                       {{&DBEdit17, {"DBEdit17", "所属丛书：", "所属丛书"}},
                        {&DBEdit12, {"DBEdit12", "藏书总量：", "藏书总量"}},
                        {&DBEdit13, {"DBEdit13", "馆内剩余：", "馆内剩余"}},
                        {&DBEdit6, {"DBEdit6", "分 类 号：", "中图分类"}},
                        {&DBEdit7, {"DBEdit7", "分类名称：", "分类名称"}},
                        {&DBEdit23, {"DBEdit23", "种 次 号：", "种次号"}},
                        {&DBEdit22, {"DBEdit22", "索 书 号：", "索书号"}}},
                       kColB, kTop, kRow, kEditW);
  DBEdit14 = HiddenField(this, QStringLiteral("拼音"));
  DBEdit18 = HiddenField(this, QStringLiteral("图片"));
  // Row 7 is the first free one in the middle column, whose seven fields take rows 0 to 6. A field
  // added to that column would land on this one.
  DBDateTimeEditGx1 =
      PlaceField<editors::TDBDateTimeEditGx>(this, {"DBDateTimeEditGx1", "入库时间：", "入库时间"}, kColB, rowY(7), kEditW);
  PlaceColumn<TDBComboBox>(this,
                           {{&DBComboBox4, {"DBComboBox4", "书籍开本：", "书籍开本"}},
                            {&DBComboBox2, {"DBComboBox2", "所属语种：", "所属语种"}},
                            {&DBComboBox3, {"DBComboBox3", "印刷版面：", "印刷版面"}},
                            {&DBComboBox1, {"DBComboBox1", "密    级：", "密级"}},
                            {&DBComboBox5, {"DBComboBox5", "存放位置：", "存放位置"}},
                            {&DBComboBox6, {"DBComboBox6", "馆 藏 地：", "馆藏地"}},
                            {&DBComboBox7, {"DBComboBox7", "在馆状态：", "在馆状态"}}},
                           kColC, kTop, kRow, 180);
  DBComboBox7->SetItems({QStringLiteral("在馆"), QStringLiteral("不可借"), QStringLiteral("借出")});
  DBEdit1->SetColor(kPaleYellow);
  QFont bold = DBEdit1->font();
  bold.setBold(true);
  DBEdit1->SetFont(bold);
  DBEdit2->SetColor(kPaleYellow);
  DBEdit2->SetHint(QStringLiteral("敲回车键，进行书名查重！"));
  DBEdit3->SetColor(kPaleYellow);
  DBEdit3->SetHint(QStringLiteral("敲回车键，检查相同ISBN！"));

  // The memos span all three columns: memoX is 8 + 72 + 2 = 82 and memoW is 758 - 82 = 676.
  const int memoX = kColA + kLabelW + 2, memoW = kColC + kLabelW + 2 + 180 - memoX;
  // Column A fills rows 0 to 11, so the memos start at row 12: 80 + 360 + 2 = 442. The option
  // panel and the bottom bar are measured from here and move with it.
  const int memoTop = rowY(12) + 2;
  DBMemo2 = new TDBMemo(this);
  DBMemo2->SetName(QStringLiteral("DBMemo2"));
  DBMemo2->SetDataField(QStringLiteral("内容简介"));
  DBMemo2->SetDataSource(source);
  DBMemo2->SetBounds(memoX, memoTop, memoW, 48);
  (new TLabel(this, QStringLiteral("内容简介：")))->SetBounds(kColA, memoTop + 4, kLabelW, 18);
  DBMemo1 = new TDBMemo(this);
  DBMemo1->SetName(QStringLiteral("DBMemo1"));
  DBMemo1->SetDataField(QStringLiteral("备注信息"));
  DBMemo1->SetDataSource(source);
  DBMemo1->SetBounds(memoX, memoTop + 54, memoW, 40);
  (new TLabel(this, QStringLiteral("备注信息：")))->SetBounds(kColA, memoTop + 58, kLabelW, 18);

  // The cover below the combo boxes, its buttons stacked in the label strip to its left.
  const QRect cover(kColC + kLabelW + 2, rowY(7), 180, rowY(12) - 6 - rowY(7));
  (new TBevel(this))->SetBounds(cover.x(), cover.y(), cover.width(), cover.height());
  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  // Inset by two pixels on each side so that the bevel around the cover stays visible.
  Image1->SetBounds(cover.x() + 2, cover.y() + 2, cover.width() - 4, cover.height() - 4);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  Image1->SetHint(QStringLiteral("放大封面图片"));
  Image1->OnClick = [this](TObject*) { SpeedButton14Click(); };

  // Makes a button and stores it in the member passed by reference. A handler can be assigned only
  // after this call, since the member holds no button before it.
  auto small = [this](TSpeedButton*& b, const char* name, const QString& caption, int x, int y, int w) {
    b = new TSpeedButton(this, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(x, y, w, 26);
  };
  // 自动编号 sits right of a shortened number field; the pickers right of their fields.
  DBEdit1->SetBounds(kColA + kLabelW + 2, rowY(0), kEditW - 64, 24);
  small(SpeedButton3, "SpeedButton3", QStringLiteral("自动编号"), kColA + kLabelW + 2 + kEditW - 62, rowY(0) - 1, 62);
  // Narrows the field PlaceColumn has just placed to make room for its picker: 160 - 22 - 2 = 136
  // wide, so it ends at 218 and the button runs from 220 to 242, the column's old edge. The same
  // sums hold for DBEdit6 in column B.
  DBEdit8->SetBounds(kColA + kLabelW + 2, rowY(4), kEditW - kPickW - 2, 24);
  small(SpeedButton4, "SpeedButton4", QStringLiteral("..."), kColA + kLabelW + 2 + kEditW - kPickW, rowY(4), kPickW);
  DBEdit6->SetBounds(kColB + kLabelW + 2, rowY(3), kEditW - kPickW - 2, 24);
  small(SpeedButton1, "SpeedButton1", QStringLiteral("..."), kColB + kLabelW + 2 + kEditW - kPickW, rowY(3), kPickW);
  small(SpeedButton2, "SpeedButton2", QStringLiteral("选择图片"), kColC, rowY(7), 70);
  small(SpeedButton7, "SpeedButton7", QStringLiteral("取消图片"), kColC, rowY(8), 70);
  small(SpeedButton14, "SpeedButton14", QStringLiteral("放大图片"), kColC, rowY(9), 70);
  small(SpeedButton19, "SpeedButton19", QStringLiteral("视频拍照"), kColC, rowY(10), 70);
  SpeedButton19->OnClick = [this](TObject*) {
    if (Hooks().camera) Hooks().camera(*this);
  };
  // Repeats the heights above it: second memo at +54 and 40 high, gap 8, option panel 36, gap 6.
  // With memoTop 442 the bar is at 586 and its 30-pixel buttons end at 614, inside the client
  // height of 622. A change to a memo or the panel has to be made here too.
  const int barY = memoTop + 54 + 40 + 8 + 36 + 6;
  small(SpeedButton10, "SpeedButton10", QStringLiteral("编号格式"), 8, barY, 70);
  SpeedButton10->OnClick = [](TObject*) {
    if (Hooks().numberFormats) Hooks().numberFormats();
  };
  small(SpeedButton11, "SpeedButton11", QStringLiteral("复制书籍"), 82, barY, 70);
  SpeedButton11->OnClick = [this](TObject*) { SpeedButton11Click(); };
  small(SpeedButton13, "SpeedButton13", QStringLiteral("超强版"), 156, barY, 70);
  SpeedButton13->SetVisible(false);
  SpeedButton13->OnClick = [this](TObject*) {
    if (Hooks().masterSearch) Hooks().masterSearch(*this);
  };
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  SpeedButton14->OnClick = [this](TObject*) { SpeedButton14Click(); };
  DBEdit1->OnDblClick = [this](TObject*) { SpeedButton3Click(); };
  DBEdit2->OnChange = [this](TObject*) { DBEdit2Change(); };
  // fn is copied into the handler, because the parameter is gone once this helper returns.
  auto enter = [](TDBEdit* e, std::function<void(char16_t&)> fn) {
    e->OnKeyPress = [fn](TObject*, char16_t& key) { fn(key); };
  };
  enter(DBEdit1, [this](char16_t& k) { DBEdit1KeyPress(k); });
  enter(DBEdit3, [this](char16_t& k) { DBEdit3KeyPress(k); });
  enter(DBEdit2, [this](char16_t& k) { DBEdit2KeyPress(k); });
  enter(DBEdit6, [this](char16_t& k) { DBEdit6KeyPress(k); });
  WatchClassCode(DBEdit6, shell::NewRecordKind::Book, DBEdit7, DBEdit23, DBEdit22);
  enter(DBEdit23, [this](char16_t& k) { DBEdit23KeyPress(k); });
  enter(DBEdit8, [this](char16_t& k) { DBEdit8KeyPress(k); });

  // Options (add mode), one band under the memos.
  Panel3 = new TPanel(this);
  Panel3->SetName(QStringLiteral("Panel3"));
  Panel3->SetBounds(8, memoTop + 54 + 40 + 8, 750, 36);
  auto option = [this](TCheckBox*& c, const char* name, const QString& caption, int x, int w) {
    c = new TCheckBox(Panel3, caption);
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(x, 8, w, 20);
    // c is a reference parameter, but the capture copies the pointer it holds at this moment. The
    // control must therefore be created before this line, and the handler stays valid after the
    // helper returns.
    c->OnClick = [this, c](TObject*) { OptionClick(c); };
  };
  auto count = [this](TEdit*& e, const QString& text, int x) {
    e = new TEdit(Panel3);
    e->SetText(text);
    e->SetBounds(x, 6, 30, 24);
  };
  option(CheckBox4, "CheckBox4", QStringLiteral("书籍为复本："), 6, 100);
  count(Edit1, QStringLiteral("2"), 106);
  option(CheckBox2, "CheckBox2", QStringLiteral("复制本书"), 146, 84);
  option(CheckBox7, "CheckBox7", QStringLiteral("书籍为卷或集："), 236, 112);
  count(Edit10, QStringLiteral("2"), 348);
  count(Edit11, QStringLiteral("卷"), 380);
  option(CheckBox6, "CheckBox6", QStringLiteral("书籍为上、下册录入"), 420, 150);
  option(CheckBox5, "CheckBox5", QStringLiteral("书籍为上、中、下册录入"), 574, 172);
  // The key filter does not replace the checks at the save: a box can still be empty or out of
  // range, so BitBtn1Click and VolumeTexts parse the text again.
  for (TEdit* e : {Edit1, Edit10}) e->OnKeyPress = BeepAtNonDigits();
  (new TLabel(this, QStringLiteral("种次号：")))->SetBounds(240, barY + 4, 56, 18);
  RadioButton1 = new TRadioButton(this, QStringLiteral("递增"));
  RadioButton1->SetBounds(298, barY + 2, 56, 22);
  RadioButton1->SetChecked(true);
  RadioButton2 = new TRadioButton(this, QStringLiteral("不变"));
  RadioButton2->SetBounds(356, barY + 2, 56, 22);
  // The duplicate checks in the free rows of the middle column, under the date.
  CheckBox1 = new TCheckBox(this, QStringLiteral("书名查重"));
  CheckBox1->SetName(QStringLiteral("CheckBox1"));
  CheckBox1->SetBounds(kColB, rowY(8) + 2, 232, 20);
  CheckBox1->SetChecked(true);
  CheckBox3 = new TCheckBox(this, QStringLiteral("存在相同的ISBN，调出对应书籍资料"));
  CheckBox3->SetName(QStringLiteral("CheckBox3"));
  CheckBox3->SetBounds(kColB, rowY(9) + 2, 240, 20);
  CheckBox3->SetChecked(true);

  BitBtn1 = new TBitBtn(this, QStringLiteral("保存信息(&S)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(556, barY - 2, 98, 30);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消退出(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(660, barY - 2, 98, 30);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
  KeyFlow();
  ApplyHooks();
}

// Sets the order in which the keyboard walks through the form. A chain stops at a field whose own
// handler chooses the next stop: DBEdit19 leads to DBEdit8, DBEdit8KeyPress goes on to DBEdit4,
// and the next chain starts there. When a field gets or loses an Enter handler, the chains have to
// be cut or joined to match.
void TfrmAddBook::KeyFlow() {
  // Enter moves on where a field has no Enter rule of its own; choosing in a list does too.
  ChainEnter({DBEdit19, DBEdit8});
  ChainEnter({DBEdit4, DBEdit9, DBEdit5, DBEdit11, DBEdit10, DBComboBox4});
  ChoiceMovesTo(DBComboBox4, DBComboBox2);
  ChoiceMovesTo(DBComboBox2, DBEdit15);
  ChainEnter({DBEdit15, DBEdit16, DBComboBox3});
  ChoiceMovesTo(DBComboBox3, DBEdit17);
  ChainEnter({DBEdit17, DBEdit12, DBEdit13, DBComboBox1});
  ChoiceMovesTo(DBComboBox1, DBEdit6);
  ChainEnter({DBEdit7, DBEdit23});
  ChoiceMovesTo(DBComboBox5, DBComboBox6);
  ChoiceMovesTo(DBComboBox6, DBMemo2);
  ChainArrows({{Edit2, ArrowKeys::DownOnly}, {DBEdit1, ArrowKeys::DownOnly}, {DBEdit3}, {DBEdit2}, {DBEdit19},
               {DBEdit8}, {DBEdit4}, {DBEdit9}, {DBEdit5}, {DBEdit11}, {DBEdit10},
               {DBComboBox4, ArrowKeys::DownOnly}, {DBComboBox2, ArrowKeys::DownOnly}, {DBEdit15}, {DBEdit16},
               {DBComboBox3, ArrowKeys::DownOnly}, {DBEdit17}, {DBEdit12}, {DBEdit13}, {DBEdit6}, {DBEdit7},
               {DBEdit23}, {DBEdit22}, {DBComboBox5, ArrowKeys::DownOnly}, {DBComboBox1, ArrowKeys::None}});
  // Up returns to the look-up box and Down goes to the cancel button. The early return leaves
  // other keys untouched; key is zeroed only for the two handled here.
  BitBtn1->OnKeyDown = [this](TObject*, int& key, TShiftState) {
    if (key == VK_UP) Edit2->SetFocus();
    else if (key == VK_DOWN) BitBtn2->SetFocus();
    else return;
    key = 0;
  };
  HighlightFocus({DBEdit5,  DBEdit4,  DBEdit8,     DBEdit9,     DBEdit10,    DBEdit11,    DBEdit12, DBEdit13,
                  DBEdit19, DBEdit15, DBEdit16,    DBEdit17,    DBEdit6,     DBEdit7,     DBEdit23, DBEdit22,
                  DBComboBox4, DBComboBox2, DBComboBox3, DBComboBox1, DBComboBox5, DBMemo1, Edit2, Edit12});
  // Lets the form see keys before the focused control does, which FormKeyDown needs for F2 to work
  // from any field.
  SetKeyPreview(true);
}

// F2 without a modifier jumps back to the ISBN box, ready for the next look-up. Zeroing Key keeps
// the focused control from acting on it as well.
void TfrmAddBook::FormKeyDown(int& Key, TShiftState Shift) {
  if (Key == VK_F2 && Shift == 0) {
    Key = 0;
    Edit2->SetFocus();
  }
}

// Enables each control by whether its service is installed. The backup server choice needs two
// hooks, the search itself and the session it opens. Visibility is a separate matter, set from the
// settings in FormShow.
void TfrmAddBook::ApplyHooks() {
  const TAddBookHooks& hooks = Hooks();
  for (QWidget* w : std::initializer_list<QWidget*>{Edit2, SpeedButton8, RadioButton6, RadioButton4})
    w->setEnabled(bool(hooks.isbnSearch));
  RadioButton3->SetEnabled(bool(hooks.isbnSearch) && bool(hooks.opacSession));
  for (QWidget* w : std::initializer_list<QWidget*>{Edit12, SpeedButton16}) w->setEnabled(bool(hooks.titleSearch));
  SpeedButton19->SetEnabled(bool(hooks.camera));
  SpeedButton10->SetEnabled(bool(hooks.numberFormats));
  SpeedButton13->SetEnabled(bool(hooks.masterSearch));
}

TfrmAddBook::~TfrmAddBook() {
  if (frmAddBook == this) frmAddBook = nullptr;
}

// The query the controls are bound to, so SetField, the handlers and the fields on screen work on
// one row. It dereferences frmbook, which therefore has to exist whenever this is called.
Query& TfrmAddBook::List() const { return frmbook->ADOQuery1; }

// The caption is the mode switch: only this exact text means adding. The caption set in the
// constructor does not match, so a caller that adds a book has to set it before showing the form,
// and a change of wording has to be made on both sides.
bool TfrmAddBook::AddMode() const { return Caption() == QStringLiteral("添加新书籍资料"); }

// The namespace is needed in the call: a plain getSsh would find this member and hide the free
// function.
QString TfrmAddBook::getSsh(const QString& code) const {
  return catalogue::getSsh(*connection_, code, shell::KindFields);
}

// Prepares the form for one use, as the same object is shown again and again. The caption and the
// state of the row must be set before, since the option panel and the cover depend on them.
void TfrmAddBook::FormShow() {
  SpeedButton13->SetVisible(shell::dm && shell::dm->UseMasterDb == 1);
  const bool covers = Hooks().coverSearch && shell::dm && shell::dm->SearchCoverWithIsbn == 1;
  SpeedButton15->SetVisible(covers);
  SpeedButton12->SetVisible(covers);
  if (shell::dm) {
    const std::pair<TDBComboBox*, const char*> lists[] = {
        {DBComboBox1, "密级"},     {DBComboBox5, "存放位置"}, {DBComboBox4, "书籍开本"},
        {DBComboBox2, "所属语种"}, {DBComboBox3, "印刷版面"}, {DBComboBox6, "馆藏地"}};
    for (const auto& [box, table] : lists) shell::dm->FillComboFromTable(box, QString::fromUtf8(table));
  }
  Panel3->SetVisible(AddMode());
  // With one row per copy the totals are not typed by hand, so both count fields are locked; in
  // count mode they stay open.
  const bool perCopy = shell::OneToOneMode() == 1;
  DBEdit12->TDBControl::SetReadOnly(perCopy);
  DBEdit13->TDBControl::SetReadOnly(perCopy);
  ResetOptions();
  if (shell::dm && shell::dm->ProxyEnabled == 1) RadioButton4->SetChecked(true);
  ShowCover();
  Confirmed = false;
  // Forgets a number offered in an earlier use. If it stayed, a typed number equal to it would
  // pass for an automatic one and be replaced at the save.
  autoNumber_.clear();
  ClassChosen();
  Edit2->Clear();
  Edit12->Clear();
  Edit2->SetFocus();
}

// Shows the cover of the current row, or nothing for a new one. Without frmbook f is null, and the
// test stops at !f before List() would dereference frmbook.
void TfrmAddBook::ShowCover() {
  const platform::db::Field* f = frmbook ? List().FindField(QStringLiteral("bookimage")) : nullptr;
  if (!f || f->IsNull() || List().State() == DataSetState::Insert) {
    Image1->Clear();
    return;
  }
  Image1->SetPicture(QImage::fromData(f->AsBytes(), "JPG"));
}

// Drops whatever was not posted, including the fresh row appended after a save for the next book.
// A row already posted is no longer in insert or edit and is left alone.
void TfrmAddBook::FormClose(TCloseAction&) {
  if (Hooks().closeCamera) Hooks().closeCamera();
  Query& q = List();
  if (q.State() == DataSetState::Insert || q.State() == DataSetState::Edit) q.Cancel();
}

// Fills name and place from the ISBN. An unknown publisher changes nothing, so values typed before
// are kept.
void TfrmAddBook::FillPublisher(const QString& isbn) {
  const Publisher p = LookUpPublisher(*connection_, isbn);
  if (!p.found) return;
  SetField(QStringLiteral("出版社名"), p.name);
  SetField(QStringLiteral("出版地点"), p.place);
}

// An empty number asks for an automatic one. A text of 10 or 13 characters may be an ISBN: if a
// publisher is found for it, publisher and ISBN are filled too, while the text also stays as the
// accession number.
void TfrmAddBook::DBEdit1KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  DBEdit1->CommitPending();
  const QString text = DBEdit1->Text();
  if (text.isEmpty()) {
    SpeedButton3Click();
  } else {
    const QString t = text.trimmed();
    if ((t.size() == 13 || t.size() == 10) && LookUpPublisher(*connection_, t).found) {
      FillPublisher(t);
      SetField(QStringLiteral("标准ISBN"), text);
    }
  }
  DBEdit3->SetFocus();
}

// Looks for books with the same value and offers to copy one. False means only that the list of
// matches was closed without a choice, and the caller then leaves the focus where it is. No match,
// a refusal and a finished copy all give true; copied tells the last apart. The column name is put
// into the statement as text, so it has to be a fixed name as in both callers; the value is bound
// as a parameter.
bool TfrmAddBook::OfferCopy(const QString& column, const QString& value, const QString& question,
                            const QStringList& columns, bool* copied) {
  if (copied) *copied = false;
  Query found(connection_);
  found.SetSQL("select * from [书籍资料] where [" + column + "]=?");
  found.SetParams({value});
  found.Open();
  if (found.IsEmpty()) return true;
  if (MessageBox(question, QStringLiteral("提示"), MB_YESNO | MB_ICONINFORMATION) != idYes) return true;
  if (!shell::ChooseBookRow(found, nullptr, false)) return false;  // the focus stays
  CopyColumns(found, columns, false);
  if (copied) *copied = true;
  return true;
}

// Brings the description of a pre-catalogued record into the row being edited. False covers an
// empty ISBN, a row not in insert or edit, no match and a choice given up. Initials and call
// number are not among the copied columns, so they are worked out afterwards from the copied title
// and class code.
bool TfrmAddBook::TakePrecatalogued(const QString& isbn) {
  if (isbn.trimmed().isEmpty()) return false;
  const DataSetState state = List().State();
  if (state != DataSetState::Insert && state != DataSetState::Edit) return false;
  Query found(connection_);
  found.SetSQL(QStringLiteral("select * from [书籍预编] where [标准ISBN]=? order by [ID]"));
  found.SetParams({isbn.trimmed()});
  found.Open();
  if (found.IsEmpty()) return false;
  if (!shell::ChooseBookRow(found, nullptr, false)) return false;
  CopyColumns(found, kPrecataloguedColumns, false);
  SetField(QStringLiteral("拼音"), shell::helpers::PinyinInitials(FieldText(QStringLiteral("书籍名称"))));
  const QString code = FieldText(QStringLiteral("中图分类"));
  if (!code.isEmpty()) SetCallNumber(code);
  return true;
}

// Publisher first, then the duplicate check, then the pre-catalogued record, so a later and fuller
// source overwrites an earlier one. The last two run only when adding. With the check switched
// off, copied stays false and the pre-catalogued record is still looked for.
void TfrmAddBook::DBEdit3KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  DBEdit3->CommitPending();
  const QString text = DBEdit3->Text();
  if (text.isEmpty()) {
    DBEdit2->SetFocus();
    return;
  }
  const QString t = text.trimmed();
  if (t.size() == 13 || t.size() == 10) FillPublisher(t);
  if (AddMode()) {
    bool copied = false;
    if (CheckBox3->Checked() &&
        !OfferCopy(QStringLiteral("标准ISBN"), text,
                   QStringLiteral("检测到系统中已经存在相同的ISBN,是否调出相应信息？"), kCopyColumns, &copied))
      return;
    // A book prepared ahead of its arrival brings its description along.
    if (!copied) TakePrecatalogued(text);
  }
  DBEdit2->SetFocus();
}

void TfrmAddBook::DBEdit2KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  DBEdit2->CommitPending();
  const QString title = DBEdit2->Text();
  if (AddMode() && !title.isEmpty() && CheckBox1->Checked()) {
    // The title is what was searched for, so its place at index 0 goes to the ISBN, which the list
    // otherwise lacks. This relies on the title staying first in kCopyColumns.
    QStringList columns = kCopyColumns;
    columns[0] = QStringLiteral("标准ISBN");
    if (!OfferCopy(QStringLiteral("书籍名称"), title,
                   QStringLiteral("检测到系统中已经存在相同名称的书籍,是否调出相应信息？"), columns))
      return;
  }
  DBEdit19->SetFocus();
}

// Joins class code and species number: code I247.5 with species 12 gives the call number
// I247.5/12. Both fields are written together so that they agree.
void TfrmAddBook::SetCallNumber(const QString& code) {
  const QString species = getSsh(code);
  SetField(QStringLiteral("索书号"), code + "/" + species);
  SetField(QStringLiteral("种次号"), species);
}

// Enter on an empty code opens the class picker. A known code fills name and call number; an
// unknown one leaves those fields as they are, and the focus moves on all the same.
void TfrmAddBook::DBEdit6KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  DBEdit6->CommitPending();
  const QString code = DBEdit6->Text();
  if (code.isEmpty()) {
    SpeedButton1Click();
    return;
  }
  if (const std::optional<QString> name = shell::ClassName(*connection_, code)) {
    SetField(QStringLiteral("中图分类"), code);
    SetField(QStringLiteral("分类名称"), *name);
    SetCallNumber(code);
    ClassChosen();
  }
  DBEdit7->SetFocus();
}

// A species number typed by hand rebuilds the call number from the two fields: TP312 and 7 become
// TP312/7. No new species number is looked up here, so the typed one stands.
void TfrmAddBook::DBEdit23KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  DBEdit23->CommitPending();
  SetField(QStringLiteral("索书号"), DBEdit6->Text() + "/" + DBEdit23->Text());
  SetField(QStringLiteral("种次号"), DBEdit23->Text());
  CallNumberChosen();
}

void TfrmAddBook::DBEdit8KeyPress(char16_t& Key) {
  if (Key != u'\r') return;
  Key = 0;
  DBEdit8->CommitPending();
  if (DBEdit8->Text().isEmpty()) SpeedButton4Click();
  else DBEdit4->SetFocus();
}

// Only offers a number. It is remembered so that the save can tell it from a typed one: while the
// field still shows it, BitBtn1Click replaces it with the number actually taken.
void TfrmAddBook::SpeedButton3Click() {
  autoNumber_ = getNum();
  SetField(QStringLiteral("书籍编号"), autoNumber_);
}

void TfrmAddBook::SpeedButton1Click() {
  QString code, name;
  if (!PickClass(frmbooktypesl, &code, &name)) return;
  SetField(QStringLiteral("中图分类"), code);
  SetField(QStringLiteral("分类名称"), name);
  SetCallNumber(code);
  ClassChosen();
  DBEdit5->SetFocus();
}

void TfrmAddBook::SpeedButton4Click() {
  if (PickPublisher()) DBEdit4->SetFocus();
}

// Copies another book, chosen in the picker, into the current row. The accession number is not
// among the copied columns, so the copy needs its own.
void TfrmAddBook::SpeedButton11Click() {
  shell::lists::TfrmSelBookLd* picker = shell::lists::frmSelBookLd;
  if (!picker) picker = Application::Instance().CreateForm<shell::lists::TfrmSelBookLd>(connection_);
  picker->ShowModal();
  if (!picker->Confirmed) return;
  Query found(connection_);
  found.SetSQL(QStringLiteral("select * from [书籍资料] where [书籍编号]=?"));
  found.SetParams({picker->SelectedNumber});
  found.Open();
  if (found.IsEmpty()) return;
  if (!shell::ChooseBookRow(found, nullptr, false)) return;
  if (!Editing()) return;
  // Defaults go in before the copy so that the copied values win. PutCopiesOnShelf comes last
  // because the copy also carries the other book's total and remaining counts.
  shell::SetNewRecordDefaults(List(), shell::NewRecordKind::Book);
  CopyColumns(found, kWholeCopyColumns, false);
  shell::PutCopiesOnShelf(List(), shell::NewRecordKind::Book);
}

// Nothing is changed until the file has been read as a picture, so a cancelled dialog or an
// unreadable file leaves the row and its state as they were. Only the file name is stored, not its
// path; the picture itself goes into bookimage.
void TfrmAddBook::SpeedButton2Click() {
  const QString file = OpenFileDialog(QStringLiteral("选择图片"), QStringLiteral("图片文件(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png"),
                                      platform::ProgramPath(QStringLiteral("bookpic")));
  if (file.isEmpty()) return;
  QImage picture(file);
  if (picture.isNull()) {
    Warn(QStringLiteral("照片格式不对！"));
    return;
  }
  // Every reader of the cover decodes JPEG, so any picture is stored as JPEG.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG", 75);
  Query& q = List();
  if (q.State() != DataSetState::Insert && q.State() != DataSetState::Edit) q.Edit();
  SetField(QStringLiteral("图片"), QFileInfo(file).fileName());
  SetField(QStringLiteral("bookimage"), bytes);
  Image1->SetPicture(picture);
}

void TfrmAddBook::SpeedButton7Click() {
  Query& q = List();
  if (q.State() != DataSetState::Insert && q.State() != DataSetState::Edit) q.Edit();
  const platform::db::Field* f = q.FindField(QStringLiteral("bookimage"));
  if (!f || f->IsNull()) return;
  // An empty QVariant stores null, which ShowCover and SpeedButton14Click test for. The file name
  // is cleared with it, so the row does not name a picture it no longer has.
  SetField(QStringLiteral("bookimage"), QVariant());
  Image1->Clear();
  SetField(QStringLiteral("图片"), QString());
}

void TfrmAddBook::SpeedButton14Click() {
  const platform::db::Field* f = List().FindField(QStringLiteral("bookimage"));
  if (!f || f->IsNull() || !shell::frmShowPic) return;
  shell::frmShowPic->Image1->SetPicture(QImage::fromData(f->AsBytes(), "JPG"));
  shell::frmShowPic->ShowModal();
}

void TfrmAddBook::DBEdit2Change() { KeepPinyin(DBEdit2->Text()); }

// Keeps at most one option ticked; ticking one also selects the unchanged species number, and
// clearing it selects the increasing one. The radio button is set after the others are unticked,
// so it has the last word should unticking run this handler again.
void TfrmAddBook::OptionClick(TCheckBox* box) {
  if (box->Checked()) {
    for (TCheckBox* other : {CheckBox2, CheckBox4, CheckBox5, CheckBox6, CheckBox7})
      if (other != box) other->SetChecked(false);
    RadioButton2->SetChecked(true);
  } else {
    RadioButton1->SetChecked(true);
  }
}

void TfrmAddBook::ResetOptions() {
  for (TCheckBox* box : {CheckBox2, CheckBox4, CheckBox5, CheckBox6, CheckBox7}) box->SetChecked(false);
  Edit1->SetText(QStringLiteral("2"));
  Edit10->SetText(QStringLiteral("2"));
  Edit11->SetText(QStringLiteral("卷"));
  RadioButton1->SetChecked(true);
}

// Saves in stages: pending text goes into the row, the checks follow, and then an existing row is
// just posted while a new one is written in a transaction with its copies or volumes. A failed
// check returns with the row still open, so the user can correct it.
void TfrmAddBook::BitBtn1Click() {
  Query& q = List();
  // Has to be first: the checks below read the row's fields, which may not yet hold the text of
  // the control that has the focus.
  q.UpdateRecord();
  DeriveClassAgain();
  TrimNumberAndTitle(shell::ItemKind::Book);
  if (!HasRequired({{"书籍编号", "请输入书籍编号！", DBEdit1}, {"书籍名称", "请输入书籍名称！", DBEdit2}})) return;
  if (!PriceAccepted(shell::ItemKind::Book, DBEdit5)) return;
  if (!CopiesAccepted(shell::NewRecordKind::Book)) return;
  // A copy that the transaction below updates when it takes another number; the repeat at the end
  // finds the saved book by it.
  QString number = FieldText(QStringLiteral("书籍编号"));
  // An automatic number is taken free at the save; a typed one must be free already.
  const bool automatic = AddMode() && !autoNumber_.isEmpty() && number == autoNumber_;
  if (!automatic && !NumberFree(shell::ItemKind::Book, QStringLiteral("书籍"), DBEdit1)) return;
  if (!AddMode()) {
    q.Post();  // a refused post shows its error and keeps the row in edit here
    SavedAndClose();
    return;
  }
  // What the ticked option promises: several copies, or one row per volume.
  const QStringList volumes = VolumeTexts();
  int copies = 1;
  if (CheckBox4->Checked()) {
    bool ok = false;
    copies = Edit1->Text().trimmed().toInt(&ok);
    if (!ok || copies < 1 || copies > kMaxCopies) {
      MessageBox(QStringLiteral("复本数量应在1到%1之间！").arg(kMaxCopies), QStringLiteral("提示"),
                 MB_ICONEXCLAMATION);
      Edit1->SetFocus();
      return;
    }
  }
  // An empty list with this box ticked can only come from a bad count, as the two fixed sets are
  // never empty.
  if (CheckBox7->Checked() && volumes.isEmpty()) {
    MessageBox(QStringLiteral("卷册数量应在1到%1之间！").arg(kMaxCopies), QStringLiteral("提示"),
               MB_ICONEXCLAMATION);
    Edit10->SetFocus();
    return;
  }
  const bool perCopy = shell::OneToOneMode() == 1;
  if (copies > 1 && !perCopy) {
    // Count mode: one row that holds every copy.
    SetField(QStringLiteral("藏书总量"), copies);
    SetField(QStringLiteral("馆内剩余"), copies);
  }
  // The first volume goes into the row on screen and the rest become siblings: with upper, middle
  // and lower volume, this row is the upper one and two rows are added.
  if (!volumes.isEmpty()) SetField(QStringLiteral("当前本数"), volumes.front());
  // The new rows and the counter advance together, or none of them. An automatic number is taken
  // only now, so a workstation saving at the same moment cannot be handed the same one.
  if (!SavedInTransaction(*connection_, [&] {
    const QString taken = numbering_.takeNum();
    if (!autoNumber_.isEmpty() && number == autoNumber_) {
      number = taken;
      SetField(QStringLiteral("书籍编号"), taken);
    }
    // What a look-up or a copy left empty is filled as for any new book.
    shell::CompleteNewRecord(q, shell::NewRecordKind::Book);
    q.Post();
    // The first entry is already in the posted row. With one row per copy, 4 copies add 3 siblings
    // that repeat its volume text; in count mode extra stays empty, as the single row holds the
    // total.
    QStringList extra = volumes.mid(1);
    if (perCopy)
      for (int i = 1; i < copies; ++i) extra << FieldText(QStringLiteral("当前本数"));
    for (const QString& volume : extra) AddSibling(q, volume);
  }))
    return;
  autoNumber_.clear();
  Confirmed = true;
  // Without the repeat option the user is asked whether to add another book; on yes the options
  // are cleared and an empty row with defaults is opened.
  if (!CheckBox2->Checked()) {
    if (SavedAddAnother()) {
      ResetOptions();
      q.Append();
      shell::SetNewRecordDefaults(q, shell::NewRecordKind::Book);
      DBEdit1->SetFocus();
    }
    return;
  }
  // With the repeat option the next row opens at once, filled from the book just saved. That book
  // is read back by number because Append has moved the list to the new row. The options are not
  // reset, so the box stays ticked for the next save; the accession number is left to be entered.
  q.Append();
  shell::SetNewRecordDefaults(q, shell::NewRecordKind::Book);
  Query found(connection_);
  found.SetSQL(QStringLiteral("select * from [书籍资料] where [书籍编号]=?"));
  found.SetParams({number});
  found.Open();
  CopyColumns(found, kWholeCopyColumns, false);
  DBEdit1->SetFocus();
}

void TfrmAddBook::BitBtn2Click() { Close(); }

// The volume text for each row to be saved, or an empty list when no volume option is ticked or
// the count is not between 1 and kMaxCopies. A count of 2 with the unit 卷 gives 第1卷 and 第2卷.
QStringList TfrmAddBook::VolumeTexts() const {
  if (CheckBox6->Checked()) return {QStringLiteral("上册"), QStringLiteral("下册")};
  if (CheckBox5->Checked()) return {QStringLiteral("上册"), QStringLiteral("中册"), QStringLiteral("下册")};
  if (!CheckBox7->Checked()) return {};
  bool ok = false;
  const int count = Edit10->Text().trimmed().toInt(&ok);
  if (!ok || count < 1 || count > kMaxCopies) return {};
  QStringList out;
  for (int i = 1; i <= count; ++i)
    out << QStringLiteral("第") + QString::number(i) + Edit11->Text().trimmed();
  return out;
}

// Has to run inside the save's transaction, after the first row is posted: it takes a number of
// its own, and a failure must undo that together with the rows written before it.
void TfrmAddBook::AddSibling(const Query& saved, const QString& volume) {
  // The saved row's description under the next accession number; the species number stays.
  Query sibling(connection_);
  // The condition is never true, so the query returns no rows but still has the table's columns,
  // which is all Append needs.
  sibling.SetSQL(QStringLiteral("select * from [书籍资料] where 1=0"));
  sibling.Open();
  sibling.Append();
  for (const platform::db::Field* from : saved.Fields()) {
    const QString name = from->FieldName();
    // ID belongs to the saved row and is not carried over; null fields are skipped and keep what
    // the new row starts with.
    if (name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 || from->IsNull()) continue;
    if (platform::db::Field* to = sibling.FindField(name)) to->SetValue(from->Value());
  }
  // After the loop, because it copied the saved row's number and volume as well; set earlier, both
  // would be overwritten and the sibling would repeat the first row's number.
  sibling.FieldByName(QStringLiteral("书籍编号"))->SetAsString(numbering_.takeNum());
  sibling.FieldByName(QStringLiteral("当前本数"))->SetValue(volume.isEmpty() ? QVariant() : QVariant(volume));
  sibling.Post();
}

}  // namespace catalogue
