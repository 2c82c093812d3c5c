/*
 * Builds the main window from constant tables and routes menu items, buttons and function keys to
 * the commands behind them. BuildMenu turns kMenu into menu items kept by name in items_, and
 * BuildPanels makes the buttons that refer to those names. Buttons and keys go through ClickItem,
 * which checks that the item is available, and then through the item's own click to RunItem, which
 * tests its guard and calls a handler or a command found by name. After a login disables items,
 * SyncButtonsWithItems has to run so that the buttons follow. Closing asks about a backup first
 * and then closes the login window too.
 */
#include "shell/Main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>

#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/devices/CardSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "shell/Backup.h"
#include "shell/Commands.h"
#include "shell/Banner.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/SkinChoice.h"
#include "shell/PasswordChangeDialog.h"
#include "shell/LibraryNameDialog.h"
#include "shell/ReturnHistoryCleanup.h"
#include "shell/ProxySettings.h"
#include "shell/schema/Database.h"
#include "shell/OperatorsDialog.h"
#include "shell/ReservationDaysDialog.h"

namespace shell {

using namespace platform::ui;

Tfrmmain* frmmain = nullptr;

namespace {

using Handler = void (Tfrmmain::*)();

// Every item of the main menu. `guard` is the top-level item whose enabled state the command
// tests; `handler` is set for this subsystem's own commands, the others come from the
// subsystems that build their windows (Commands.h).
struct ItemDef {
  // A parent has to stand earlier in the table than its children, because BuildMenu looks it up in
  // items_ and uses the result unchecked.
  const char* parent;  // "" for a top-level item
  // The key in items_, so it must be unique. That is why even the separators are numbered, "N-1"
  // to "N-15".
  const char* name;
  const char* caption;
  // The guard need not be the parent. N168 is shown under N11 but guarded by N2, so disabling N2
  // also stops N168, though it still looks enabled in its menu.
  const char* guard;  // "" for none
  // When this is null, RunItem asks FindCommand for the name instead.
  Handler handler = nullptr;
};

// Items appear in the order of this table. An item becomes a submenu simply by being named as a
// parent: N39 hangs under N14, and N8 under N39.
const ItemDef kMenu[] = {
    {"", "N1", "系统设置", ""},
    {"N1", "N20", "系统参数设置", "N1"},
    {"N1", "N67", "编号宽度设置", "N1"},
    {"N1", "N134", "数据字典设置", "N1"},
    {"N1", "N7", "读者类型设置", "N1"},
    {"N1", "N4", "图书类型设置", "N1"},
    {"N1", "N136", "音像制品、电子资料、物品分类", "N1"},
    {"N1", "N5", "出版社内容设置", "N1"},
    {"N1", "N10", "图书馆名称设置", "N1", &Tfrmmain::N10Click},
    {"N1", "N12", "预约天数设置", "N1", &Tfrmmain::N12Click},
    {"N1", "N111", "图书管理员设置", "N1", &Tfrmmain::N111Click},
    {"N1", "N-1", "-", ""},
    {"N1", "N19", "退出本系统", "", &Tfrmmain::N19Click},

    {"", "N2", "系统管理", ""},
    {"N2", "N3", "书籍资料管理", "N2"},
    {"N2", "NYb", "书籍预编管理", "N2"},
    {"N2", "N159", "书籍注销管理", "N2"},
    {"N2", "N71", "书籍发放管理", "N2"},
    {"N2", "N66", "书籍丢失罚款管理", "N2"},
    {"N2", "N-2", "-", ""},
    {"N2", "N15", "读者资料管理", "N2"},
    {"N2", "N167", "读者充扣押金管理", "N2"},
    {"N2", "N-3", "-", ""},
    {"N2", "N6", "期刊资料管理", "N2"},
    {"N2", "N162", "期刊注销管理", "N2"},
    {"N2", "N137", "音像制品、电子资料、物品管理", "N2"},
    {"N2", "N-4", "-", ""},
    {"N2", "N119", "导入Excel数据", "N2"},
    {"N2", "Marc1", "导入Marc_图书数据", "N2"},
    {"N2", "Marc2", "导入Marc_期刊数据", "N2"},
    {"N2", "N38", "查看读者预定", "N2"},

    {"", "N9", "基本操作", ""},
    {"N9", "N23", "书籍借阅", "N9"},
    {"N9", "N24", "书籍续借", "N9"},
    {"N9", "N25", "书籍归还", "N9"},
    {"N9", "N27", "期刊借阅", "N9"},
    {"N9", "N28", "期刊续借", "N9"},
    {"N9", "N29", "期刊归还", "N9"},
    {"N9", "N180", "音像物品借阅", "N9"},
    {"N9", "N181", "音像物品归还", "N9"},
    {"N9", "N-5", "-", ""},
    {"N9", "N31", "新增书籍", "N9"},
    {"N9", "N32", "新增期刊", "N9"},
    {"N9", "N33", "新增读者", "N9"},
    {"N9", "N-6", "-", ""},
    {"N9", "N165", "充扣押金", "N9"},
    {"N9", "N35", "读者挂失", "N9"},
    {"N9", "N36", "读者注销", "N9"},
    {"N9", "N17", "读者退卡", "N9"},
    {"N9", "N-7", "-", ""},
    {"N9", "N94", "书籍注销", "N9"},
    {"N9", "N163", "期刊注销", "N9"},
    {"N9", "N69", "书籍发放", "N9"},
    {"N9", "N63", "丢失罚款", "N9"},

    {"", "N11", "系统查询", ""},
    {"N11", "N40", "书籍资料查询", "N11"},
    {"N11", "N41", "书籍借阅查询", "N11"},
    {"N11", "N42", "书籍归还查询", "N11"},
    {"N11", "N61", "书籍未还超期查询", "N11"},
    {"N11", "N-8", "-", ""},
    {"N11", "N44", "期刊资料查询", "N11"},
    {"N11", "N45", "期刊借阅查询", "N11"},
    {"N11", "N46", "期刊归还查询", "N11"},
    {"N11", "N120", "期刊未还超期查询", "N11"},
    {"N11", "N-9", "-", ""},
    {"N11", "N138", "音像制品、电子资料、物品查询", "N11"},
    {"N11", "N182", "音像制品、电子资料、物品借出查询", "N11"},
    {"N11", "N183", "音像制品、电子资料、物品归还查询", "N11"},
    {"N11", "N-10", "-", ""},
    {"N11", "N48", "读者资料查询", "N11"},
    {"N11", "N168", "读者充押扣金查询", "N2"},
    {"N11", "N121", "读者借阅证到期查询", "N11"},
    {"N11", "N-11", "-", ""},
    {"N11", "N161", "书籍注销查询", "N11"},
    {"N11", "N164", "期刊注销查询", "N11"},
    {"N11", "N133", "书籍发放查询", "N11"},

    {"", "N13", "今日信息", ""},
    {"N13", "N124", "今日入库书籍", "N11"},
    {"N13", "N125", "今日入库期刊", "N11"},
    {"N13", "N126", "今日登记读者", "N11"},
    {"N13", "N128", "今日借出图书", "N11"},
    {"N13", "N131", "今日归还图书", "N11"},
    {"N13", "N129", "今日借出期刊", "N11"},
    {"N13", "N132", "今日归还期刊", "N11"},

    {"", "N14", "排行统计", ""},
    {"N14", "N57", "书籍借出次数排行榜", "N14"},
    {"N14", "N58", "期刊借出次数排行榜", "N14"},
    {"N14", "N59", "读者借阅排行榜", "N14"},
    {"N14", "N140", "读者类型借阅排行榜", "N14"},
    {"N14", "N171", "读者部门借阅排行榜", "N14"},
    {"N14", "N-12", "-", ""},
    {"N14", "N176", "书籍类型统计", ""},
    {"N14", "N39", "书籍资料分类统计", ""},
    {"N39", "N8", "按书籍名称统计", ""},
    {"N39", "N73", "按作者信息统计", ""},
    {"N39", "N74", "按图书分类统计", ""},
    {"N39", "N75", "按出版社名统计", ""},
    {"N39", "N76", "按存放位置统计", ""},
    {"N39", "N77", "按书籍开本统计", ""},
    {"N39", "N78", "按所属语种统计", ""},
    {"N39", "N79", "按印刷版面统计", ""},
    {"N14", "N43", "期刊资料分类统计", ""},
    {"N43", "N81", "按期刊名称统计", ""},
    {"N43", "N82", "按主编信息统计", ""},
    {"N43", "N83", "按期刊分类统计", ""},
    {"N43", "N84", "按出版社名统计", ""},
    {"N43", "N85", "按存放位置统计", ""},
    {"N43", "N86", "按期刊刊期统计", ""},
    {"N43", "N87", "按期刊开本统计", ""},
    {"N43", "N88", "按所属语种统计", ""},
    {"N14", "N47", "读者资料分类统计", ""},
    {"N47", "N89", "按读者性别统计", ""},
    {"N47", "N90", "按读者类型统计", ""},
    {"N47", "N91", "按单位部门统计", ""},
    {"N14", "N142", "音像制品、电子出版物分类统计", "N14"},
    {"N14", "N-13", "-", ""},
    {"N14", "N122", "租金罚款统计分析", "N14"},

    {"", "N16", "条码打印", ""},
    {"N16", "N104", "打印书籍条形码、书标", "N16"},
    {"N16", "N105", "打印期刊资料条形码", "N16"},
    {"N16", "N106", "打印读者资料条形码、读者借阅证", "N16"},
    {"N16", "N109", "自定义条形码打印", ""},

    {"", "N18", "系统维护", ""},
    {"N18", "N92", "备份数据库", "", &Tfrmmain::N92Click},
    {"N18", "N93", "还原数据库", "", &Tfrmmain::N93Click},
    {"N18", "N97", "旧数据清理", "N2", &Tfrmmain::N97Click},
    {"N18", "N-14", "-", ""},
    {"N18", "N116", "管理员密码修改", "", &Tfrmmain::N116Click},
    {"N18", "N160", "代理服务器上网设置", "", &Tfrmmain::N160Click},
    {"N18", "N21", "更改背景图片", "", &Tfrmmain::N21Click},
    {"N18", "N156", "视频照相", ""},
    {"N18", "N-15", "-", ""},
    {"N18", "N99", "记事本", "", &Tfrmmain::N99Click},
    {"N18", "N100", "计算器", "", &Tfrmmain::N100Click},
    {"N18", "N177", "升级", "", &Tfrmmain::N177Click},

    {"", "N22", "短信管理", ""},
    {"N22", "N185", "短信发送", ""},
    {"N22", "N187", "短信帐号设置", ""},
    {"N22", "N189", "短信密码修改", ""},
    {"N22", "N191", "短信充值", ""},

    {"", "N26", "选择皮肤", ""},
    {"N26", "N144", "办公模式", ""},
    {"N26", "N149", "春", ""},
    {"N26", "N150", "夏", ""},
    {"N26", "N151", "秋", ""},
    {"N26", "N152", "冬", ""},
    {"N26", "N146", "橄榄绿", ""},
    {"N26", "N147", "橘红色", ""},
    {"N26", "N154", "不用皮肤", ""},

    {"", "N30", "帮助", ""},
    {"N30", "N101", "软件使用手册", "", &Tfrmmain::N101Click},
    {"N30", "N178", "升级程序", "", &Tfrmmain::N177Click},
};

// The file name is both what SelectSkin receives and what MarkSkin compares with the saved
// setting. "无" stands for no skin and names no file.
const struct {
  const char* item;
  const char* file;
} kSkins[] = {
    {"N144", "DiamondBlue.skz"}, {"N149", "mdd_spring.skz"},  {"N150", "mdd_summer.skz"},
    {"N151", "mdd_autum.skz"},   {"N152", "mdd_winter.skz"},  {"N146", "SportsGreen.skz"},
    {"N147", "SportsOrange.skz"}, {"N154", "无"},
};

// Labelled buttons of the top panel: number, caption, menu item (empty: special).
const struct {
  // Serves as the key in SpeedButtons and in the component name, and it also fixes the glyph's
  // colour. The special buttons 23, 25 and 27 are recognised by this number in BuildPanels.
  int number;
  const char* caption;
  const char* item;
} kTopButtons[] = {
    {13, "书籍管理", "N3"},   {14, "期刊管理", "N6"},   {15, "读者管理", "N15"},
    {16, "书籍查询", "N40"},  {17, "读者查询", "N48"},  {18, "借阅查询", "N41"},
    {19, "超期查询", "N61"},  {20, "充扣押金", "N165"}, {21, "读者挂失", "N35"},
    {22, "读者注销", "N36"},  {23, "今日数据", ""},     {24, "资金汇总", "N122"},
    {25, "借阅排行", ""},     {26, "视频照相", "N156"}, {27, "退出软件", ""},
};

// F1 ... F12 and the picture buttons 28 ... 39.
const char* const kFKeyItems[12] = {"N23", "N24", "N25",  "N27",  "N28", "N29",
                                    "N31", "N32", "N33",  "N94",  "N163", "N63"};

// Each popup entry has its own name but clicks the menu item in the third column, so both ways in
// obey the same rights.
const struct {
  const char* name;
  const char* caption;
  const char* item;
} kRankings[] = {
    {"N195", "书籍借阅排行榜", "N57"},     {"N196", "期刊借阅排行榜", "N58"},
    {"N197", "读者借阅排行榜", "N59"},     {"N198", "读者类型借阅排行榜", "N140"},
    {"N199", "读者部门借阅排行榜", "N171"},
};

// Gives null for a name not in the table. The returned pointer stays valid for the whole run,
// since the table is a static constant.
const ItemDef* FindDef(const QString& name) {
  for (const ItemDef& def : kMenu)
    if (name == QLatin1String(def.name)) return &def;
  return nullptr;
}

// A round glyph with the first character of a caption: the toolbar's button pictures.
QIcon CaptionGlyph(const QString& caption, const QColor& colour) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, 32);
  fill.setColorAt(0, colour.lighter(150));
  fill.setColorAt(1, colour);
  p.setBrush(fill);
  p.setPen(QPen(colour.darker(130), 1));
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 8, 8);
  QFont font = p.font();
  font.setPixelSize(17);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  // Only the first character is drawn, so "书籍管理" gives a button marked 书.
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, caption.left(1));
  return QIcon(pixmap);
}

