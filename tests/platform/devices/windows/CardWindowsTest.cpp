// The windows that read cards, as a librarian uses them with real readers: the login opens the
// IC-card reader on the PC/SC service, the readers list's 读卡 fills the number from the card,
// the reader form's 读身份证 fills the reader from the ID-card maker's library, and a desk finds
// the reader by the ID number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLibrary>
#include <QTest>

#include "MakerFile.h"
#include "PcscPeer.h"
#include "app/Program.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/Reader.h"
#include "platform/clock/Clock.h"
#include "platform/devices/CardSettings.h"
#include "platform/devices/IcCardReader.h"
#include "platform/devices/IdCardReader.h"
#include "platform/devices/SimulatedIcCardReader.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/settings/SystemParameters.h"
#include "support/Drive.h"
#include "support/Peers.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;
using test_support::PcscService;
using test_support::VirtualCard;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class CardWindowsTest : public ::testing::Test {
 protected:
  // Logs in with the settings `prepare` writes first (the login reads them at its show).
  void LogIn(const std::function<void(platform::text::TIniFile&)>& prepare) {
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    boxes.Allow(RequestKind::Beep);
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    platform::devices::SetIcCard(nullptr);
    platform::devices::SetIdCard(nullptr);
    platform::text::TIniFile ini(platform::devices::CardSettingsFile());
    ini.WriteBool("OpenCard", "IsOpenCard", true);
    prepare(ini);
    app::StartApplication();
    auto* module = Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(module->DatabaseOpen());
    module->ADOConnection1.Execute(
        "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],"
        "[书籍续借天数],[书籍每日租金],[书籍超期罚款],[无限制]) values "
        "('学生',2,30,1,15,0.5,1,'否')");
    module->ADOConnection1.Execute(
        "insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[身份证号],"
        "[读者状态],[无限制],[截止日期],[借阅次数]) values "
        "('R0001','张三','男','学生','110101199001021234','正常','否','2024-12-31',0),"
        "('R0002','李四','女','学生','220202','正常','否','2024-12-31',0)");
    app::RegisterCommands(&module->ADOConnection1);
    app::CreateLongLivedForms(&module->ADOConnection1);
    shell::frmlogin->Show();
    shell::frmlogin->ComboBox1->SetText("admin");
    shell::frmlogin->Edit1->SetText("admin");
    QTest::mouseClick(shell::frmlogin->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible());
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    platform::print::SetCatalogue(nullptr);
    platform::devices::SetIcCard(nullptr);
    platform::devices::SetIdCard(nullptr);
    QApplication::processEvents();
  }
  // 读卡 on the readers list, answering `message` when given; the number edit's text afterwards.
  QString ReadOnReadersList(const QString& message = {}, const QString& typed = {}) {
    QString number;
    boxes.ExpectModal("Tfrmreader", [&](TForm& f) {
      auto& list = static_cast<circulation::readers::Tfrmreader&>(f);
      list.Edit1->SetText(typed);
      if (!message.isEmpty()) boxes.Expect(RequestKind::Message, message, Answer::Button(idOK));
      test_support::Click(list.SpeedButton1);
      number = list.Edit1->Text();
      return int(mrCancel);
    });
    test_support::Click(shell::frmmain->SpeedButtons.value(15));  // 读者管理
    return number;
  }
  void Hold(VirtualCard& card) {
    ASSERT_TRUE(card.Insert(PcscService::Shared().CardPort()));
    ASSERT_TRUE(PcscService::Shared().WaitForCard(true));
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_F(CardWindowsTest, TheLoginOpensTheReaderAndTheReadersListReadsTheCard) {
  REQUIRE_PEER(PcscService::Shared().ok(), PcscService::Shared().error());
  LogIn([](platform::text::TIniFile& ini) { ini.WriteInteger("SetCard", "ComPost", 0); });
  EXPECT_EQ(shell::frmmain->Label5->Caption().left(6), QStringLiteral("IC卡：设备"));
  EXPECT_TRUE(shell::frmmain->Label5->Hint().contains(PcscService::Shared().ReaderName()));

  VirtualCard card;
  card.SetText(2, "R0002");
  Hold(card);
  EXPECT_EQ(ReadOnReadersList(), "R0002");
  EXPECT_EQ(circulation::readers::frmreader->ADOQuery1.FieldByName("读者姓名")->AsString(),
            QStringLiteral("李四"));

  // A card written through the reader reads back in the list.
  ASSERT_TRUE(platform::devices::WriteReaderNumber(platform::devices::IcCard(), "R0001"));
  EXPECT_EQ(card.Block(2).left(6), QByteArray("R0001\0", 6));
  EXPECT_EQ(ReadOnReadersList(), "R0001");

  // The card taken away: the message, and the number edit keeps what was typed.
  card.Remove();
  ASSERT_TRUE(PcscService::Shared().WaitForCard(false));
  EXPECT_EQ(ReadOnReadersList(QStringLiteral("初始化失败！"), "R00"), "R00");
}

TEST_F(CardWindowsTest, NoReaderAttachedIsReportedAtTheLogin) {
  REQUIRE_PEER(PcscService::Shared().ok(), PcscService::Shared().error());
  boxes.Expect(RequestKind::Message, QStringLiteral("读卡机初始化失败！请在系统设置里进行设置！"),
               Answer::Button(idOK));
  // The reader named in the settings is not on the service; no simulated card either.
  LogIn([](platform::text::TIniFile& ini) { ini.WriteString("SetCard", "Reader", "desk reader"); });
  EXPECT_EQ(ReadOnReadersList(QStringLiteral("初始化失败！")), "");
}

TEST_F(CardWindowsTest, TheIdCardLibraryFillsTheReaderFormAndFindsTheReaderAtTheDesk) {
  LogIn([](platform::text::TIniFile& ini) {
    ini.WriteBool("OpenCard", "IsOpenCard", false);
    ini.WriteString("SetIDCard", "Library", MakerFile(IDCARD_MAKER_LIBRARY));
  });
  QLibrary maker(MakerFile(IDCARD_MAKER_LIBRARY));
  auto* setState = reinterpret_cast<void (*)(int)>(maker.resolve("TestSetState"));
  ASSERT_NE(setState, nullptr);
  setState(0);
  EXPECT_TRUE(shell::frmmain->Label5->Caption().endsWith(QStringLiteral("身份证：设备")));

  using circulation::readers::frmAddreader;
  boxes.ExpectModal("TfrmAddreader", [&](TForm&) {
    test_support::Click(frmAddreader->SpeedButton4);  // 读身份证
    auto& row = circulation::readers::frmreader->ADOQuery1;
    EXPECT_EQ(row.FieldByName("读者姓名")->AsString(), QStringLiteral("张三"));
    EXPECT_EQ(row.FieldByName("读者性别")->AsString(), QStringLiteral("男"));
    EXPECT_EQ(row.FieldByName("联系地址")->AsString(), QStringLiteral("北京市东城区景山前街4号"));
    EXPECT_EQ(row.FieldByName("身份证号")->AsString(), "110101199001021234");
    EXPECT_EQ(row.FieldByName("出生日期")->AsString().left(10), "1990-01-02");
    return int(mrCancel);
  });
  shell::frmmain->ClickItem("N33");  // 新增读者

  // The card taken away before the read: the message, and the form's fields stay empty.
  setState(2);
  boxes.ExpectModal("TfrmAddreader", [&](TForm&) {
    boxes.Expect(RequestKind::Message, QStringLiteral("读取身份证信息错误！请放好身份证！"),
                 Answer::Button(idOK));
    test_support::Click(frmAddreader->SpeedButton4);
    EXPECT_TRUE(circulation::readers::frmreader->ADOQuery1.FieldByName("身份证号")->AsString().isEmpty());
    return int(mrCancel);
  });
  shell::frmmain->ClickItem("N33");

  setState(0);
  shell::frmmain->ClickItem("N23");  // 书籍借阅, a window beside the main one
  circulation::desks::TDeskForm* desk = circulation::desks::frmbookLend;
  ASSERT_TRUE(desk && desk->isVisible());
  test_support::Click(desk->SpeedButton13);  // 读身份证
  EXPECT_EQ(desk->Edit11->Text(), "110101199001021234");
  EXPECT_EQ(desk->Edit1->Text(), "R0001");
}

// The readers are chosen in the settings dialog; the choice acts on the next read.
TEST_F(CardWindowsTest, TheSettingsDialogChoosesTheReader) {
  LogIn([](platform::text::TIniFile& ini) {
    ini.WriteString("SetCard", "Device", "simulated");
    platform::devices::SimulatedIcCardReader::PresentCard("R0002");
  });
  EXPECT_EQ(shell::frmmain->Label5->Caption().left(6), QStringLiteral("IC卡：模拟"));
  EXPECT_EQ(ReadOnReadersList(), "R0002");

  boxes.ExpectModal("TfrmsysSet", [&](TForm& f) {
    auto& settings = static_cast<shell::settings::TfrmsysSet&>(f);
    EXPECT_EQ(settings.ComboBox2->Text(), QStringLiteral("模拟读卡器"));
    EXPECT_EQ(settings.ComboBox3->Text(), QStringLiteral("读卡设备"));
    test_support::Pick(settings.ComboBox2, QStringLiteral("不用"));
    test_support::Click(settings.BitBtn2);  // 关闭: the choice is kept all the same
    return int(mrCancel);
  });
  shell::frmmain->ClickItem("N20");  // 系统参数设置
  EXPECT_EQ(platform::devices::ReadIcCardSettings().device, platform::devices::CardDevice::None);
  EXPECT_EQ(ReadOnReadersList(QStringLiteral("初始化失败！")), "");
}

}  // namespace
