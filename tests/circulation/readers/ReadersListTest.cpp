// The readers list and the reader form.
#include <QTest>

#include "circulation/camera/CameraWindow.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "platform/clock/Clock.h"
#include "platform/db/SqliteDriver.h"
#include "platform/devices/SimulatedCamera.h"
#include "platform/ui/Application.h"
#include "report/Report.h"
#include "report/barcode/BarCodeView.h"
#include "shell/DataModule.h"
#include "shell/report/ReportPreview.h"
#include "ReadersFixture.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/Rows.h"

using namespace platform::ui;
using namespace circulation::readers;

class ReadersListTest : public test_support::OnEngines<ReadersTest> {
 protected:
  void SetUp() override {
    ReadersTest::SetUp();
    platform::clock::SetToday(QDate(2024, 5, 20));
    CreateLongLivedForms(&connection);
    frmreader->Show();
  }
  void TearDown() override {
    ReadersTest::TearDown();
    platform::clock::ResetClock();
  }
  QStringList Listed() {
    QStringList out;
    auto& q = frmreader->ADOQuery1;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("读者编号")->AsString();
    return out;
  }
  static void Type(TDBEdit* edit, const QString& text) {
    edit->SetFocus();
    edit->SetText(text);
    edit->DataLink().Modified();
    edit->CommitPending();
  }
};

TEST_P(ReadersListTest, SearchExpiryAndTree) {
  EXPECT_EQ(Listed(), (QStringList{"R1", "R2", "R3"}));
  test_support::Click(frmreader->SpeedButton2);  // 到期查询: 无限制 "是" never listed
  EXPECT_EQ(Listed(), QStringList{"R1"});
  test_support::Fill(frmreader->Edit1, " R");  // blanks stay in the condition
  test_support::Click(frmreader->SpeedButton3);
  EXPECT_TRUE(Listed().isEmpty());
  test_support::Click(frmreader->RadioButton3);
  frmreader->CheckBox1->SetChecked(false);
  test_support::Fill(frmreader->Edit1, "李四");
  test_support::Click(frmreader->SpeedButton3);
  EXPECT_EQ(Listed(), QStringList{"R2"});
  test_support::Fill(frmreader->Edit1, "   ");
  boxes.Expect(RequestKind::Message, "请输入查询内容！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton3);
  QStringList nodes;
  for (TTreeNode* n : frmreader->TreeView1->AllNodes()) nodes << n->Text();
  EXPECT_EQ(nodes.front(), "全部读者");
  EXPECT_TRUE(nodes.contains("学生") || nodes.size() >= 2);
}

// The list's grid edits the 选中 column only: its own keys neither delete a reader (which would
// skip the loan and deposit checks of 删除读者) nor add a blank one.
TEST_P(ReadersListTest, GridKeysNeitherDeleteNorAddReaders) {
  ASSERT_TRUE(frmreader->ADOQuery1.Locate("读者编号", "R1"));
  test_support::Activate(frmreader);
  frmreader->DBGridGx1->setFocus();
  test_support::Key(Qt::Key_Delete, Qt::ControlModifier);
  test_support::Key(Qt::Key_Insert);
  frmreader->ADOQuery1.Last();
  test_support::Key(Qt::Key_Down);
  EXPECT_EQ(frmreader->ADOQuery1.State(), platform::db::DataSetState::Browse);
  EXPECT_EQ(Values("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2", "R3"}));
  EXPECT_EQ(Value("select [押金金额] from [读者资料] where [读者编号]='R1'").toDouble(), 10.0);
}

