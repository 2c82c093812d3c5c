// Data fields onto a page: the fields window's drag and Insert DB fields.
#include <QMimeData>

#include "DesignerFixture.h"
#include "platform/db/MemDataSet.h"
#include "report/Stream.h"
#include "report/designer/FieldsWindow.h"
#include "report/designer/InsertFieldsForm.h"
#include "report/script/DataSets.h"

using namespace report::designer;
using namespace platform::ui;

namespace {

// Puts data fields onto a page in two ways, by dragging from the fields window and through the
// Insert DB fields dialog, and checks the texts and bands that result. The fixture registers one
// data set with three fields; Memos and Band read back what the page holds. Tests that add a
// second data set do so before Open, then look at the fields window, which stays open beside the
// designer, while the insert dialog is modal and needs its driver queued first.
class FieldToolsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    books.AddField("书籍编号", platform::db::FieldType::String, 20);
    books.AddField("书籍名称", platform::db::FieldType::String, 60);
    books.AddField("作者", platform::db::FieldType::String, 30);
    books.Open();
    books.AppendRow({"B001", "红楼梦", "曹雪芹"});
    rpDBDataSet1.Name = "rpDBDataSet1";
    rpDBDataSet1.SetDataSet(&books);
    rep.DataSets << &rpDBDataSet1;
  }
  // Keeps the page's own order, which the tests rely on to pair a header with its data text.
  QList<report::TrpMemoView*> Memos() {
    QList<report::TrpMemoView*> out;
    for (int i = 0; i < page().Count(); ++i)
      if (auto* m = dynamic_cast<report::TrpMemoView*>(page().At(i))) out << m;
    return out;
  }
  // Gives the first band of the type, or null when the page has none.
  report::TrpBandView* Band(int type) {
    for (int i = 0; i < page().Count(); ++i)
      if (auto* b = dynamic_cast<report::TrpBandView*>(page().At(i)); b && b->BandType() == type) return b;
    return nullptr;
  }
  static void ClickItem(QListWidget* list, const QString& text) {
    auto found = list->findItems(text, Qt::MatchExactly);
    // A missing or doubled text is recorded as a failure and nothing is clicked, but the calling
    // test goes on.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QRect r = list->visualItemRect(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }

  // Declared before rpDBDataSet1, which is given its address, so that it is destroyed after it.
  platform::db::MemDataSet books;
  report::script::TrpDBDataSet rpDBDataSet1;
};

}  // namespace

TEST_F(FieldToolsTest, AFieldDraggedFromTheFieldsWindowBecomesATextHoldingIt) {
  Open();
  QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(5, 5));
  // Insert pressed on the surface opens the fields window.
  QTest::keyClick(surface(), Qt::Key_Insert);
  ASSERT_TRUE(form->FieldsWindow);
  TrpInsFieldsForm* w = form->FieldsWindow;
  ASSERT_EQ(w->DatasetsLB->count(), 1);
  EXPECT_EQ(w->DatasetsLB->item(0)->text(), "rpDBDataSet1");
  ASSERT_EQ(w->FieldsLB->count(), 3);
  ClickItem(w->FieldsLB, "书籍编号");

  // The list's own drag data, carried onto the surface.
  QModelIndexList chosen = w->FieldsLB->selectionModel()->selectedIndexes();
  // The model hands over a new object that the caller must free; the drag events below only borrow
  // it, so it has to outlive them.
  std::unique_ptr<QMimeData> data(w->FieldsLB->model()->mimeData(chosen));
  ASSERT_TRUE(data);
  // Off the grid on purpose: 201,150 snaps to 200,148, and the text is placed 4 px less each way,
  // at 196,144.
  QPoint at(201, 150);
  QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(surface(), &enter);
  // The events are sent by hand, so nothing would hold back the drop after a refused enter; the
  // test has to check it.
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(surface(), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
  QCoreApplication::sendEvent(surface(), &drop);

  auto memos = Memos();
  ASSERT_EQ(memos.size(), 1);
  EXPECT_EQ(memos[0]->Memo, QStringList{"[rpDBDataSet1.\"书籍编号\"]"});
  EXPECT_EQ(QPoint(memos[0]->Left, memos[0]->Top), QPoint(196, 144)) << "4 px above and left of the snapped point";
  EXPECT_TRUE(rep.Modified);
  form->UndoBClick();
  EXPECT_TRUE(Memos().isEmpty()) << "the drop is one undo step";

  // Hiding the window remembers the data set for the next one.
  w->Close();
  // The designer's pointer is checked only after the events queued by closing have run.
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->FieldsWindow);
  EXPECT_EQ(LastDataset(), "rpDBDataSet1");
}

