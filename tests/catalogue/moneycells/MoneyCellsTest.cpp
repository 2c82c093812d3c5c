// An amount the money column cannot hold (below the fen, or past any number), typed into a list's
// money: a cell of the hand-out ledger or of the pre-catalogued books, or the price box through
// which the audio-visual list edits its record. It is refused with its word as the cell or the box
// is left, which still shows what was typed; nothing is stored, and the next amount typed is.
// Both engines.
#include <functional>

#include "../CatalogueFixture.h"
#include "catalogue/av/AddAvItem.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/av/CatalogueAv.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "catalogue/precataloguing/PrecataloguedBooks.h"
#include "catalogue/precataloguing/Precataloguing.h"
#include "grid/InplaceEdit.h"
#include "platform/ui/Guard.h"
#include "support/Drive.h"
#include "support/GridTyping.h"

using namespace platform::ui;

namespace {

class MoneyCellsTest : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Application::Instance().CreateForm<shell::Tfrmlogin>();
    catalogue::precataloguing::CreateLongLivedForms(&db());
    catalogue::av::CreateLongLivedForms(&db());
  }
};

// Types into the `field` cell of the grid's first row and leaves it downwards, the refusal (if any)
// awaited; what the cell then shows. A refused edit is given up with Esc.
QString TypeIntoCell(ScriptedResponder& boxes, grid::TDBGridGx* grid, const char* field, const QString& text,
                     const QString& refusal) {
  test_support::GridClickField(grid, QString::fromUtf8(field), 0);
  test_support::GridType(grid, text);
  if (refusal.isEmpty()) {
    test_support::GridKey(grid, Qt::Key_Down);  // leaving the row saves it
    return text;
  }
  boxes.Expect(RequestKind::ErrorBox, refusal, Answer::Button(idOK));
  // What the grid throws is shown as the program's event loop shows it.
  Guard([&] { test_support::GridKey(grid, Qt::Key_Down); });
  const QString shown = grid->InplaceEditor() ? grid->InplaceEditor()->text() : QString();
  test_support::GridKey(grid, Qt::Key_Escape);
  test_support::GridKey(grid, Qt::Key_Escape);
  return shown;
}

TEST_P(MoneyCellsTest, AnAmountTheColumnCannotHoldIsRefusedAsItIsLeft) {
  Exec("insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量],[价值金额]) values "
       "('B1','甲','R1','王五',1,20)");
  Exec("insert into [书籍预编] ([标准ISBN],[书籍名称],[书籍价格],[选中]) values ('9787020002207','红楼梦',20,false)");
  Exec("insert into [音像制品] ([编号],[名称],[价格],[总数量],[剩余数量],[在馆状态]) values ('A1','钢琴曲',20,1,1,'在馆')");
  auto* ledger = Application::Instance().CreateForm<catalogue::distribution::TfrmBookFFman>(&db());
  ledger->SetManagement(true);
  const struct {
    const char* list;
    const char* what;  // the column, as its word names it
    const char* stored;
    // Types the text and leaves it awaiting the refusal, or saves it when none is due; what the
    // cell or the box then shows.
    std::function<QString(const QString& text, const QString& refusal)> typeAndLeave;
  } lists[] = {
      {"书籍发放管理", "价值金额", "select [价值金额] from [书籍发放]",
       [&](const QString& text, const QString& refusal) {
         ledger->Show();
         return TypeIntoCell(boxes, ledger->DBGridGx1, "价值金额", text, refusal);
       }},
      {"书籍预编管理", "书籍价格", "select [书籍价格] from [书籍预编]",
       [this](const QString& text, const QString& refusal) {
         auto* list = catalogue::precataloguing::frmbookYb;
         list->Show();
         return TypeIntoCell(boxes, list->DBGridGx1, "书籍价格", text, refusal);
       }},
      {"音像制品管理", "价格", "select [价格] from [音像制品]",
       [this](const QString& text, const QString& refusal) {
         auto* list = catalogue::av::frmYinXiang;
         list->SetManagementMode(true);
         list->Show();
         QString shown;
         boxes.ExpectModal("TfrmAddYx", [&](TForm& f) {
           auto& form = static_cast<catalogue::av::TfrmAddYx&>(f);
           test_support::Fill(form.DBEdit5, text);
           if (refusal.isEmpty()) {
             boxes.Expect(RequestKind::Message, "保存成功！", Answer::Button(idOK));
             test_support::Click(form.BitBtn1);
             return form.ModalResult();
           }
           boxes.Expect(RequestKind::ErrorBox, refusal, Answer::Button(idOK));
           test_support::Click(form.DBEdit4);  // the box left
           EXPECT_EQ(test_support::Focused(), form.DBEdit5);
           shown = form.DBEdit5->Text();
           test_support::Key(Qt::Key_Escape);  // 取消退出, the caret still in the box
           return form.ModalResult();
         });
         test_support::Click(list->ToolButton3);  // 修改资料
         return shown;
       }},
  };
  for (const auto& l : lists) {
    for (const auto& [typed, refusal] : {std::pair{"25.12345", "只能精确到分（最多两位小数），请重新输入！"},
                                         std::pair{"1e400", "输入错误！"}}) {
      SCOPED_TRACE(std::string(l.list) + " " + typed);
      EXPECT_EQ(l.typeAndLeave(QString::fromUtf8(typed), QString::fromUtf8(l.what) + QString::fromUtf8(refusal)), typed);
      EXPECT_EQ(boxes.Pending(), 0) << "the amount was taken without a word";
      EXPECT_EQ(Values(QString::fromUtf8(l.stored)), QStringList{"20"});
    }
    SCOPED_TRACE(l.list);
    l.typeAndLeave("25.5", {});
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(Values(QString::fromUtf8(l.stored)), QStringList{"25.5"});
  }
}

}  // namespace

BOTH_ENGINES(MoneyCellsTest);