TEST_P(ReadersListTest, DeletesRefuseReadersWithLoans) {
  connection.Execute("insert into [音像借阅清单] ([读者索引],[音像索引]) values ('R1',1)");
  consistency.Planted();
  frmreader->ADOQuery1.Locate("读者编号", "R1");
  boxes.Expect(RequestKind::Message, "此读者有音像制品未归还，不能删除！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton16);
  connection.Execute("update [读者资料] set [选中]=true");
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "选中的读者中有借阅未归还、押金未退还或欠款未交的，未删除！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton17);
  EXPECT_EQ(Listed(), (QStringList{"R1", "R2"}));  // R2 still holds his deposit
}

// A reader who still holds a deposit leaves only through 退卡, which books its refund: both
// deletes refuse him and his money stays on the books; a reader with nothing left goes.
TEST_P(ReadersListTest, DeletesRefuseAReaderWhoseDepositIsNotRefunded) {
  frmreader->ADOQuery1.Locate("读者编号", "R2");
  boxes.Expect(RequestKind::Message, [](const Request& r) {
    EXPECT_EQ(r.text, "此读者还有押金余额￥50.00，不能删除！\n请在【读者退卡】中办理退卡，退还押金后自动删除读者资料。");
    return Answer::Button(idOK);
  });
  test_support::Click(frmreader->SpeedButton16);
  frmreader->ADOQuery1.Locate("读者编号", "R3");
  boxes.Expect(RequestKind::Message, "是否确定删除读者：《王五》？", Answer::Button(idYes));
  test_support::Click(frmreader->SpeedButton16);
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2"}));

  connection.Execute("update [读者资料] set [选中]=true");
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "押金未退还", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton17);
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2"}));
  EXPECT_EQ(seen.Rows("select [读者编号],[充押金额] from [读者充押金] order by [序号]"),
            (QStringList{"R1|10", "R2|50"}));
}

// A charge left owed by a withdrawal or a loss keeps its reader until a desk takes it: neither
// delete removes him while it is open.
TEST_P(ReadersListTest, DeletesRefuseAReaderWhoOwesCharges) {
  connection.Execute("insert into [书籍归还清单] ([读者索引],[书籍索引],[罚款金额],[归还方式]) values ('R3',1,6,'注销')");
  frmreader->ADOQuery1.Locate("读者编号", "R3");
  boxes.Expect(RequestKind::Message, "此读者尚有欠款￥6.00未交，不能删除！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton16);
  connection.Execute("update [读者资料] set [选中]=true where [读者编号]='R3'");
  boxes.Expect(RequestKind::Message, "是否确定批量删除所选中的记录？", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "请再次确认", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "欠款未交", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton17);
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2", "R3"}));
  // Once a desk took it, he may go.
  connection.Execute("update [书籍归还清单] set [收款日期]='2024-01-02',[收款方式]='现金'");
  frmreader->ADOQuery1.Locate("读者编号", "R3");
  boxes.Expect(RequestKind::Message, "是否确定删除读者：《王五》？", Answer::Button(idYes));
  test_support::Click(frmreader->SpeedButton16);
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2"}));
}

// Another desk lends to the reader while 删除 waits for its answer: the reader stays, with his
// loan, and the librarian is told why.
TEST_P(ReadersListTest, AReaderWhoBorrowedWhileTheDeleteWasAskedStays) {
  frmreader->ADOQuery1.Locate("读者编号", "R3");
  boxes.Expect(RequestKind::Message, [this](const Request& r) {
    EXPECT_EQ(r.text, "是否确定删除读者：《王五》？");
    connection.Execute("insert into [书籍借阅清单] ([读者索引],[书籍索引]) values ('R3',1)");
    consistency.Planted();
    return Answer::Button(idYes);
  });
  boxes.Expect(RequestKind::Message, "此读者有书籍未归还，不能删除！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton16);
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] order by [读者编号]"), (QStringList{"R1", "R2", "R3"}));
}

// 自动编号 steps over numbers typed by hand or imported ahead of the counter, as book numbers
// do: it never offers a number that saving would refuse.
TEST_P(ReadersListTest, AutomaticNumberStepsOverNumbersInUse) {
  connection.Execute("update [系统信息] set [读者前置字符]='R',[读者后置字符]='',[读者编号宽度]=2,[读者编号值]=1");
  QString offered;
  boxes.ExpectModal("TfrmAddreader", [&](TForm&) {
    TfrmAddreader* f = frmAddreader;
    test_support::Click(f->SpeedButton5);  // R1..R3 are the fixture's readers
    offered = f->DBEdit1->Text();
    Type(f->DBEdit2, "孙七");
    Type(f->DBEdit4, "学生");
    Type(f->DBEdit6, "");  // no deposit: stored as nothing, 0
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idNo));
  test_support::Click(frmreader->SpeedButton14);
  EXPECT_EQ(offered, "R4");
  EXPECT_EQ(seen.Column("select [读者编号] from [读者资料] where [读者姓名]='孙七'"), QStringList{"R4"});
  EXPECT_EQ(seen.Column("select count(*) from [读者资料] where [读者姓名]='孙七' and [押金金额]=0"), QStringList{"1"});
  EXPECT_EQ(seen.Column("select [读者编号值] from [系统信息]"), QStringList{"5"});
}

TEST_P(ReadersListTest, AddingAdvancesTheCounterEvenForATypedNumber) {
  const QString counter = Value("select [读者编号值] from [系统信息]");
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    TfrmAddreader* f = frmAddreader;
    EXPECT_FALSE(f->DBDateTimeEditGx3->Enabled());
    test_support::Click(f->BitBtn1);  // nothing typed
    Type(f->DBEdit1, "N1");
    Type(f->DBEdit2, "赵六");
    Type(f->DBEdit4, "学生");
    test_support::Click(f->BitBtn1);  // Yes: a new row starts
    test_support::Click(f->SpeedButton5);
    Type(f->DBEdit2, "孙七");
    Type(f->DBEdit4, "学生");
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "请输入读者编号！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idNo));
  test_support::Click(frmreader->SpeedButton14);
  EXPECT_EQ(Value("select [读者编号值] from [系统信息]").toInt(), counter.toInt() + 2);
  EXPECT_EQ(Value("select [拼音] || [读者状态] || [无限制] || [办证日期] from [读者资料] where [读者编号]='N1'"),
            "ZL正常是2024-05-20");
  EXPECT_EQ(Value("select count(*) from [读者资料] where [读者姓名]='孙七' and [读者编号]<>''"), "1");
  EXPECT_EQ(frmreader->ADOQuery1.State(), platform::db::DataSetState::Browse);
}

// A reader's limits come from his type: a type that does not exist is refused, nothing saved.
TEST_P(ReadersListTest, AReaderTypeThatDoesNotExistIsRefused) {
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    TfrmAddreader* f = frmAddreader;
    Type(f->DBEdit1, "N1");
    Type(f->DBEdit2, "赵六");
    Type(f->DBEdit4, "教工");
    test_support::Click(f->BitBtn1);
    Type(f->DBEdit4, "学生");
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者类型“教工”不存在，请选择已有的读者类型！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idNo));
  test_support::Click(frmreader->SpeedButton14);
  EXPECT_EQ(Values("select [读者类型] from [读者资料] where [读者编号]='N1'"), QStringList{"学生"});
}

