// Reader status changes and reader types.
#include "circulation/readers/AddReader.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "circulation/readers/ReaderStatus.h"
#include "circulation/readers/ReaderType.h"
#include <QApplication>

#include "platform/ui/Application.h"
#include "shell/Login.h"
#include "ReadersFixture.h"
#include "support/Engines.h"
#include "support/Rows.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace circulation::readers;

class StatusAndTypesTest : public test_support::OnEngines<ReadersTest> {
 protected:
  QString Status(const QString& number) {
    return Value("select [读者状态] from [读者资料] where [读者编号]='" + number + "'");
  }
};

TEST_P(StatusAndTypesTest, StatusChangesActOnTheLookedUpReader) {
  auto& app = Application::Instance();
  auto* gs = app.CreateForm<TfrmReaderGs>(&connection);
  // 解挂 of a cancelled reader makes it 正常 again.
  boxes.ExpectModal("TfrmReaderGs", [gs](TForm&) {
    test_support::Enter(gs->Edit1, "R3");
    test_support::Click(gs->RadioButton2);
    test_support::Click(gs->BitBtn1);
    return gs->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "您选择的操作为：[解挂],当前读者：卡号为R3,姓名为王五,是否确定操作？[Y/N]",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "解挂操作成功！", Answer::Button(idOK));
  gs->ShowModal();
  EXPECT_EQ(Status("R3"), "正常");

  // A number typed after the look-up that no reader has: no success is claimed.
  auto* zx = app.CreateForm<TfrmReaderZx>(&connection);
  zx->Show();
  EXPECT_TRUE(zx->Edit2->Text().isEmpty());
  test_support::Enter(zx->Edit1, "R1");
  test_support::Fill(zx->Edit1, "R1' or '1'='1");
  boxes.Expect(RequestKind::Message, "是否确定注销当前读者", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "没有找到该读者，请重新输入读者编号！", Answer::Button(idOK));
  test_support::Click(zx->BitBtn1);
  EXPECT_EQ(test_support::FocusName(), "Edit1");
  EXPECT_EQ(Values("select [读者状态] from [读者资料] order by [读者编号]"),
            (QStringList{"正常", "正常", "正常"}));
  test_support::Fill(zx->Edit1, "R1");
  boxes.Expect(RequestKind::Message, "是否确定注销当前读者：卡号为R1,姓名为张三？[Y/N]", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "读者注销成功！", Answer::Button(idOK));
  test_support::Click(zx->BitBtn1);
  EXPECT_EQ(Status("R1"), "注销");
}

TEST_P(StatusAndTypesTest, CardReturnShowsTheBalanceAndRefusesAReaderWithLoans) {
  auto* tk = Application::Instance().CreateForm<TfrmReaderTk>(&connection);
  tk->Show();
  boxes.Expect(RequestKind::Message, "请先输入读者编号！", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  test_support::Enter(tk->Edit1, "R2");
  EXPECT_EQ(tk->Edit4->Text(), "￥50.00");
  connection.Execute("insert into [期刊借阅清单] ([读者索引],[期刊索引]) values ('R2',1)");
  // Refused before the question: the librarian is not asked to decide what cannot be done.
  boxes.Expect(RequestKind::Message, "此读者有期刊未归还，不能退卡！", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  connection.Execute("delete from [期刊借阅清单]");
  // A charge still owed keeps him too, until a desk takes it.
  connection.Execute("insert into [书籍归还清单] ([读者索引],[书籍索引],[罚款金额],[归还方式]) values ('R2',1,6,'丢失')");
  boxes.Expect(RequestKind::Message, "此读者尚有欠款￥6.00未交，不能退卡！", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  connection.Execute("update [书籍归还清单] set [收款日期]='2024-01-02',[收款方式]='现金'");
  // Another desk lends while the question is open: the reader stays.
  boxes.Expect(RequestKind::Message, [&](const Request& r) {
    EXPECT_TRUE(r.text.contains("退卡后将删除此读者资料"));
    connection.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引]) values ('R2',1)");
    return Answer::Button(idYes);
  });
  boxes.Expect(RequestKind::Message, "此读者有书籍未归还，不能退卡！", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  EXPECT_EQ(Values("select count(*) from [读者资料] where [读者编号]='R2'"), QStringList{"1"});
  connection.Execute("delete from [书籍借阅清单]");
  boxes.Expect(RequestKind::Message, "退卡后将删除此读者资料", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "读者退卡成功！", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  EXPECT_EQ(Values("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R3"}));
  // The refunded balance is a movement of the ledger.
  EXPECT_EQ(seen.Rows("select [读者编号],[充押金额],[备注] from [读者充押金] where [读者编号]='R2' order by [序号]"),
            (QStringList{"R2|50|办证押金", "R2|-50|退卡退还押金"}));
}

// Handing a balance back moves money: without the 充扣押金 right the card return is refused
// before its question; a reader with nothing to refund still returns his card.
TEST_P(StatusAndTypesTest, CardReturnWithABalanceNeedsTheDepositRight) {
  connection.Execute("insert into [管理员] ([用户名],[读者管理],[读者续费]) values ('小王',true,false)");
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  shell::frmlogin->OperatorName = "小王";
  auto* tk = Application::Instance().CreateForm<TfrmReaderTk>(&connection);
  tk->Show();
  test_support::Enter(tk->Edit1, "R2");
  boxes.Expect(RequestKind::Message, "您没有充扣押金的权限", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  test_support::Enter(tk->Edit1, "R3");
  boxes.Expect(RequestKind::Message, "退卡后将删除此读者资料", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "读者退卡成功！", Answer::Button(idOK));
  test_support::Click(tk->BitBtn1);
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2"}));
  EXPECT_EQ(seen.Rows("select [读者编号],[充押金额] from [读者充押金] order by [序号]"),
            (QStringList{"R1|10", "R2|50"}));
}

// A card with items out can still be cancelled, but the librarian sees what is out first; the
// return desks take those items back later.
TEST_P(StatusAndTypesTest, CancellingACardWithItemsOutListsThem) {
  connection.Execute("insert into [书籍资料] ([书籍编号],[书籍名称]) values ('B7','围城')");
  connection.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引]) select 'R1',[ID] from [书籍资料]");
  consistency.Planted();
  auto* zx = Application::Instance().CreateForm<TfrmReaderZx>(&connection);
  zx->Show();
  test_support::Enter(zx->Edit1, "R1");
  // The loans stand in the question itself: the librarian decides knowing them.
  const QString question =
      "此读者还有以下借阅未归还，注销后仍可在还书处归还：\nB7  《围城》\n\n"
      "是否确定注销当前读者：卡号为R1,姓名为张三？[Y/N]";
  boxes.Expect(RequestKind::Message, question, Answer::Button(idNo));
  test_support::Click(zx->BitBtn1);
  EXPECT_EQ(Status("R1"), "正常");
  boxes.Expect(RequestKind::Message, question, Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "读者注销成功！", Answer::Button(idOK));
  test_support::Click(zx->BitBtn1);
  EXPECT_EQ(Status("R1"), "注销");
}

// A type that readers have is never deleted, and the reason (how many readers) comes before
// any question; a renamed type takes its readers along in the same step.
TEST_P(StatusAndTypesTest, TypesInUseStayAndRenamesReachTheirReaders) {
  auto& app = Application::Instance();
  auto* list = app.CreateForm<Tfrmreadertype>(&connection);
  app.CreateForm<TfrmAddRdType>(&list->DataSource1);
  list->Button1->SetVisible(false);
  list->Show();
  ASSERT_TRUE(list->ADOQuery1.Locate("类型名称", "学生"));
  boxes.Expect(RequestKind::Message,
               "读者类型【学生】还有2位读者在使用，不能删除！\n请先在读者资料中修改这些读者的读者类型。",
               Answer::Button(idOK));
  test_support::Click(list->Button5);
  EXPECT_EQ(Values("select [类型名称] from [读者类型] where [类型名称]='学生'"), QStringList{"学生"});

  boxes.ExpectModal("TfrmAddRdType", [](TForm& f) {
    auto& d = static_cast<TfrmAddRdType&>(f);
    EXPECT_EQ(d.Caption(), "修改读者类型");
    test_support::Fill(d.DBEdit1, "本科生");
    test_support::Click(d.BitBtn1);
    return d.ModalResult();
  });
  test_support::Click(list->Button4);
  EXPECT_EQ(Values("select [读者编号] from [读者资料] where [读者类型]='本科生' order by [读者编号]"),
            (QStringList{"R1", "R3"}));
  EXPECT_EQ(Value("select count(*) from [读者类型] where [类型名称]='学生'"), "0");

  // A type nobody has goes after the question.
  connection.Execute("insert into [读者类型] ([类型名称],[无限制]) values ('访客','否')");
  list->Hide();
  list->Show();
  ASSERT_TRUE(list->ADOQuery1.Locate("类型名称", "访客"));
  boxes.Expect(RequestKind::Message, "是否确定删除当前读者类型？", Answer::Button(idYes));
  test_support::Click(list->Button5);
  EXPECT_EQ(Value("select count(*) from [读者类型] where [类型名称]='访客'"), "0");
  EXPECT_EQ(Value("select count(*) from [读者类型] where [类型名称]='本科生'"), "1");
}

TEST_P(StatusAndTypesTest, NewTypeStartsWithZeroLimitsAndNeedsAName) {
  auto& app = Application::Instance();
  auto* list = app.CreateForm<Tfrmreadertype>(&connection);
  app.CreateForm<TfrmAddRdType>(&list->DataSource1);
  const int before = Values("select [类型名称] from [读者类型]").size();
  list->Button1->SetVisible(false);  // opened for maintenance
  list->Show();
  boxes.ExpectModal("TfrmAddRdType", [](TForm& f) {
    auto& d = static_cast<TfrmAddRdType&>(f);
    EXPECT_EQ(d.Caption(), "添加读者类型");
    test_support::Click(d.BitBtn1);  // no name
    d.DBEdit1->SetText("访客");
    d.DBEdit1->DataLink().Modified();
    test_support::Click(d.BitBtn1);
    return d.ModalResult();
  });
  boxes.Expect(RequestKind::Message, "请输入读者类型名称！", Answer::Button(idOK));
  test_support::Click(list->Button2);
  EXPECT_EQ(Values("select [类型名称] from [读者类型]").size(), before + 1);
  EXPECT_EQ(seen.Rows("select [书籍借出册数],[杂志借出天数],[无限制] from [读者类型] where [类型名称]='访客'"),
            QStringList{"0|0|否"});
  // A double click does nothing while the selection button is hidden.
  test_support::DoubleClickRow(list->DBGridGx1, 0);
  EXPECT_FALSE(list->Confirmed);
  EXPECT_TRUE(list->Visible());

  // A duplicate name is refused in words: the row stays unposted.
  boxes.ExpectModal("TfrmAddRdType", [](TForm& f) {
    auto& d = static_cast<TfrmAddRdType&>(f);
    d.DBEdit1->SetText("访客");
    d.DBEdit1->DataLink().Modified();
    test_support::Click(d.BitBtn1);
    EXPECT_EQ(d.DBEdit1->DataSource()->State(), platform::db::DataSetState::Insert);
    test_support::Click(d.BitBtn2);
    return d.ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者类型【访客】已经存在，请输入其他的类型名称！", Answer::Button(idOK));
  test_support::Click(list->Button2);
  EXPECT_EQ(Values("select [类型名称] from [读者类型]").size(), before + 1);
  EXPECT_EQ(list->ADOQuery1.State(), platform::db::DataSetState::Browse);
}

// A limit typed into the type form that is no whole number (a fraction, letters) is refused in
// the system's words and never saved as 0; the type keeps its limits.
TEST_P(StatusAndTypesTest, ALimitThatIsNoWholeNumberIsRefused) {
  auto& app = Application::Instance();
  auto* list = app.CreateForm<Tfrmreadertype>(&connection);
  app.CreateForm<TfrmAddRdType>(&list->DataSource1);
  const QStringList before = seen.Rows("select [类型名称],[书籍借出册数],[杂志借出天数] from [读者类型] order by [类型名称]");
  list->Button1->SetVisible(false);
  list->Show();
  for (const char* typed : {"2.5", "abc"}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(list->ADOQuery1.Locate("类型名称", "学生"));
    boxes.ExpectModal("TfrmAddRdType", [&](TForm& f) {
      auto& d = static_cast<TfrmAddRdType&>(f);
      test_support::Fill(d.Numbers[0], typed);
      // Refused as the box is left, as a typed date or amount is.
      boxes.Expect(RequestKind::ErrorBox, QStringLiteral("“%1”不是有效的整数！").arg(typed), Answer::Button(idOK));
      test_support::Click(d.Numbers[1]);
      EXPECT_EQ(boxes.Pending(), 0);
      test_support::Click(d.BitBtn2);
      return d.ModalResult();
    });
    test_support::Click(list->Button4);
    EXPECT_EQ(seen.Rows("select [类型名称],[书籍借出册数],[杂志借出天数] from [读者类型] order by [类型名称]"), before);
  }
}

// A type the database refuses (here a key stored twice, as a unique index planted for the test
// makes it) is said in the system's words, never the engine's, and nothing is saved.
TEST_P(StatusAndTypesTest, ATypeTheDatabaseRefusesIsSaidInTheSystemsWords) {
  auto& app = Application::Instance();
  auto* list = app.CreateForm<Tfrmreadertype>(&connection);
  app.CreateForm<TfrmAddRdType>(&list->DataSource1);
  connection.Execute("update [读者类型] set [书籍借出册数]=5");
  connection.Execute("update [读者类型] set [书籍借出册数]=0 where [类型名称]='学生'");
  connection.Execute("create unique index probe1 on [读者类型] ([书籍借出册数]) where [书籍借出册数]=0");
  const QStringList before = seen.Rows("select [类型名称] from [读者类型] order by [类型名称]");
  list->Button1->SetVisible(false);
  list->Show();
  boxes.ExpectModal("TfrmAddRdType", [this](TForm& f) {
    auto& d = static_cast<TfrmAddRdType&>(f);
    test_support::Fill(d.DBEdit1, "访客");  // a new type starts with no books lent, as 学生 here
    boxes.Expect(RequestKind::Message, "本次操作没有保存：与已有的记录重复。", Answer::Button(idOK));
    test_support::Click(d.BitBtn1);
    test_support::Click(d.BitBtn2);
    return d.ModalResult();
  });
  test_support::Click(list->Button2);
  EXPECT_EQ(seen.Rows("select [类型名称] from [读者类型] order by [类型名称]"), before);
}

// A type saved under another type's name would merge their readers: it is refused in words on
// every road to the type editor (the list opened for maintenance, the type picker of the reader
// form), whether a type is renamed or added, and nothing changes.
TEST_P(StatusAndTypesTest, ATypeNamedLikeAnotherIsRefusedOnEveryRoad) {
  CreateLongLivedForms(&connection);
  frmreader->Show();
  QStringList types = seen.Rows("select [类型名称] from [读者类型]");
  types.sort();
  ASSERT_TRUE(types.contains("学生") && types.contains("教师"));
  // In the open type list: 修改 on 学生 or 增加, a taken name typed and saved, then 取消.
  auto tryName = [this](TButton* button, const QString& typed) {
    ASSERT_TRUE(frmreadertype->ADOQuery1.Locate("类型名称", "学生"));
    boxes.ExpectModal("TfrmAddRdType", [this, typed](TForm& f) {
      auto& d = static_cast<TfrmAddRdType&>(f);
      test_support::Fill(d.DBEdit1, typed);
      boxes.Expect(RequestKind::Message, "读者类型【教师】已经存在，请输入其他的类型名称！", Answer::Button(idOK));
      test_support::Click(d.BitBtn1);
      EXPECT_NE(d.DBEdit1->DataSource()->State(), platform::db::DataSetState::Browse);
      test_support::Click(d.BitBtn2);
      return d.ModalResult();
    });
    test_support::Click(button);
  };
  for (const bool fromReaderForm : {false, true}) {
    for (const auto& [button, typed] : {std::pair{frmreadertype->Button4, QStringLiteral("教师")},
                                        std::pair{frmreadertype->Button2, QStringLiteral(" 教师 ")}}) {
      SCOPED_TRACE((fromReaderForm ? "reader form's picker: " : "maintenance: ") + typed.toStdString());
      if (!fromReaderForm) {
        frmreadertype->Button1->SetVisible(false);
        frmreadertype->Show();
        tryName(button, typed);
        frmreadertype->Hide();
        continue;
      }
      ASSERT_TRUE(frmreader->ADOQuery1.Locate("读者编号", "R1"));
      boxes.ExpectModal("TfrmAddreader", [&](TForm&) {
        boxes.ExpectModal("Tfrmreadertype", [&](TForm&) {
          EXPECT_TRUE(frmreadertype->Button1->Visible());
          tryName(button, typed);
          test_support::Click(frmreadertype->Button6);
          return frmreadertype->ModalResult();
        });
        test_support::Click(frmAddreader->SpeedButton1);
        test_support::Click(frmAddreader->BitBtn2);
        return frmAddreader->ModalResult();
      });
      test_support::Click(frmreader->SpeedButton15);
    }
  }
  QStringList after = seen.Rows("select [类型名称] from [读者类型]");
  after.sort();
  EXPECT_EQ(after, types);
  EXPECT_EQ(seen.Rows("select [读者编号],[读者类型] from [读者资料] order by [读者编号]"),
            (QStringList{"R1|学生", "R2|教师", "R3|学生"}));
}

TEST_P(StatusAndTypesTest, TypesWindowShowsEveryColumnWhole) {
  auto* list = Application::Instance().CreateForm<Tfrmreadertype>(&connection);
  list->Show();
  QApplication::processEvents();
  grid::TDBGridGx* g = list->DBGridGx1;
  const QRect last = g->CellRect(g->ColCount() - 1, 0);  // 无限制
  ASSERT_FALSE(last.isEmpty());
  EXPECT_LE(last.right(), g->viewport()->width());
}

BOTH_ENGINES(StatusAndTypesTest);
