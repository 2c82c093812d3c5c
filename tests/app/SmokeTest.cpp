// Starts the program as the program block does, logs in and runs every enabled menu item,
// toolbar button and F-key: no exception, error box or crash may come of any of them. Modal
// windows are painted and closed at once; modeless ones are painted and closed after.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <cstdio>
#include <exception>

#include "app/Program.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "MainMenu.h"
#include "support/Drive.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace {

using test_support::ClassName;

// Answers everything the way an operator backing out would, and keeps every error shown.
class SmokeResponder : public Responder {
 public:
  SmokeResponder() { previous_ = SetResponder(this); }
  ~SmokeResponder() override { SetResponder(previous_); }

  QString step;  // what is being run, for the failure texts
  QStringList errors;

  Answer Respond(const Request& r) override {
    if (qEnvironmentVariableIsSet("SMOKE_VERBOSE"))
      std::fprintf(stderr, "  %s\n", qPrintable(Describe(r)));
    switch (r.kind) {
      case RequestKind::ErrorBox:
        errors << step + ": " + Describe(r);
        return Answer::Button(idOK);
      case RequestKind::Message: {
        if (r.icon == mtError) errors << step + ": " + Describe(r);
        // Questions get "no": nothing is deleted or changed on the way through.
        if (r.buttons & mbNo) return Answer::Button(idNo);
        if (r.buttons & mbCancel) return Answer::Button(idCancel);
        return Answer::Button(idOK);
      }
      case RequestKind::InputBox: {
        Answer a = Answer::Cancel();
        a.text = r.value;
        return a;
      }
      case RequestKind::ShowModal: {
        r.form->grab();  // paints it, grids and all
        if (auto* exit = qobject_cast<shell::TfrmExit*>(r.form)) {
          exit->BitBtn4->Click();  // 取消退出
          return Answer::Button(exit->ModalResult());
        }
        Answer a = Answer::Cancel();
        a.result = mrCancel;
        return a;
      }
      default:
        return Answer::Cancel();  // files, printers, colours, other programs
    }
  }

 private:
  Responder* previous_ = nullptr;
};

class SmokeTest : public main_menu::ProgramTest {
 protected:
  void StartProgram() { main_menu::StartProgram(); }
  void Login() {
    responder.step = "login";
    main_menu::Login();
  }
  int64_t Exec(const QString& sql) { return shell::dm->ADOConnection1.Execute(sql); }

  static void Settle() { main_menu::Settle(); }

  // Runs one thing the operator can do, then paints and closes what it left open.
  void Run(const QString& what, const std::function<void()>& action) {
    responder.step = what;
    std::fprintf(stderr, "smoke: %s\n", qPrintable(what));  // the last line names a crash
    std::fflush(stderr);
    try {
      action();
      Settle();
      CloseWindowsLeftOpen();
    } catch (const std::exception& e) {
      responder.errors << what + ": exception " + QString::fromLocal8Bit(e.what());
    } catch (...) {
      responder.errors << what + ": unknown exception";
    }
    if (!shell::frmmain || !shell::frmmain->isVisible())
      responder.errors << what + ": the main window went away";
  }

  void CloseWindowsLeftOpen() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TForm*>(w);
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin)
        continue;
      opened << ClassName(form);
      if (qEnvironmentVariableIsSet("SMOKE_VERBOSE"))
        std::fprintf(stderr, "  modeless %s\n", qPrintable(ClassName(form)));
      form->grab();
      form->Close();
    }
    Settle();
  }

  void RunEverything() {
    QStringList disabled;
    for (const QString& name : main_menu::Leaves()) {
      TMenuItem* item = shell::frmmain->MenuItem(name);
      if (!item->Enabled()) {
        disabled << name + " " + item->Caption();
        continue;
      }
      Run("menu " + name + " " + item->Caption(), [item] { item->Click(); });
    }
    for (int number = 13; number <= 27; ++number) {
      TSpeedButton* button = shell::frmmain->SpeedButtons.value(number);
      if (!button->isEnabled()) continue;
      Run(QStringLiteral("button %1 %2").arg(button->Name(), button->text()),
          [button] { button->Click(); });
    }
    for (int i = 0; i < shell::frmmain->PopupMenu1->Items()->Count(); ++i) {
      TMenuItem* item = shell::frmmain->PopupMenu1->Items()->Items(i);
      Run("popup " + item->Caption(), [item] { item->Click(); });
    }
    for (int f = 1; f <= 12; ++f) {
      Run(QStringLiteral("F%1").arg(f), [f] {
        int key = VK_F1 + f - 1;
        shell::frmmain->FormKeyDown(key, 0);
      });
    }
    if (!disabled.isEmpty())
      std::fprintf(stderr, "smoke: items without a window: %s\n", qPrintable(disabled.join(", ")));
  }

  testing_support::ProgramFolder folder;
  SmokeResponder responder;
  QStringList opened;
};

TEST_F(SmokeTest, QtsOwnDialogsSpeakChinese) {
  StartProgram();
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("另存为"));
  EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
}

// One run of the program, as the operator would have it: first on the empty library, then with
// rows for the lists and finds (the windows' globals live for the run, as in the program).
TEST_F(SmokeTest, EveryItemOpensOnAnEmptyLibraryAndWithData) {
  StartProgram();
  Login();
  RunEverything();
  EXPECT_TRUE(responder.errors.isEmpty()) << responder.errors.join("\n").toStdString();
  EXPECT_FALSE(opened.isEmpty());

  responder.errors.clear();
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],"
       "[书籍续借天数],[书籍每日租金],[书籍超期罚款],[无限制]) values "
       "('学生',2,30,1,15,0.5,1,'否'),('教师',10,60,2,30,0,0,'是')");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[身份证号],"
       "[读者状态],[无限制],[截止日期],[办证日期],[借阅次数]) values "
       "('R1','张三','男','学生','110101','正常','否','2024-12-31','2024-05-20',1),"
       "('R2','李四','女','教师','220202','挂失','是','2024-05-19','2024-01-02',0)");
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[分类名称],[中图分类],[书籍价格],"
       "[出版社名],[标准ISBN],[藏书总量],[馆内剩余],[在馆状态],[借出次数],[入库时间]) values "
       "('B1','红楼梦','小说','I24',20,'人民文学','9787020002207',1,1,'在馆',0,'2024-05-20'),"
       "('B2','三国演义','小说','I24',28,'人民文学','9787020008728',1,0,'借出',1,'2024-01-01')");
  Exec("insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期],[操作员]) "
       "select [ID],'R1','2024-04-01','2024-05-01','admin' from [书籍资料] where [书籍编号]='B2'");
  RunEverything();
  EXPECT_TRUE(responder.errors.isEmpty()) << responder.errors.join("\n").toStdString();
}

}  // namespace