// A picture button of the left panel: the F-key and what it does.
QIcon KeyGlyph(int key, const QString& caption) {
  // The size equals the icon size that BuildPanels sets for these buttons, so the text is drawn at
  // its final scale. The key badge ends at x = 36 and the caption starts at 42.
  QPixmap pixmap(112, 30);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x2F, 0x6E, 0xB5));
  p.drawRoundedRect(QRectF(2, 4, 34, 22), 5, 5);
  QFont font = p.font();
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(2, 4, 34, 22), Qt::AlignCenter, QStringLiteral("F%1").arg(key));
  font.setBold(false);
  font.setPixelSize(14);
  p.setFont(font);
  p.setPen(QColor(0x1B, 0x2A, 0x49));
  p.drawText(QRect(42, 0, 70, 30), Qt::AlignVCenter | Qt::AlignLeft, caption);
  return QIcon(pixmap);
}

// First program of a list found on the PATH (the first name when none is).
QString FirstProgram(const QStringList& names) {
  // Order is preference: the first name found wins. With none found the first name is still
  // returned, so that the caller's ShellOpen gets something to try and its result decides on the
  // warning. The list must not be empty.
  for (const QString& name : names)
    if (!QStandardPaths::findExecutable(name).isEmpty()) return name;
  return names.front();
}

}  // namespace