TEST_F(FieldToolsTest, InsertDBFieldsPlacesHeadersDataAndBandsBoundToTheDataSet) {
  Open();
  boxes.ExpectModal("TrpInsertFieldsForm", [&](TForm& f) {
    auto& ins = static_cast<TrpInsertFieldsForm&>(f);
    EXPECT_EQ(ins.DatasetCB->Text(), "rpDBDataSet1");
    // Plain clicks without Ctrl add to the choice, so all three fields are chosen at the end.
    for (const char* name : {"书籍编号", "书籍名称", "作者"}) ClickItem(ins.FieldsL, QString::fromUtf8(name));
    EXPECT_TRUE(ins.HorzRB->Checked() && ins.HeaderCB->Checked() && ins.BandCB->Checked());
    QTest::mouseClick(ins.Button1, Qt::LeftButton);
    return ins.ModalResult();
  });
  form->InsertFieldsItem->Click();

  auto memos = Memos();
  // Three fields, each with a header and a data text.
  ASSERT_EQ(memos.size(), 6);
  int top = page().PrintAreaTop();
  QStringList headers, data;
  for (auto* m : memos) {
    // Only the headers are bold, which is how the two kinds are told apart here.
    bool bold = m->Font.style & report::fsBold;
    (bold ? headers : data) << m->Memo.join("");
    // Headers sit at the top of the print area and data texts 72 px below, level with the master
    // data band.
    EXPECT_EQ(m->Top, bold ? top : top + 72) << m->Memo.join("").toStdString();
  }
  EXPECT_EQ(headers, (QStringList{"书籍编号", "书籍名称", "作者"}));
  EXPECT_EQ(data, (QStringList{"[rpDBDataSet1.\"书籍编号\"]", "[rpDBDataSet1.\"书籍名称\"]", "[rpDBDataSet1.\"作者\"]"}));
  // A header and its data text are neighbours on the page, so entries 0, 2 and 4 are of one kind
  // and must move to the right.
  for (int i = 1; i < 3; ++i) EXPECT_GT(memos[2 * i]->Left, memos[2 * i - 2]->Left) << "left to right";
  ASSERT_TRUE(Band(report::PageHeader));
  report::TrpBandView* master = Band(report::MasterData);
  ASSERT_TRUE(master);
  // The band is bound to its data set by name, held in FormatText.
  EXPECT_EQ(master->FormatText, "rpDBDataSet1");
  EXPECT_EQ(master->Top, top + 72);
  // Six texts and two bands, all left selected after the insertion.
  EXPECT_EQ(form->SelectedCount(), 8);
  // Nothing chosen: nothing inserted.
  boxes.ExpectModal("TrpInsertFieldsForm", [](TForm& f) {
    QTest::mouseClick(static_cast<TrpInsertFieldsForm&>(f).Button1, Qt::LeftButton);
    return f.ModalResult();
  });
  form->InsertFieldsItem->Click();
  // Accepting without a field adds no texts and no bands either.
  EXPECT_EQ(page().Count(), 8);
}

