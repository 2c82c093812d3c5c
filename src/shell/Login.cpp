/*
 * Shows the login window, loads the settings that the other windows read, and checks the
 * operator's password. FormCreate sets the banner picture and skin, while FormShow reads the ini
 * file and the database again on each show and fills the operator list. BitBtn1Click looks up the
 * chosen operator, verifies the password, lets ApplyRights disable menu items from the same
 * database row, then hides this window and shows frmmain. The steps share the one query ADOQuery1,
 * so each must close it or leave it on the row that the next step needs.
 */
#include "shell/Login.h"
#include "shell/SkinChoice.h"

#include "shell/LayoutFiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include "platform/base/ProgramDir.h"
#include "platform/devices/IcCardReader.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/Main.h"
#include "shell/Banner.h"
#include "shell/Rights.h"
#include "shell/helpers/Passwords.h"

namespace shell {

using namespace platform::ui;

Tfrmlogin* frmlogin = nullptr;

QString KindFields;
int CardPort = 0;
bool CardReaderEnabled = false;

namespace {

QString IniPath() { return platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")); }

// The small clickable pictures beside the buttons.
QImage RoundGlyph(const QColor& colour, const QString& text) {
  QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour.darker(140), 1));
  p.setBrush(colour);
  p.drawEllipse(QRectF(1.5, 1.5, 25, 25));
  QFont font = p.font();
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 28, 28), Qt::AlignCenter, text);
  return image;
}

}  // namespace