Tfrmmain::Tfrmmain() {
  SetName(QStringLiteral("frmmain"));
  SetCaption(QStringLiteral("图书馆管理系统"));
  SetPosition(poScreenCenter);
  SetClientWidth(1016);
  SetClientHeight(660);
  // Lets the form see key presses before the focused control, which FormKeyDown needs for F1 to
  // F12.
  SetKeyPreview(true);
  // Must come before BuildMenu, which reads the saved skin from it to tick the right item.
  ini_ = std::make_unique<platform::text::TIniFile>(
      platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")));
  BuildMenu();
  BuildPanels();
  // Set last, so code that tests frmmain finds a window whose menu and panels already exist.
  frmmain = this;
}

Tfrmmain::~Tfrmmain() {
  if (frmmain == this) frmmain = nullptr;
}

// Works in passes over the tables: first all items are created and hung under their parents, then
// the leaves get their click handlers, and last the skin items get different ones.
void Tfrmmain::BuildMenu() {
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName(QStringLiteral("MainMenu1"));
  for (const ItemDef& def : kMenu) {
    auto* item = new TMenuItem(this, QString::fromUtf8(def.caption));
    const QString name = QString::fromUtf8(def.name);
    // A separator gets no component name, yet it is still entered in items_ under its table name.
    if (!item->IsLine()) item->SetName(name);
    const QString parent = QString::fromUtf8(def.parent);
    if (parent.isEmpty())
      MainMenu1->Items()->Add(item);
    else
      items_.value(parent)->Add(item);
    items_.insert(name, item);
  }
  // Leaves run their command; an item whose window is not built yet stays disabled.
  for (const ItemDef& def : kMenu) {
    TMenuItem* item = items_.value(QString::fromUtf8(def.name));
    // Needs the finished tree, because an item's children are only known once the first pass is
    // over. Separators, submenus and top-level items run nothing themselves.
    if (item->IsLine() || item->Count() > 0 || QByteArray(def.parent).isEmpty()) continue;
    const QString name = item->Name();
    // The name is captured by value because the handler outlives this loop.
    item->OnClick = [this, name](TObject*) { RunItem(name); };
    item->SetEnabled(HasAction(name));
  }
  for (const auto& skin : kSkins) {
    const QString file = QString::fromUtf8(skin.file);
    TMenuItem* item = items_.value(QString::fromUtf8(skin.item));
    // Replaces the RunItem handler given above. The skin items have no handler in kMenu, so the
    // enabled state set there is overruled as well.
    item->OnClick = [this, file](TObject*) { SelectSkin(file); };
    item->SetEnabled(true);
    item->SetRadioItem(true);
    // All the skin items share one group, so they act as a single set of radio items.
    item->SetGroupIndex(26);
  }
  MarkSkin(ini_->ReadString("skin", "s", QStringLiteral("无")));
  // The short-message menu is shown at login.
  items_.value("N22")->SetVisible(false);
  SetMenu(MainMenu1);

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
  for (const auto& r : kRankings) {
    auto* item = new TMenuItem(this, QString::fromUtf8(r.caption));
    item->SetName(QString::fromUtf8(r.name));
    const QString target = QString::fromUtf8(r.item);
    // Goes through ClickItem rather than straight to the command, so an entry does nothing when
    // its menu item is unavailable.
    item->OnClick = [this, target](TObject*) { ClickItem(target); };
    PopupMenu1->Items()->Add(item);
  }
}

// Tells whether there is anything to run: a handler in the table or a registered command. It says
// nothing about rights, which ItemAvailable answers.
bool Tfrmmain::HasAction(const QString& name) const {
  const ItemDef* def = FindDef(name);
  return (def && def->handler) || FindCommand(name) != nullptr;
}

// Builds the status bar, the top and left button panels and the central picture. The buttons'
// enabled state set here reflects only whether a command exists; the operator's rights are added
// by SyncButtonsWithItems after login.
void Tfrmmain::BuildPanels() {
  Panel4 = new TPanel(this);
  Panel4->SetName(QStringLiteral("Panel4"));
  Panel4->SetAlign(alBottom);
  Panel4->SetHeight(26);
  Panel4->SetBevelOuter(bvLowered);
  Image4 = new TImage(Panel4);
  Image4->SetName(QStringLiteral("Image4"));
  Image4->SetBounds(4, 3, 20, 20);
  Image4->SetStretch(true);
  Image4->LoadFromFile(platform::ProgramPath(QStringLiteral("photo/user.png")));
  Label1 = new TLabel(Panel4);
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetBounds(30, 5, 200, 16);
  Label2 = new TLabel(Panel4, QStringLiteral("F1-F12：借阅、续借、归还、新增、注销、丢失罚款"));
  Label2->SetName(QStringLiteral("Label2"));
  Label2->SetBounds(250, 5, 270, 16);
  Label2->setForegroundRole(QPalette::PlaceholderText);
  Label3 = new TLabel(Panel4);
  Label3->SetName(QStringLiteral("Label3"));
  Label3->SetBounds(710, 5, 300, 16);
  Label3->SetAnchors(akTop | akRight);
  // The card readers in use; the hint names them.
  Label5 = new TLabel(Panel4);
  Label5->SetName(QStringLiteral("Label5"));
  Label5->SetBounds(524, 5, 182, 16);
  Label5->SetShowHint(true);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(66);
  Image2 = new TImage(Panel1);
  Image2->SetName(QStringLiteral("Image2"));
  Image2->SetBounds(1, 1, 228, 64);
  Image2->LoadFromFile(platform::ProgramPath(QStringLiteral("photo/banner.jpg")));
  // The buttons start right of the banner picture and are 52 wide: the first is at 232, the second
  // at 284, and the fifteenth ends at 232 + 15 * 52 = 1012, within the client width of 1016.
  int x = 232;
  for (const auto& b : kTopButtons) {
    const QString caption = QString::fromUtf8(b.caption);
    auto* button = new TSpeedButton(Panel1, caption);
    button->SetName(QStringLiteral("SpeedButton%1").arg(b.number));
    button->SetBounds(x, 2, 52, 62);
    button->SetFlat(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    // Spreads the fifteen buttons evenly round the colour circle: number 13 gives hue 0, 14 gives
    // 24 and 27 gives 14 * 24 = 336.
    const int hue = (b.number - 13) * 24 % 360;
    button->SetGlyph(CaptionGlyph(caption, QColor::fromHsv(hue, 150, 175)));
    SpeedButtons.insert(b.number, button);
    x += 52;
    const QString item = QString::fromUtf8(b.item);
    const int number = b.number;
    button->OnClick = [this, item, number](TObject*) {
      if (number == 23) {  // 今日数据: no menu item of its own
        // With no menu item to carry its rights, this button borrows those of N11, the same item
        // that guards the commands under N13.
        if (!items_.value("N11")->Enabled()) return;
        if (Command command = FindCommand(QStringLiteral("SpeedButton23"))) command(*this);
      } else if (number == 25) {
        TSpeedButton* self = SpeedButtons.value(25);
        // The lower left corner of the button in screen coordinates, so the popup opens directly
        // beneath it.
        const QPoint at = self->mapToGlobal(QPoint(0, self->height()));
        PopupMenu1->Popup(at.x(), at.y());
      } else if (number == 27) {
        // Takes the same way out as the exit menu item, so the exit question is asked here too.
        Close();
      } else {
        ClickItem(item);
      }
    };
    // A button whose window is not built yet is shown disabled, like its menu item.
    if (number == 23)
      button->SetEnabled(FindCommand(QStringLiteral("SpeedButton23")) != nullptr);
    else if (!item.isEmpty())
      button->SetEnabled(HasAction(item));
  }

  Panel2 = new TPanel(this);
  Panel2->SetName(QStringLiteral("Panel2"));
  Panel2->SetAlign(alLeft);
  Panel2->SetWidth(128);
  Image3 = new TImage(Panel2);
  Image3->SetName(QStringLiteral("Image3"));
  Image3->SetBounds(1, 1, 126, 84);
  Image3->SetStretch(true);
  Image3->LoadFromFile(platform::ProgramPath(QStringLiteral("photo/left.jpg")));
  for (int i = 0; i < 12; ++i) {
    // The twelve buttons follow on from the top panel's numbers: F1 is 28 and F12 is 39.
    const int number = 28 + i;
    // The result is used unchecked below, so each name in kFKeyItems must also be in kMenu.
    const ItemDef* def = FindDef(QString::fromUtf8(kFKeyItems[i]));
    auto* button = new TSpeedButton(Panel2);
    button->SetName(QStringLiteral("SpeedButton%1").arg(number));
    // Rows are 36 apart with buttons 34 high: F1 starts at y = 92 and F12 at 92 + 11 * 36 = 488.
    button->SetBounds(6, 92 + i * 36, 116, 34);
    button->SetFlat(true);
    button->setIconSize(QSize(112, 30));
    button->SetGlyph(KeyGlyph(i + 1, QString::fromUtf8(def->caption)));
    button->SetHint(QString::fromUtf8(def->caption));
    button->SetShowHint(true);
    // Takes the same path as the key itself, so mouse and keyboard cannot differ in what they run.
    button->OnClick = [this, i](TObject*) { SpeedButtonClick(i + 1); };
    button->SetEnabled(HasAction(QString::fromUtf8(kFKeyItems[i])));
    SpeedButtons.insert(number, button);
  }

  Panel5 = new TPanel(this);
  Panel5->SetName(QStringLiteral("Panel5"));
  Panel5->SetAlign(alClient);
  Panel5->SetBevelOuter(bvNone);
  Image1 = new TImage(Panel5);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetAlign(alClient);
  Image1->SetStretch(true);
}

// Gives null for an unknown name, which the login's ApplyRights relies on to skip it.
TMenuItem* Tfrmmain::MenuItem(const QString& name) const { return items_.value(name); }

// Checks the item and its whole chain of parents, but not its guard; that is left to RunItem.
bool Tfrmmain::ItemAvailable(const QString& name) const {
  const TMenuItem* item = items_.value(name);
  if (!item) return false;
  // An item under a disabled menu is unavailable like a disabled one.
  for (const TMenuItem* i = item; i; i = i->Parent())
    if (!i->Enabled()) return false;
  return true;
}

// Does nothing, without a message, when the item is unknown or disabled. The click runs the item's
// own OnClick, which for skin items is not RunItem.
void Tfrmmain::ClickItem(const QString& name) {
  if (ItemAvailable(name)) items_.value(name)->Click();
}

// Brings each button in line with its menu item: it is enabled only when a command exists and the
// item and its parents are enabled. It changes no menu item, so it has to be called again after
// each change to them.
void Tfrmmain::SyncButtonsWithItems() {
  for (const auto& b : kTopButtons) {
    TSpeedButton* button = SpeedButtons.value(b.number);
    const QString item = QString::fromUtf8(b.item);
    if (b.number == 23)
      button->SetEnabled(FindCommand(QStringLiteral("SpeedButton23")) != nullptr && ItemAvailable("N11"));
    else if (!item.isEmpty())
      button->SetEnabled(HasAction(item) && ItemAvailable(item));
  }
  // The ranking button and its popup follow the ranking items they open.
  bool anyRanking = false;
  for (const auto& r : kRankings) {
    const QString target = QString::fromUtf8(r.item);
    const bool available = HasAction(target) && ItemAvailable(target);
    // The popup entries are not kept in items_, so each is found by its name among the popup's
    // items.
    for (int i = 0; i < PopupMenu1->Items()->Count(); ++i)
      if (TMenuItem* entry = PopupMenu1->Items()->Items(i); entry->Name() == QLatin1String(r.name))
        entry->SetEnabled(available);
    anyRanking = anyRanking || available;
  }
  // The button stays usable while at least one ranking is available, as the popup disables the
  // others one by one.
  SpeedButtons.value(25)->SetEnabled(anyRanking);
  for (int i = 0; i < 12; ++i) {
    const QString item = QString::fromUtf8(kFKeyItems[i]);
    SpeedButtons.value(28 + i)->SetEnabled(HasAction(item) && ItemAvailable(item));
  }
}

// Takes the F-key number, 1 to 12, not the button number; other values are ignored.
void Tfrmmain::SpeedButtonClick(int number) {
  if (number >= 1 && number <= 12) ClickItem(QString::fromUtf8(kFKeyItems[number - 1]));
}

// The common end of menu clicks, buttons and keys. The guard is tested at the moment of the click,
// so a right taken away after the menu was built still counts.
void Tfrmmain::RunItem(const QString& name) {
  const ItemDef* def = FindDef(name);
  if (!def) return;
  // The first character of the guard is tested: an empty string begins with the closing zero,
  // which means no guard.
  if (*def->guard && !items_.value(QString::fromUtf8(def->guard))->Enabled()) return;
  if (def->handler) {
    (this->*(def->handler))();
  } else if (Command command = FindCommand(name)) {
    command(*this);
  }
}

// Opens a window of this or another subsystem. A modal one returns only after it has been closed,
// whereas any other returns at once.
void Tfrmmain::ShowWindow(TForm* form, ShowMode how, bool positioned, bool skin) {
  if (skin) SkinForm(form);
  if (positioned) {
    // The window's top left corner is put on that of the central picture, in screen coordinates,
    // and it keeps its own size.
    const QPoint at = Image1->mapToGlobal(QPoint(0, 0));
    form->SetBounds(at.x(), at.y(), form->Width(), form->Height());
  }
  if (how == ShowMode::Modal) {
    form->ShowModal();
  } else {
    form->Show();
    // A window that is already open may lie behind others, and showing it again would not by
    // itself bring it forward.
    form->raise();
    form->activateWindow();
  }
}

// Only bare function keys count; with Shift, Ctrl or Alt held the key passes on untouched. F3
// gives number 3, which clicks N25.
void Tfrmmain::FormKeyDown(int& Key, TShiftState Shift) {
  if (Shift == 0 && Key >= VK_F1 && Key <= VK_F12) {
    const int number = Key - VK_F1 + 1;
    // Marks the key as used so that the focused control does not act on it too. The number has to
    // be worked out before this.
    Key = 0;
    SpeedButtonClick(number);
  }
}

// Relies on the login window having filled its fields first: the background name, the library name
// and the operator are taken from it at each show.
void Tfrmmain::FormShow() {
  DateDelimiter = dm ? dm->DateDelimiter : QString();
  ini_ = std::make_unique<platform::text::TIniFile>(
      platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")));
  // A background that cannot be loaded is skipped; the rest of the show still runs.
  const QString background = frmlogin ? frmlogin->BackgroundFile : QString();
  // An empty name is caught before loading, since the path would otherwise be the photo folder
  // itself.
  if (background.isEmpty() ||
      !Image1->LoadFromFile(platform::ProgramPath(QStringLiteral("photo/") + background)))
    Image1->Clear();
  const QImage banner(platform::ProgramPath(QStringLiteral("photo/banner.jpg")));
  if (!banner.isNull() && frmlogin)
    Image2->SetPicture(NameOnBanner(banner, QRect(72, 18, 150, 30), frmlogin->LibraryName, 19));
  Label1->SetCaption(QStringLiteral("操作员：  ") + (frmlogin ? frmlogin->OperatorName : QString()));
  // Three states are told apart: no server set up, connected, and set up but not connected. A null
  // dm counts as not connected.
  Label3->SetCaption(!RemoteServer().Configured() ? QStringLiteral("未设置远程书目服务器")
                     : dm && dm->RemoteConnected
                         ? QStringLiteral("连接远程书目服务器成功！")
                         : QStringLiteral("连接远程书目主服务器失败，请选备用服务器！"));
  Label5->SetCaption(platform::devices::CardReadersText());
  Label5->SetHint(platform::devices::CardReadersHint());
  // Comes last, when the window behind the overdue list is filled. ClickItem opens nothing if the
  // operator lacks the right to N61.
  if (frmlogin && frmlogin->ShowOverdueAtStart == QStringLiteral("是")) ClickItem("N61");
}

// Asks how to leave and may veto the closing through CanClose. Only cancelling, or a failed backup
// that the operator does not accept, keeps the program open.
void Tfrmmain::FormCloseQuery(bool& CanClose) {
  // FormClose has already run, so a further query while the program is ending must not ask again.
  if (closing_) return;
  TfrmExit* exitDialog = platform::ui::Kept(frmExit);
  SkinForm(exitDialog);
  exitDialog->ShowModal();
  const QString choice = exitDialog->ExitChoice;
  if (choice == QStringLiteral("取消退出")) {
    CanClose = false;
    return;
  }
  // Any answer other than cancel or backup means leaving without a backup, so CanClose stays as it
  // came.
  if (choice != QStringLiteral("备份退出")) return;
  // The embedded database is saved as .db and a server database as .bak. The name is just the
  // day's date, so a second backup on the same day has the same target.
  const QString extension = dm && dm->IsAccess ? QStringLiteral(".db") : QStringLiteral(".bak");
  const QString target = QDir(dm ? dm->BackupDir : platform::ProgramPath("backup"))
                             .filePath(platform::clock::Today().toString("yyyy-MM-dd") + extension);
  QString error;
  if (BackupLibrary(target, &error)) return;
  // A backup that failed is never passed off as done: the operator decides.
  CanClose = MessageBox(QStringLiteral("数据库备份出现错误：") + error +
                            QStringLiteral("\n是否仍然退出？"),
                        QStringLiteral("提示"), MB_YESNO | MB_ICONERROR) == idYes;
}

void Tfrmmain::FormClose(TCloseAction& Action) {
  // Set before the login window is closed, so that anything this sets off finds the question
  // already answered.
  closing_ = true;
  // The login window was only hidden after login; closing it is what ends the program.
  if (frmlogin) frmlogin->Close();
}

void Tfrmmain::N19Click() { Close(); }

// These one-line handlers check no rights themselves, since RunItem has tested the guard before
// calling them. Passing false leaves each dialog at its own position instead of moving it over the
// central picture.
void Tfrmmain::N10Click() { ShowWindow(platform::ui::Kept(frmName), ShowMode::Modal, false); }
void Tfrmmain::N12Click() { ShowWindow(platform::ui::Kept(frmyyDay), ShowMode::Modal, false); }
void Tfrmmain::N111Click() { ShowWindow(platform::ui::Kept(frmSetMan), ShowMode::Modal, false); }
void Tfrmmain::N97Click() { ShowWindow(platform::ui::Kept(frmClear), ShowMode::Modal, false); }
void Tfrmmain::N116Click() { ShowWindow(platform::ui::Kept(frmModiPass), ShowMode::Modal, false); }
void Tfrmmain::N160Click() { ShowWindow(platform::ui::Kept(frmDaiLi), ShowMode::Modal, false); }

void Tfrmmain::N92Click() {
  const bool embedded = dm && dm->IsAccess;
  const QString extension = embedded ? QStringLiteral(".db") : QStringLiteral(".bak");
  const QString filter = embedded ? QStringLiteral("*.db|*.db") : QStringLiteral("*.bak|*.bak");
  const QString chosen =
      SaveFileDialog(QString(), filter, platform::ProgramPath(QStringLiteral("backup")),
                     platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd")));
  // An empty name means the operator cancelled the save box.
  if (chosen.isEmpty()) return;
  // The save box puts the type's extension on a bare name, and a name may be typed with it.
  const QString target = chosen.endsWith(extension, Qt::CaseInsensitive) ? chosen : chosen + extension;
  QString error;
  if (BackupLibrary(target, &error))
    MessageDlg(QStringLiteral("备份文件成功！文件路径为：") + target, mtInformation, mbOK);
  else
    MessageDlg(QStringLiteral("数据库备份出现错误，请重新启动软件！"), mtError, mbOK);
}

void Tfrmmain::N93Click() {
  // The program restores nothing itself: it says how a backup is put back by hand.
  const bool embedded = !dm || dm->IsAccess;
  QString how;
  if (embedded) {
    how = QStringLiteral("请先在每台电脑上关闭图书管理软件，然后在软件所在的文件夹中，把 backup 文件夹里要还原的"
                         "那天的备份文件（以日期命名的 .db 文件）复制到 database 文件夹，替换 database.db，"
                         "并删除旁边的 database.db-wal 和 database.db-shm（如果有），再重新启动软件。");
  } else {
    // The server as [setnet] names it, so the commands typed as shown reach the library's server.
    platform::db::ConnectionSettings server;
    // Only the host and the user are filled in, so these are all that the settings give to the
    // commands shown on screen.
    server.host = dm->SqlServerName;
    server.user = dm->SqlUserName;
    how = QStringLiteral("请先在每台电脑上关闭图书管理软件，然后在命令行中依次输入下面两条命令，先建一个空数据库，"
                         "再把备份还原进去（“新数据库名”换成新数据库的名字，“备份文件”换成 backup 文件夹里要还原的"
                         "那天的备份文件，即以日期命名的 .bak 文件；连接数据库服务器的用户要有建数据库的权限）：\n") +
          RestoreCommands(server, QStringLiteral("新数据库名"), QStringLiteral("备份文件")) +
          QStringLiteral("\n然后把 set_ini/init_ini.ini 中的 dn 改为这个数据库名，再重新启动软件。");
  }
  MessageBox(QStringLiteral("还原数据库：") + how, QStringLiteral("提示"), MB_ICONINFORMATION);
}

// Shows the chosen picture at once, copies it into the photo folder and saves its name for later
// starts.
void Tfrmmain::N21Click() {
  const QString file = OpenFileDialog(
      QString(), QStringLiteral("图片文件 (*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png"));
  if (file.isEmpty()) return;
  QImage picture;
  // Loading comes first, so a file that is not a readable picture is neither copied nor saved as
  // the background.
  if (!picture.load(file)) {
    MessageBox(QStringLiteral("无法打开图片文件：") + file, QStringLiteral("提示"),
               MB_ICONEXCLAMATION);
    return;
  }
  Image1->SetPicture(picture);
  const QString name = QFileInfo(file).fileName();
  const QString copy = platform::ProgramPath(QStringLiteral("photo/") + name);
  // The operator may pick a file that already lies in the photo folder. Without this test the
  // removal below would delete the very picture that was chosen.
  if (QFileInfo(copy).absoluteFilePath() != QFileInfo(file).absoluteFilePath()) {
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // QFile::copy does not overwrite, so an older picture of the same name has to go first.
    QFile::remove(copy);
    QFile::copy(file, copy);
  }
  // Only the bare name is stored, because FormShow puts the photo folder in front of it.
  ini_->WriteString("picturepath", "pathstr", name);
}

void Tfrmmain::N99Click() {
  if (!ShellOpen(FirstProgram({"gnome-text-editor", "gedit", "mousepad", "kate", "xed", "leafpad"})))
    Warn(QStringLiteral("本机没有安装记事本程序。"));
}

void Tfrmmain::N100Click() {
  if (!ShellOpen(FirstProgram({"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"})))
    Warn(QStringLiteral("本机没有安装计算器程序。"));
}

void Tfrmmain::N101Click() {
  const QString file = platform::ProgramPath(QStringLiteral("help.doc"));
  // A missing manual and a missing program to open it are told apart, so that the message fits the
  // cause.
  if (!QFileInfo::exists(file)) Warn(QStringLiteral("找不到软件使用手册：") + file);
  else if (!ShellOpen(file)) Warn(QStringLiteral("本机没有可以打开软件使用手册的程序。\n文件位置：") + file);
}

// Serves both N177 and N178. The message from the upgrade is shown either way, and only the icon
// tells success from failure.
void Tfrmmain::N177Click() {
  if (!dm) return;
  const shell::schema::UpgradeResult result =
      shell::schema::UpgradeDatabase(dm->ADOConnection1, platform::ProgramDir());
  MessageBox(result.message, QStringLiteral("提示"),
             result.ok ? MB_ICONINFORMATION : MB_ICONERROR);
}

// Ticks the item whose file matches, ignoring case, and unticks the others: "sportsgreen.skz"
// ticks N146. A file not in kSkins leaves them all unticked.
void Tfrmmain::MarkSkin(const QString& file) {
  for (const auto& skin : kSkins)
    if (TMenuItem* item = items_.value(QString::fromUtf8(skin.item)))
      item->SetChecked(file.compare(QString::fromUtf8(skin.file), Qt::CaseInsensitive) == 0);
}

void Tfrmmain::SelectSkin(const QString& file) {
  // Without a login window there is no skin engine to use, so the choice is only saved and ticked.
  // "无" is handled here too, as it has no file to load, and it also switches the running skin off.
  if (!frmlogin || file == QStringLiteral("无")) {
    ini_->WriteString("skin", "s", file);
    MarkSkin(file);
    if (frmlogin) frmlogin->se->SetActive(false);
    return;
  }
  // The tick follows the name that UseSkin returns rather than the file asked for.
  MarkSkin(UseSkin(*frmlogin->se, *ini_, file));
}

}  // namespace shell