// A deposit typed into the reader form is booked like one taken at the deposit dialog, so the
// deposit ledger adds up to the balances; a later correction books the difference.
TEST_P(ReadersListTest, DepositTypedIntoTheFormIsBookedInTheLedger) {
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    TfrmAddreader* f = frmAddreader;
    Type(f->DBEdit1, "N1");
    Type(f->DBEdit2, "赵六");
    Type(f->DBEdit4, "学生");
    f->DBEdit6->SetFocus();
    f->DBEdit6->SelectAll();
    QTest::keyClicks(f->DBEdit6, "50");
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idNo));
  test_support::Click(frmreader->SpeedButton14);
  EXPECT_EQ(seen.Rows("select [读者编号],[读者姓名],[充押金额],[充值日期],[备注] "
                   "from [读者充押金] where [读者编号]='N1'"),
            QStringList{"N1|赵六|50|2024-05-20|办证押金"});

  frmreader->ADOQuery1.Locate("读者编号", "N1");
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    TfrmAddreader* f = frmAddreader;
    f->DBEdit6->SetFocus();
    f->DBEdit6->SelectAll();
    QTest::keyClicks(f->DBEdit6, "30");
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者资料修改成功！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton15);
  EXPECT_EQ(Values("select [充押金额] from [读者充押金] where [读者编号]='N1' order by [序号]"),
            (QStringList{"50", "-20"}));
  EXPECT_EQ(Value("select sum([充押金额]) from [读者充押金] where [读者编号]='N1'"),
            Value("select [押金金额] from [读者资料] where [读者编号]='N1'"));
}

