/*
 * Builds the window that sends one text to a list of mobile numbers, and the small dialog for
 * typing numbers in. Typed lines, text files and reader queries all pass through AddNumber, so
 * ListView1 holds no number twice, and the send loop takes its numbers from that list alone.
 * FormShow loads the account that both sending and the account test use. Memo2 has two roles: it
 * holds the numbers that failed in the last send, and it is the staging area for a file import.
 */
#include "exchange/sms/SendWindow.h"

#include <QFile>
#include <QTextStream>

#include "exchange/sms/Account.h"
#include "exchange/sms/GatewayClient.h"
#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/SkinEngine.h"

namespace exchange::sms {

using namespace platform::ui;

// Each constructor stores its own instance here and the destructor clears it. BitBtn1Click relies
// on this to find the dialog it has just created.
TfrmDuanXinMain* frmDuanXinMain = nullptr;
TfrmDuanxinAdd* frmDuanxinAdd = nullptr;

namespace {

// Compared with CharacterCount: 128 characters pass, 129 are refused. The warning in BitBtn11Click
// spells the number out, so the two must change together.
constexpr int kMaxContent = 128;

// Characters as the user sees them: one beyond the basic plane (𠮷) is one, not two halves.
int CharacterCount(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

}  // namespace

// ---- TfrmDuanxinAdd ----

TfrmDuanxinAdd::TfrmDuanxinAdd() {
  frmDuanxinAdd = this;
  SetName(QStringLiteral("frmDuanxinAdd"));
  SetCaption(QStringLiteral("输入手机号码"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(300);
  SetClientHeight(330);
  Memo1 = new TMemo(Client());
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetBounds(10, 10, 280, 240);
  Label1 = new TLabel(Client(), QStringLiteral("注：每行一个号码，末尾用回车换行。"));
  Label1->SetName(QStringLiteral("Label1"));
  Label1->SetBounds(10, 258, 280, 18);
  BitBtn1 = new TBitBtn(Client(), QStringLiteral("确定"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(110, 290, 84, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(Client(), QStringLiteral("取消"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetBounds(206, 290, 84, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

TfrmDuanxinAdd::~TfrmDuanxinAdd() {
  // The check leaves the pointer alone when a newer instance has already taken it over.
  if (frmDuanxinAdd == this) frmDuanxinAdd = nullptr;
}

// Resetting Confirmed here means that closing the dialog by any way other than BitBtn1 counts as a
// cancel.
void TfrmDuanxinAdd::FormShow() {
  Memo1->Clear();
  Confirmed = false;
}

// Refuses only a memo that is blank as a whole. Single lines are judged later by AddNumber, so a
// line of ten digits passes here and is dropped there without a message.
void TfrmDuanxinAdd::BitBtn1Click() {
  if (Memo1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请输入手机号码！"));
    Memo1->SetFocus();
    return;
  }
  Confirmed = true;
  Close();
}

void TfrmDuanxinAdd::BitBtn2Click() {
  Confirmed = false;
  Close();
}

// ---- TfrmDuanXinMain ----

TfrmDuanXinMain::TfrmDuanXinMain(platform::db::Connection* connection) : connection_(connection) {
  frmDuanXinMain = this;
  SetName(QStringLiteral("frmDuanXinMain"));
  SetCaption(QStringLiteral("发送短信"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(700);
  SetClientHeight(500);
  QWidget* c = Client();

  ListView1 = new TListView(c);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetBounds(10, 10, 260, 440);
  ListView1->AddColumn(QStringLiteral("手机号码"), 120);
  ListView1->AddColumn(QStringLiteral("姓名"), 110);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->SetHint(QStringLiteral("双击删除手机号"));
  // Shares its handler with BitBtn2, which is hidden below, so the double-click is how the user
  // deletes a row.
  ListView1->OnDblClick = [this](TObject*) { BitBtn2Click(); };

  GroupBox1 = new TGroupBox(c, QStringLiteral("添加号码"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(280, 10, 410, 150);
  auto button = [](QWidget* parent, const char* name, const QString& caption, int x, int y, int w) {
    auto* b = new TButton(parent, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(x, y, w, 26);
    return b;
  };
  Button1 = button(GroupBox1, "Button1", QStringLiteral("导入全部读者会员手机号"), 10, 22, 190);
  Button2 = button(GroupBox1, "Button2", QStringLiteral("导入已过期读者手机号码"), 210, 22, 190);
  Button3 = button(GroupBox1, "Button3", QStringLiteral("导入本月生日读者手机号"), 10, 54, 190);
  Button4 = button(GroupBox1, "Button4", QStringLiteral("导入今天生日读者手机号"), 210, 54, 190);
  Button5 = button(GroupBox1, "Button5", QStringLiteral("导入本月到期读者手机号"), 10, 86, 190);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  BitBtn1 = new TBitBtn(GroupBox1, QStringLiteral("手动添加号码"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(210, 86, 190, 26);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn4 = new TBitBtn(GroupBox1, QStringLiteral("导入文本文档里手机号码"));
  BitBtn4->SetName(QStringLiteral("BitBtn4"));
  BitBtn4->SetBounds(10, 118, 190, 26);
  BitBtn4->OnClick = [this](TObject*) { BitBtn4Click(); };
  BitBtn3 = new TBitBtn(GroupBox1, QStringLiteral("清空号码列表"));
  BitBtn3->SetName(QStringLiteral("BitBtn3"));
  BitBtn3->SetBounds(210, 118, 190, 26);
  BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };
  BitBtn2 = new TBitBtn(GroupBox1, QStringLiteral("删除单个号码"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetVisible(false);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };

  Label3 = new TLabel(c, QStringLiteral("短消息正文长度："));
  Label3->SetName(QStringLiteral("Label3"));
  Label3->SetBounds(280, 172, 120, 18);
  Edit3 = new TEdit(c);
  Edit3->SetName(QStringLiteral("Edit3"));
  Edit3->SetBounds(400, 168, 60, 24);
  // Read-only because the box only mirrors the length that Memo1Change works out.
  Edit3->SetReadOnly(true);
  Memo1 = new TMemo(c);
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetBounds(280, 198, 410, 120);
  Memo1->OnChange = [this](TObject*) { Memo1Change(); };
  Memo1->OnKeyPress = [](TObject*, char16_t& key) {
    // Zeroing the key discards it, so pressing Enter does not break the message into lines.
    if (key == u'\r' || key == u'\n') key = 0;
  };

  GroupBox2 = new TGroupBox(c, QStringLiteral("发送失败号码"));
  GroupBox2->SetName(QStringLiteral("GroupBox2"));
  GroupBox2->SetBounds(280, 326, 250, 124);
  Memo2 = new TMemo(GroupBox2);
  Memo2->SetName(QStringLiteral("Memo2"));
  Memo2->SetBounds(8, 20, 234, 96);

  BitBtn11 = new TBitBtn(c, QStringLiteral("发送短信"));
  BitBtn11->SetName(QStringLiteral("BitBtn11"));
  BitBtn11->SetBounds(544, 340, 146, 32);
  BitBtn11->OnClick = [this](TObject*) { BitBtn11Click(); };
  BitBtn8 = new TBitBtn(c, QStringLiteral("【测试服务器】"));
  BitBtn8->SetName(QStringLiteral("BitBtn8"));
  BitBtn8->SetBounds(544, 382, 146, 32);
  BitBtn8->OnClick = [this](TObject*) { BitBtn8Click(); };
  BitBtn5 = new TBitBtn(c, QStringLiteral("插入常用短语"));
  BitBtn5->SetName(QStringLiteral("BitBtn5"));
  BitBtn5->SetVisible(false);
  BitBtn7 = new TBitBtn(c, QStringLiteral("设置常用短语"));
  BitBtn7->SetName(QStringLiteral("BitBtn7"));
  BitBtn7->SetVisible(false);

  Panel1 = new TPanel(c);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(0, 460, 700, 40);
  Label4 = new TLabel(Panel1);
  Label4->SetName(QStringLiteral("Label4"));
  Label4->SetBounds(10, 12, 300, 18);
  // These two calls come last because they write to Label4 and Edit3, which must exist by then.
  // They make both start at 0 instead of blank.
  ShowCount();
  Memo1Change();
}

TfrmDuanXinMain::~TfrmDuanXinMain() {
  if (frmDuanXinMain == this) frmDuanXinMain = nullptr;
}

// Clears the message and the failed numbers but leaves ListView1 alone, so numbers gathered
// earlier are still there when the window is shown again. When no account can be read, the name
// and password keep their former values.
void TfrmDuanXinMain::FormShow() {
  Memo1->Clear();
  Memo2->Clear();
  if (const auto account = ReadAccount(connection_)) {
    AccountName = account->name;
    AccountPassword = account->password;
  }
}

// Must follow each change to ListView1, since the label does not follow the list by itself.
void TfrmDuanXinMain::ShowCount() {
  Label4->SetCaption(QStringLiteral("手机号码数量：") + QString::number(ListView1->Count()));
}

void TfrmDuanXinMain::Memo1Change() { Edit3->SetText(QString::number(CharacterCount(Memo1->Text()))); }

// Scans the whole list for a duplicate, and on a match the row already there keeps its name.
// Eleven digits with a trailing space make 12 units and are refused. The callers here ignore the
// result, so refused numbers vanish silently.
bool TfrmDuanXinMain::AddNumber(const QString& number, const QString& name) {
  if (number.size() != 11) return false;
  for (int i = 0; i < ListView1->Count(); ++i)
    if (ListView1->Items(i)->Caption() == number) return false;
  ListView1->AddItem(number, {name});
  ShowCount();
  return true;
}

void TfrmDuanXinMain::BitBtn1Click() {
  // The dialog is created once and reused. Its constructor sets frmDuanxinAdd, which the next
  // lines depend on.
  if (!frmDuanxinAdd) Application::Instance().CreateForm<TfrmDuanxinAdd>();
  shell::SkinForm(frmDuanxinAdd);
  frmDuanxinAdd->ShowModal();
  if (!frmDuanxinAdd->Confirmed) return;
  // The memo can still be read after the modal loop because closing does not clear it; the next
  // FormShow does. These numbers are added to the list, not put in its place.
  for (const QString& line : frmDuanxinAdd->Memo1->Lines()) AddNumber(line);
}

// Loads the file's lines into Memo2, then adds whatever Memo2 holds. With no file chosen, that is
// the box's present content, such as the failed numbers of the last send. A file that cannot be
// opened leaves both the box and the list unchanged.
void TfrmDuanXinMain::BitBtn4Click() {
  const QString file = OpenFileDialog(QString(), QStringLiteral("txt|*.txt"));
  if (!file.isEmpty()) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
      Warn(QStringLiteral("无法打开文件：") + file);
      return;
    }
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd()) lines << in.readLine();
    Memo2->SetLines(lines);
  }
  for (const QString& line : Memo2->Lines()) AddNumber(line);
  Memo2->Clear();
}

// Replaces the list, unlike typed and file numbers, which add to it. The list is emptied before
// the query runs, so a failing query leaves it empty, or with the rows read before the error.
// Readers without an 11-unit phone number are skipped, and of two readers sharing a number the
// first in query order stays.
void TfrmDuanXinMain::FillFromReaders(const QString& sql, const QVariantList& params) {
  ListView1->Clear();
  // Needed here because AddNumber updates the count only when it adds a row, which an empty result
  // never does.
  ShowCount();
  try {
    platform::db::Query q(connection_);
    q.SetSQL(sql);
    q.SetParams(params);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      AddNumber(q.FieldByName(QStringLiteral("联系电话"))->AsString(),
                q.FieldByName(QStringLiteral("读者姓名"))->AsString());
  } catch (const std::exception& e) {
    Warn(QString::fromUtf8(e.what()));
  }
}

void TfrmDuanXinMain::Button1Click() {
  FillFromReaders(QStringLiteral("select 读者姓名,联系电话 from 读者资料 order by [读者编号]"), {});
}

// The comparison is strict: a reader whose 截止日期 is today does not count as expired yet. Readers
// with 无限制 other than 否 are left out.
void TfrmDuanXinMain::Button2Click() {
  // Today is bound rather than written between date delimiters: one form for every back end.
  FillFromReaders(QStringLiteral("select 读者姓名,联系电话  from [读者资料] where [无限制]='否'  and "
                                 "[截止日期]<? order by [读者编号]"),
                  {platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd"))});
}

// Compares the month alone, so the year of birth plays no part.
void TfrmDuanXinMain::Button3Click() {
  FillFromReaders(QStringLiteral("select 读者姓名,联系电话 from 读者资料 where month(出生日期)=? order by [读者编号]"),
                  {platform::clock::Today().month()});
}

void TfrmDuanXinMain::Button4Click() {
  // Read once, so that month and day come from the same date even when the call runs across
  // midnight.
  const QDate today = platform::clock::Today();
  FillFromReaders(QStringLiteral("select 读者姓名,联系电话 from 读者资料 where month(出生日期)=? and "
                                 "day(出生日期)=? order by [读者编号]"),
                  {today.month(), today.day()});
}

// Month and year must both match, or the same month of other years would come in too. Readers
// whose date has already passed this month are included: on the 20th, one that ended on the 5th is
// still listed.
void TfrmDuanXinMain::Button5Click() {
  const QDate today = platform::clock::Today();
  FillFromReaders(QStringLiteral("select 读者姓名,联系电话 from 读者资料 where [无限制]='否'  and "
                                 "month(截止日期)=? and year(截止日期)=? order by [读者编号]"),
                  {today.month(), today.year()});
}

void TfrmDuanXinMain::BitBtn3Click() {
  ListView1->Clear();
  ShowCount();
}

void TfrmDuanXinMain::BitBtn2Click() {
  const int index = ListView1->ItemIndex();
  // A negative index means no row is current. One call deletes one row, even when several are
  // selected.
  if (index < 0) return;
  ListView1->DeleteItem(index);
  ShowCount();
}

// Checks the list, then the text, then its length, and sends one blocking request per number.
// Sending does not change ListView1, so pressing the button again sends to all its numbers again.
void TfrmDuanXinMain::BitBtn11Click() {
  Memo2->Clear();
  if (ListView1->Count() == 0) {
    Warn(QStringLiteral("请输入手机号码！"));
    return;
  }
  const QString content = Memo1->Text();
  if (content.isEmpty()) {
    Warn(QStringLiteral("请输入短信内容！"));
    Memo1->SetFocus();
    return;
  }
  if (CharacterCount(content) > kMaxContent) {
    Warn(QStringLiteral("短信内容最大为128个字符！"));
    Memo1->SetFocus();
    return;
  }
  int sent = 0, failed = 0;
  try {
    // One proxy serves the whole loop. It is obtained inside the try block so that a GatewayError
    // from getting it is shown like one from sending.
    auto gateway = GetLinkWSSoap();
    for (int i = 0; i < ListView1->Count(); ++i) {
      const QString number = ListView1->Items(i)->Caption();
      // Only a negative result is a failure: results of 1, -1 and 0 give two sent and one failed.
      // The two empty strings are Cell and SendTime, which ask for sending at once.
      if (gateway->Send(AccountName, AccountPassword, number, content, QString(), QString()) < 0) {
        Memo2->AddLine(number);
        ++failed;
      } else {
        ++sent;
      }
    }
  } catch (const GatewayError& e) {
    // The rest is not sent; the failed numbers gathered so far stay in their box.
    ShowMessage(e.Message());
    // Leaves without the summary, although the numbers before the error have already been handled.
    return;
  }
  ShowMessage(QStringLiteral("发送成功：%1条，发送失败：%2条。").arg(sent).arg(failed));
}

void TfrmDuanXinMain::BitBtn8Click() {
  try {
    // The temporary proxy lives until the end of this statement, so it outlasts the SelSum call.
    const int left = GetLinkWSSoap()->SelSum(AccountName.trimmed(), AccountPassword.trimmed());
    if (left <= 0) {
      ShowMessage(QStringLiteral("帐号或密码错误，请重新输入！"));
      return;
    }
    Warn(QStringLiteral("剩余短信数量：%1 条，测试通过，可以发短信！").arg(left));
  } catch (const GatewayError& e) {
    ShowMessage(e.Message());
  }
}

}  // namespace exchange::sms