// The query takes its connection from dm here, once, so the data module has to exist before this
// window is built; with a null dm the query gets no connection.
Tfrmlogin::Tfrmlogin() : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr) {
  SetName(QStringLiteral("frmlogin"));
  SetCaption(QStringLiteral("登录"));
  SetBorderStyle(bsDialog);
  SetBorderIcons(0);
  SetPosition(poDesktopCenter);
  SetClientWidth(420);
  SetClientHeight(250);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  Image3 = new TImage(this);
  Image3->SetName(QStringLiteral("Image3"));
  Image3->SetAlign(alClient);
  Image3->SetStretch(true);

  Label1 = new TLabel(this, QStringLiteral("用户名："));
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetBounds(100, 128, 60, 18);
  Label2 = new TLabel(this, QStringLiteral("密  码："));
  Label2->SetName(QStringLiteral("Label2"));
  Label2->SetBounds(100, 160, 60, 18);

  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(162, 124, 160, 24);
  Edit1 = new TEdit(this);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetPasswordChar(u'*');
  Edit1->SetBounds(162, 156, 160, 24);

  BitBtn1 = new TBitBtn(this, QStringLiteral("登录(&E)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(130, 200, 82, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(226, 200, 82, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };

  Image1 = new TImage(this);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetBounds(96, 200, 28, 28);
  Image1->SetPicture(RoundGlyph(QColor(0x2E, 0x8B, 0x57), QStringLiteral("✓")));
  Image1->SetHint(QStringLiteral("登录"));
  Image1->SetShowHint(true);
  Image1->OnClick = [this](TObject*) { BitBtn1Click(); };
  Image4 = new TImage(this);
  Image4->SetName(QStringLiteral("Image4"));
  Image4->SetBounds(314, 200, 28, 28);
  Image4->SetPicture(RoundGlyph(QColor(0xB2, 0x3A, 0x3A), QStringLiteral("✕")));
  Image4->SetHint(QStringLiteral("取消"));
  Image4->SetShowHint(true);
  Image4->OnClick = [this](TObject*) { BitBtn2Click(); };

  se = new TskSkinEngine(this);
  se->SetName(QStringLiteral("se"));
  se->SkinDialogs = true;
  se->DisabledTag = 9999;
  frmlogin = this;
}

Tfrmlogin::~Tfrmlogin() {
  if (frmlogin == this) frmlogin = nullptr;
}

// A null dm counts as OEM mode 1, here and in the choice of banner picture.
void Tfrmlogin::FormCreate() {
  // The ID-card reader needs no loading here: the devices layer gives it to the windows.
  platform::text::TIniFile ini(IniPath());
  const int oemMode = dm ? dm->OemMode : 1;
  Image3->LoadFromFile(platform::ProgramPath(oemMode == 1 ? QStringLiteral("photo/tsgtopoem.jpg")
                                                          : QStringLiteral("photo/tsgtop.jpg")));
  const QString skin = ini.ReadString("skin", "s", QStringLiteral("无"));
  if (skin != QStringLiteral("无")) {
    UseSkin(*se, ini, skin);
  } else {
    se->SetActive(false);
  }
  // In OEM mode 1 this has the last word: even a skin named in the ini file and applied above is
  // switched off again.
  if (oemMode == 1) se->SetActive(false);
}

void Tfrmlogin::FormShow() {
  platform::text::TIniFile ini(IniPath());
  BackgroundFile = ini.ReadString("picturepath", "pathstr", "");
  CardPort = ini.ReadInteger("SetCard", "ComPost", 0);
  CardReaderEnabled = ini.ReadBool("OpenCard", "IsOpenCard", false);
  // The port is opened only when the reader is enabled, because && stops at a false left side. A
  // failed opening shows a message and the login goes on without it.
  if (CardReaderEnabled && platform::devices::HCE300_Open(CardPort) != 0)
    MessageDlg(QStringLiteral("读卡机初始化失败！请在系统设置里进行设置！"), mtError, mbOK);

  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [系统信息]"));
  ADOQuery1.Open();
  LibraryName = ADOQuery1.FieldByName("图书馆名称")->AsString();
  // Outside OEM mode 1 the library name is drawn onto the banner, which has to wait for the query
  // above. If the picture file cannot be read, the image from FormCreate stays.
  if (!(dm && dm->OemMode == 1)) {
    const QImage banner(platform::ProgramPath(QStringLiteral("photo/tsgtop.jpg")));
    if (!banner.isNull()) Image3->SetPicture(NameOnBanner(banner, QRect(20, 28, 214, 38), LibraryName, 28));
  }

  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [参数设置]"));
  ADOQuery1.Open();
  ShowOverdueAtStart = ADOQuery1.FieldByName("显示超期")->AsString();
  OneToOneMode = ADOQuery1.FieldByName("一对一")->AsInteger();
  ValidYears = ADOQuery1.FieldByName("有效期")->AsInteger();
  // A database not yet upgraded lacks the last two columns.
  platform::db::Field* kinds = ADOQuery1.FindField("种类条件");
  KindFields = kinds ? kinds->AsString() : QStringLiteral("书籍名称,出版社名,作者信息,标准ISBN");
  platform::db::Field* returns = ADOQuery1.FindField("还书");
  // ReturnMode starts as 0 in the class, but a database without this column gives 1.
  ReturnMode = returns ? returns->AsInteger() : 1;

  ComboBox1->ClearItems();
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [管理员]"));
  ADOQuery1.Open();
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next())
    ComboBox1->AddItem(ADOQuery1.FieldByName("用户名")->AsString());
  ADOQuery1.Close();
  // With no operators in the table nothing is selected, since index 0 would not exist.
  if (ComboBox1->count() > 0) ComboBox1->SetItemIndex(0);
  // A password typed at an earlier show is wiped.
  Edit1->Clear();
  BitBtn1->SetFocus();
}

void Tfrmlogin::BitBtn1Click() {
  const QString user = ComboBox1->Text();
  if (user.isEmpty()) {
    Warn(QStringLiteral("请选择用户名！"), ComboBox1);
    return;
  }
  // The name is bound (no typed text becomes SQL); the password is checked against its hash.
  platform::db::OpenSql(ADOQuery1, QStringLiteral("select * from [管理员] where [用户名]=?"), {user});
  // The bound name is dropped because FormShow reuses this query for statements that have no
  // placeholder.
  ADOQuery1.SetParams({});
  bool matched = false;
  // Several rows may carry the same user name; the first one whose stored password fits what was
  // typed is taken, and the others are passed over.
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
    const QString stored = ADOQuery1.FieldByName(QStringLiteral("密码"))->AsString();
    if (!helpers::VerifyPassword(Edit1->Text(), stored)) continue;
    matched = true;
    // The update goes by ID, so other rows with the same user name keep their passwords. It runs
    // only after the plain password has been verified, so the typed text is known to be the right
    // one to hash.
    if (!helpers::IsPasswordHash(stored))  // an older plain password: store its hash now
      dm->ADOConnection1.Execute(QStringLiteral("update [管理员] set [密码]=? where [ID]=?"),
                                 {helpers::HashPassword(Edit1->Text()),
                                  ADOQuery1.FieldByName(QStringLiteral("ID"))->Value()});
    // Leaving the loop here keeps the query on the matching row, from which ApplyRights reads the
    // rights.
    break;
  }
  if (!matched) {
    ADOQuery1.Close();
    MessageBox(QStringLiteral("密码输入错误！"), QStringLiteral("警告"), MB_ICONEXCLAMATION);
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  // This has to come before Close, as the rights are read from the open row.
  ApplyRights();
  ADOQuery1.Close();
  // The name is set before frmmain is shown, because its FormShow writes it into the status bar.
  // The window is hidden rather than closed, since closing it ends the program.
  OperatorName = user;
  Hide();
  if (frmmain) {
    const bool oem = dm && dm->OemMode == 1;
    frmmain->MenuItem("N30")->SetVisible(!oem);
    frmmain->MenuItem("N26")->SetVisible(!oem);
    frmmain->Panel4->SetVisible(!oem);
    frmmain->SetCaption(LibraryName);
    frmmain->MenuItem("N22")->SetVisible(true);
    frmmain->Show();
  }
}

// Expects ADOQuery1 to stand on the operator's row. It only takes rights away: nothing here
// enables an item again.
void Tfrmlogin::ApplyRights() {
  if (!frmmain) return;
  // Every right is read: a missing or NULL column leaves its items as they are, an explicit
  // false disables them.
  for (const Right& right : Rights()) {
    platform::db::Field* field = ADOQuery1.FindField(right.column);
    if (!field || field->IsNull()) continue;
    bool granted = true;
    try {
      granted = field->AsBoolean();
    } catch (const std::exception&) {
      // A value that cannot be read as true or false is treated like a missing column, so its
      // items stay as they are.
      continue;
    }
    if (granted) continue;
    // One right may cover several menu items; names the menu does not have come back as null and
    // are skipped.
    for (const QString& name : right.items)
      if (TMenuItem* item = frmmain->MenuItem(name)) item->SetEnabled(false);
  }
  // The buttons copy the state of the menu items, so they are refreshed once all the rights have
  // been applied.
  frmmain->SyncButtonsWithItems();
}

void Tfrmlogin::BitBtn2Click() { Close(); }

void Tfrmlogin::FormClose(TCloseAction& Action) {
  // Layouts saved during the run take over at the next start.
  RestoreLayoutNames();
}

}  // namespace shell