// A balance below nothing or below the fen is refused on the form as on every other road, for a
// new reader and for one edited: no reader row, no ledger row, and the form keeps what was typed.
TEST_P(ReadersListTest, ADepositBelowZeroOrBelowTheFenIsRefusedOnTheForm) {
  const QString rows = "select [读者编号],[押金金额] from [读者资料] order by [读者编号]";
  const QString ledger = "select [读者编号],[充押金额] from [读者充押金] order by [序号]";
  const QStringList readers = seen.Rows(rows), movements = seen.Rows(ledger);
  const std::pair<const char*, const char*> amounts[] = {
      {"-5", "押金金额不能小于0！"}, {"20.005", "押金金额只能精确到分（最多两位小数），请重新输入！"}};
  for (const auto& [amount, refusal] : amounts)
  for (const char* reader : {"", "R1"}) {
    SCOPED_TRACE(std::string(reader) + " " + amount);
    const bool adding = !*reader;
    boxes.ExpectModal("TfrmAddreader", [this, adding, amount](TForm&) {
      TfrmAddreader* f = frmAddreader;
      if (adding) {
        Type(f->DBEdit1, "N1");
        Type(f->DBEdit2, "赵六");
        Type(f->DBEdit4, "学生");
      }
      f->DBEdit6->SetFocus();
      f->DBEdit6->SelectAll();
      QTest::keyClicks(f->DBEdit6, amount);
      test_support::Click(f->BitBtn1);
      EXPECT_TRUE(f->isVisible());
      EXPECT_EQ(f->DBEdit6->Text(), amount);
      test_support::Click(f->BitBtn2);
      return f->ModalResult();
    });
    boxes.Expect(RequestKind::Message, refusal, Answer::Button(idOK));
    if (adding) {
      test_support::Click(frmreader->SpeedButton14);
    } else {
      frmreader->ADOQuery1.Locate("读者编号", reader);
      test_support::Click(frmreader->SpeedButton15);
    }
    EXPECT_EQ(seen.Rows(rows), readers);
    EXPECT_EQ(seen.Rows(ledger), movements);
  }
}

// Every row kept under a reader's number goes with him in the one save: loans and histories,
// his deposit ledger, fines, reservations, return requests, hand-outs and web rows. A later
// reader given the old number inherits none of them.
TEST_P(ReadersListTest, ChangingTheNumberTakesEveryRowKeptUnderIt) {
  const std::pair<QString, QString> kept[] = {
      {"书籍借阅清单", "读者索引"}, {"书籍归还清单", "读者索引"}, {"期刊借阅清单", "读者索引"},
      {"期刊归还清单", "读者索引"}, {"音像借阅清单", "读者索引"}, {"音像归还清单", "读者索引"},
      {"读者充押金", "读者编号"},   {"丢失罚款", "读者编号"},     {"读者预定", "读者编号"},
      {"申请归还", "读者编号"},     {"书籍发放", "读者编号"},     {"我的收藏", "读者编号"},
      {"我的借书车", "读者编号"},   {"我的评论", "读者编号"},   {"罚款修改记录", "读者编号"}};
  for (const auto& [table, column] : kept)
    if (table != "读者充押金")  // the fixture's movement of R1's balance
      connection.Execute(QString("insert into [%1] ([%2]) values ('R1')").arg(table, column));
  consistency.Planted();
  frmreader->ADOQuery1.Locate("读者编号", "R1");
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    TfrmAddreader* f = frmAddreader;
    Type(f->DBEdit1, "R2");  // taken
    test_support::Click(f->BitBtn1);
    Type(f->DBEdit1, "R9 ");
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者编号已经存在！请重新输入！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "读者资料修改成功！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton15);
  QStringList moved, expected;
  for (const auto& [table, column] : kept) {
    moved << table + ":" +
             seen.Column(QString("select [%1] from [%2] where [%1] in ('R1','R9')").arg(column, table)).join(u',');
    expected << table + ":R9";
  }
  EXPECT_EQ(moved, expected);
  // Stored without the typed blank, as the rows above now name it; the ledger adds up to his
  // balance under the new number (the fixture's watch checks it with no exception).
  EXPECT_EQ(Values("select [读者编号] from [读者资料] where [读者编号] like 'R9%'"), QStringList{"R9"});
  EXPECT_EQ(seen.Rows("select [读者编号],[押金金额] from [读者资料] where [读者编号]='R9'"), QStringList{"R9|10"});
}