TEST_F(FieldToolsTest, WithSeveralDataSetsTheListOfThemIsSeenAndChosenFrom) {
  platform::db::MemDataSet readers;
  readers.AddField("读者编号", platform::db::FieldType::String, 20);
  readers.AddField("姓名", platform::db::FieldType::String, 20);
  readers.Open();
  report::script::TrpDBDataSet rpDBDataSet2;
  rpDBDataSet2.Name = "rpDBDataSet2";
  rpDBDataSet2.SetDataSet(&readers);
  rep.DataSets << &rpDBDataSet2;
  Open();
  form->ShowFieldsWindow(true);
  ASSERT_TRUE(form->FieldsWindow);
  TrpInsFieldsForm* w = form->FieldsWindow;
  QCoreApplication::processEvents();
  ASSERT_EQ(w->DatasetsLB->count(), 2);
  // The data-set list keeps its room above the field list.
  EXPECT_GT(w->DatasetsLB->height(), 2 * w->DatasetsLB->sizeHintForRow(0));
  EXPECT_LE(w->DatasetsLB->geometry().bottom(), w->FieldsLB->geometry().top());
  QListWidgetItem* second = w->DatasetsLB->findItems("rpDBDataSet2", Qt::MatchExactly).first();
  // Asks the window which child lies at the centre of the second row; if the field list covered
  // that spot, childAt would return another widget.
  const QPoint at = w->DatasetsLB->viewport()->mapTo(w->Client(), w->DatasetsLB->visualItemRect(second).center());
  EXPECT_EQ(w->Client()->childAt(at), w->DatasetsLB->viewport()) << "the second data set can be pressed";
  ClickItem(w->DatasetsLB, "rpDBDataSet2");
  ASSERT_EQ(w->FieldsLB->count(), 2);
  EXPECT_EQ(w->FieldsLB->item(1)->text(), "姓名");
  // The window is closed and the pointer taken out of the report before the two local data sets go
  // out of scope; the report belongs to the fixture and lives longer.
  form->ShowFieldsWindow(false);
  rep.DataSets.removeAll(&rpDBDataSet2);
}

TEST_F(FieldToolsTest, TheOpenWindowsDataSetsAreListedByWindowAndInsertedUnderThatName) {
  platform::db::MemDataSet readers;
  readers.AddField("读者编号", platform::db::FieldType::String, 20);
  readers.AddField("姓名", platform::db::FieldType::String, 20);
  readers.Open();
  auto* window = Application::Instance().CreateForm<TForm>();
  window->SetName("frmReaders");
  auto* theirs = new report::script::TrpDBDataSet;  // the window's, freed with it
  // Uses the same name as the fixture's data set, so only the window's name in front tells the two
  // apart.
  report::script::PlaceDataSet(*theirs, window, "rpDBDataSet1");
  theirs->SetDataSet(&readers);
  Open();
  form->ShowFieldsWindow(true);
  ASSERT_TRUE(form->FieldsWindow);
  TrpInsFieldsForm* w = form->FieldsWindow;
  QStringList listed;
  for (int i = 0; i < w->DatasetsLB->count(); ++i) listed << w->DatasetsLB->item(i)->text();
  EXPECT_EQ(listed, (QStringList{"frmReaders.rpDBDataSet1", "rpDBDataSet1"}));
  ClickItem(w->DatasetsLB, "frmReaders.rpDBDataSet1");
  QStringList fields;
  for (int i = 0; i < w->FieldsLB->count(); ++i) fields << w->FieldsLB->item(i)->text();
  // Fields of readers, not of books: the full name led to the window's data set.
  EXPECT_EQ(fields, (QStringList{"读者编号", "姓名"}));
  form->ShowFieldsWindow(false);

  boxes.ExpectModal("TrpInsertFieldsForm", [&](TForm& f) {
    auto& ins = static_cast<TrpInsertFieldsForm&>(f);
    test_support::Pick(ins.DatasetCB, "frmReaders.rpDBDataSet1");
    ClickItem(ins.FieldsL, "姓名");
    QTest::mouseClick(ins.Button1, Qt::LeftButton);
    return ins.ModalResult();
  });
  form->InsertFieldsItem->Click();
  QStringList texts;
  for (auto* m : Memos()) texts << m->Memo.join("");
  // The header shows the bare field name, while the data text needs the window's name too, to
  // reach the right data set.
  EXPECT_EQ(texts, (QStringList{"姓名", "[frmReaders.rpDBDataSet1.\"姓名\"]"}));
  ASSERT_TRUE(Band(report::MasterData));
  EXPECT_EQ(Band(report::MasterData)->FormatText, "frmReaders.rpDBDataSet1");
}