// A database not yet upgraded lacks the later tables kept under a reader's number: the change
// moves what there is, instead of failing on what is not there.
TEST_P(ReadersListTest, ChangingTheNumberOnADatabaseNotYetUpgraded) {
  connection.Execute("drop table [罚款修改记录]");
  connection.Execute("insert into [书籍归还清单] ([读者索引],[书籍索引]) values ('R1',1)");
  consistency.Planted();
  frmreader->ADOQuery1.Locate("读者编号", "R1");
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    Type(frmAddreader->DBEdit1, "R9");
    test_support::Click(frmAddreader->BitBtn1);
    return frmAddreader->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者资料修改成功！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton15);
  EXPECT_EQ(seen.Column("select [读者索引] from [书籍归还清单]"), QStringList{"R9"});
  EXPECT_EQ(seen.Rows("select [读者编号],[押金金额] from [读者资料] where [读者编号] in ('R1','R9')"), QStringList{"R9|10"});
}

TEST_P(ReadersListTest, LoanLookUpsGoThroughTheHookOnTheCurrentReader) {
  TPopupMenu* menu = frmreader->PopupMenu5;
  menu->OnPopup(menu);
  EXPECT_FALSE(menu->Items()->Items(1)->Enabled());  // no find windows handed over
  frmreader->ShowLoans(false);

  QStringList asked;
  SetReaderLoansHook([&](const QString& number, bool history) { asked << number + (history ? ":history" : ":loans"); });
  menu->OnPopup(menu);
  EXPECT_TRUE(menu->Items()->Items(1)->Enabled());
  EXPECT_TRUE(menu->Items()->Items(2)->Enabled());
  frmreader->ADOQuery1.Locate("读者编号", "R2");
  test_support::Choose(menu->Items()->Items(1));
  test_support::Choose(menu->Items()->Items(2));
  test_support::Fill(frmreader->Edit1, "nobody");  // an empty list asks nothing
  test_support::Click(frmreader->SpeedButton3);
  frmreader->ShowLoans(true);
  SetReaderLoansHook(nullptr);
  EXPECT_EQ(asked, (QStringList{"R2:loans", "R2:history"}));
}

TEST_P(ReadersListTest, LabelEntriesPreviewTheListedReaders) {
  report::RegisterBarCodeView();
  EXPECT_TRUE(frmreader->SpeedButton21->Enabled());
  EXPECT_FALSE(frmreader->SpeedButton22->Enabled());  // no template designer in the program
  frmreader->ADOQuery1.Locate("读者编号", "R2");
  for (int entry : {0, 1}) {
    int pages = -1;
    boxes.ExpectModal("TfrmYulan", [&](TForm& f) {
      auto& preview = static_cast<shell::report::TfrmYulan&>(f);
      if (preview.Report) pages = preview.Report->PreparedPages().Count();
      return mrOk;
    });
    test_support::Choose(frmreader->PopupMenu2->Items()->Items(entry));
    EXPECT_GT(pages, 0) << entry;
    // The labels walk every row; the chosen reader stays current for 修改资料.
    EXPECT_EQ(frmreader->ADOQuery1.FieldByName("读者编号")->AsString(), "R2") << entry;
  }
}

TEST_P(ReadersListTest, CameraPictureGoesIntoTheEditedReader) {
  platform::devices::SimulatedCamera camera;
  circulation::camera::frmZhaoxiang = Application::Instance().CreateForm<circulation::camera::TfrmZhaoxiang>(&camera);
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(Qt::red);
  camera.SetPicture(red);
  frmreader->ADOQuery1.Locate("读者编号", "R3");
  boxes.ExpectModal("TfrmAddreader", [this](TForm&) {
    TfrmAddreader* f = frmAddreader;
    Type(f->DBEdit1, "");
    test_support::Click(f->SpeedButton19);  // no number: the camera stays shut
    EXPECT_FALSE(circulation::camera::frmZhaoxiang->isVisible());
    Type(f->DBEdit1, "R3");
    test_support::Click(f->SpeedButton19);
    auto* window = circulation::camera::frmZhaoxiang.data();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->SpeedButton7->isVisibleTo(window));
    test_support::Click(window->SpeedButton1);
    test_support::Click(window->SpeedButton3);
    EXPECT_FALSE(f->Image1->Picture().isNull());
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "请先输入读者编号！", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "读者资料修改成功！", Answer::Button(idOK));
  test_support::Click(frmreader->SpeedButton15);
  EXPECT_FALSE(circulation::camera::frmZhaoxiang->isVisible());  // closed with the form
  platform::db::Query q(&connection);
  q.SetSQL("select [Image] from [读者资料] where [读者编号]='R3'");
  q.Open();
  const QImage stored = QImage::fromData(q.Fields().front()->AsBytes());
  ASSERT_FALSE(stored.isNull());
  EXPECT_GT(stored.pixelColor(10, 10).red(), 200);
}

TEST_P(ReadersListTest, NumberSettingsOpenFromTheReaderForm) {
  Application::Instance().CreateDataModule<shell::Tdm>();  // the settings dialog's connection
  boxes.ExpectModal("TfrmSetNumLength", [](TForm&) { return mrCancel; });
  frmAddreader->Show();
  test_support::Click(frmAddreader->SpeedButton10);
}

// A new reader saved with 保存信息's key while the caret is still in 押金金额 (the amount not yet
// handed to the record) and its COMMIT refused: the box still shows the amount typed, and the
// same key, the fault gone, stores the reader with that deposit and its movement.
TEST_P(ReadersListTest, ASaveByItsKeyKeepsTheAmountStillInTheBoxThroughAFailedCommit) {
  const bool server = GetParam() == test_support::Engine::Server;
  // On the server a check deferred to the COMMIT refuses while 拒绝 holds a row; the embedded
  // file's disk is full at the next COMMIT.
  if (server) {
    connection.Execute("create table [拒绝] ([x] integer)");
    connection.Execute("create function refuse_save() returns trigger language plpgsql as $$ begin "
                       "if exists (select 1 from \"拒绝\") then raise exception 'deferred check failed'; end if; "
                       "return null; end $$");
    connection.Execute("create constraint trigger refuse_save after insert or update on \"读者资料\" "
                       "deferrable initially deferred for each row execute function refuse_save()");
  }
  const auto arm = [&](bool on) {
    if (server) connection.Execute(on ? "insert into [拒绝] values (1)" : "delete from [拒绝]");
    else platform::db::FailNextEmbeddedCommit(on ? platform::db::EmbeddedCommitFault::Full
                                                 : platform::db::EmbeddedCommitFault::None);
  };
  boxes.ExpectModal("TfrmAddreader", [&](TForm&) {
    TfrmAddreader* f = frmAddreader;
    // Under X the form just shown is active only once the server says so; until then the keys
    // go to the list under it, which the modal run blocks.
    test_support::Activate(f);
    Type(f->DBEdit1, "N1");
    Type(f->DBEdit2, "赵六");
    Type(f->DBEdit4, "学生");
    f->DBEdit6->SetFocus();
    f->DBEdit6->SelectAll();
    QTest::keyClicks(f->DBEdit6, "50");
    EXPECT_EQ(test_support::Focused(), f->DBEdit6) << "the keys would go to " << test_support::FocusName();
    // The button's key presses it a moment later, as on screen; the focus stays where it is.
    const auto save = [&](int left) {
      test_support::Key(Qt::Key_S, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.Pending() == left; }, 5000)) << "the key saved nothing";
    };
    arm(true);
    save(1);
    arm(false);
    EXPECT_EQ(test_support::Focused(), f->DBEdit6);
    EXPECT_EQ(f->DBEdit6->Text(), "50");
    save(0);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, [](const Request& r) {
    EXPECT_TRUE(r.text.startsWith("本次操作没有保存：")) << r.text.toStdString();
    return Answer::Button(idOK);
  });
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idNo));
  test_support::Click(frmreader->SpeedButton14);
  EXPECT_EQ(seen.Rows("select [读者编号],[读者姓名],[押金金额] from [读者资料] where [读者编号]='N1'"),
            QStringList{"N1|赵六|50"});
  EXPECT_EQ(Values("select [充押金额] from [读者充押金] where [读者编号]='N1'"), QStringList{"50"});
}

BOTH_ENGINES(ReadersListTest);
