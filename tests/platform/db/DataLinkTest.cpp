#include <gtest/gtest.h>

#include "Printers.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemDataSet.h"

using namespace platform::db;

namespace {

// Records every callback as text.
class RecordingLink : public DataLink {
 public:
  QStringList events;
  int changed = 0;

 protected:
  void ActiveChanged() override { events << QString("active %1").arg(Active()); }
  void DataSetChanged() override { ++changed; events << "changed"; }
  void DataSetScrolled(int d) override { events << QString("scrolled %1").arg(d); }
  void RecordChanged(Field* f) override { events << (f ? "record " + f->FieldName() : QString("record")); }
  void EditingChanged() override { events << QString("editing %1").arg(Editing()); }
  void LayoutChanged() override { events << "layout"; }
};

void Fill(MemDataSet& ds, int rows) {
  ds.AddField("ID", FieldType::AutoInc);
  ds.AddField("名称", FieldType::String, 20);
  ds.Open();
  for (int i = 1; i <= rows; ++i) ds.AppendRow({QVariant(), QString("N%1").arg(i)});
}

}  // namespace

TEST(DataLink, WindowMovesMinimallyWithExactDistances) {
  MemDataSet ds;
  Fill(ds, 20);
  DataSource src(&ds);
  RecordingLink link;
  link.SetBufferCount(5);
  link.SetDataSource(&src);
  ds.First();
  EXPECT_EQ(link.RecordCount(), 5);
  link.events.clear();

  struct Step { int move; int activeRecord; const char* event; } steps[] = {
      {4, 4, "scrolled 0"}, {1, 4, "scrolled 1"}, {3, 4, "scrolled 3"},
      {-2, 2, "scrolled 0"}, {-6, 0, "scrolled -4"}, {30, 4, "scrolled 15"},
  };
  for (const Step& s : steps) {
    link.events.clear();
    ds.MoveBy(s.move);
    EXPECT_EQ(link.ActiveRecord(), s.activeRecord) << s.move;
    EXPECT_EQ(link.events, QStringList({s.event})) << s.move;
  }
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 20);
  // A jump centres the record; the window stays full at the ends.
  ds.SetRecNo(10);
  EXPECT_EQ(link.ActiveRecord(), 2);
  ds.SetRecNo(2);
  EXPECT_EQ(link.ActiveRecord(), 1);
  ds.Last();
  EXPECT_EQ(link.ActiveRecord(), 4);
  EXPECT_EQ(link.RecordCount(), 5);
  // Growing the window at the end fills it backwards.
  link.SetBufferCount(8);
  EXPECT_EQ(link.ActiveRecord(), 7);
}

TEST(DataLink, ActiveRecordRetargetsReadsWithoutMovingTheCursor) {
  MemDataSet ds;
  Fill(ds, 10);
  DataSource src(&ds);
  RecordingLink link;
  link.SetBufferCount(4);
  link.SetDataSource(&src);
  ds.SetRecNo(6);  // window 5..8, current at row 1
  ASSERT_EQ(link.ActiveRecord(), 1);
  const Bookmark current = ds.GetBookmark();
  link.events.clear();
  link.SetActiveRecord(3);
  EXPECT_EQ(ds.RecNo(), 8);
  EXPECT_EQ(ds.FieldByName("名称")->AsString(), "N8");
  EXPECT_NE(ds.GetBookmark(), current);
  link.SetActiveRecord(1);
  EXPECT_EQ(ds.GetBookmark(), current);
  EXPECT_TRUE(link.events.isEmpty());
  // While editing, other buffered rows read their stored values.
  ds.Edit();
  ds.FieldByName("名称")->SetAsString("edited");
  link.SetActiveRecord(0);
  EXPECT_EQ(ds.FieldByName("名称")->AsString(), "N5");
  link.SetActiveRecord(1);
  EXPECT_EQ(ds.FieldByName("名称")->AsString(), "edited");
}

TEST(DataLink, DisabledControlsHearNothingUntilOneChange) {
  MemDataSet ds;
  Fill(ds, 10);
  DataSource src(&ds);
  int dataChanges = 0;
  src.OnDataChange = [&](DataSource&, Field*) { ++dataChanges; };
  RecordingLink link;
  link.SetDataSource(&src);
  link.events.clear();

  ds.DisableControls();
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) {
  }
  ds.SetSort("名称 DESC");
  ds.EnableControls();
  EXPECT_TRUE(link.events.isEmpty());
  EXPECT_EQ(dataChanges, 0);
  ds.EnableControls();
  EXPECT_EQ(link.events, QStringList({"changed"}));
  EXPECT_EQ(dataChanges, 1);

  // A non-visual link keeps hearing events while controls are disabled.
  RecordingLink background;
  background.SetVisualControl(false);
  background.SetDataSource(&src);
  background.events.clear();
  ds.DisableControls();
  ds.Prior();
  ds.EnableControls();
  EXPECT_EQ(background.events, QStringList({"scrolled -1", "changed"}));
  EXPECT_TRUE(link.events.endsWith("changed"));
}

TEST(DataLink, EditingStateAndRecordChanges) {
  MemDataSet ds;
  Fill(ds, 3);
  DataSource src(&ds);
  RecordingLink link;
  link.SetDataSource(&src);
  link.events.clear();
  EXPECT_TRUE(link.Edit());
  ds.FieldByName("名称")->SetAsString("x");
  ds.Post();
  EXPECT_EQ(link.events, QStringList({"editing 1", "record", "record 名称", "editing 0", "changed"}));
  link.SetReadOnly(true);
  EXPECT_FALSE(link.Edit());
  ds.Close();
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.RecordCount(), 0);
}

TEST(DataLink, AppendAndCancelInsertKeepWindowOnCursor) {
  MemDataSet ds;
  Fill(ds, 6);
  DataSource src(&ds);
  RecordingLink link;
  link.SetBufferCount(3);
  link.SetDataSource(&src);
  ds.First();
  ds.Append();
  EXPECT_EQ(ds.State(), DataSetState::Insert);
  EXPECT_EQ(link.ActiveRecord(), 2);
  EXPECT_FALSE(ds.Modified());
  ds.Cancel();
  EXPECT_EQ(ds.RecordCount(), 6);
  EXPECT_EQ(ds.RecNo(), 6);
  ds.Append();
  ds.FieldByName("名称")->SetAsString("N7");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 7);
  EXPECT_EQ(ds.RecordCount(), 7);
}

// A row added to an open data set while the cursor is at an end: the end holds only where the
// cursor still is. Past the last row, the new one is reached by the next move; at the first, Bof
// stays, and a walk with Next visits every row once.
TEST(DataSetEnds, ARowAddedAtAnEndKeepsOnlyTheEndTheCursorIsAt) {
  MemDataSet ds;
  Fill(ds, 2);
  ds.Last();
  ASSERT_TRUE(ds.Eof());
  ds.AppendRow({QVariant(), "N3"});
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_FALSE(ds.Eof());
  ds.Next();
  EXPECT_EQ(ds.FieldByName("名称")->AsString(), "N3");
  EXPECT_FALSE(ds.Eof());
  ds.Next();
  EXPECT_TRUE(ds.Eof());

  ds.First();
  ASSERT_TRUE(ds.Bof());
  ds.AppendRow({QVariant(), "N4"});
  EXPECT_TRUE(ds.Bof());
  QStringList walked;
  for (; !ds.Eof(); ds.Next()) walked << ds.FieldByName("名称")->AsString();
  EXPECT_EQ(walked, (QStringList{"N1", "N2", "N3", "N4"}));
}

// Handlers added beside the assigned one run around it, whichever came first; assigning replaces
// the assigned one only, and removing an added one leaves the others.
TEST(DataSetEvents, AddedHandlersStayBesideTheAssignedOneAndFieldsReorder) {
  MemDataSet ds;
  Fill(ds, 3);
  QStringList calls;
  using Order = DataSetEvent::Order;
  const auto before1 = ds.AfterScroll.Add([&](DataSet&) { calls << "before1"; }, Order::BeforeAssigned);
  ds.AfterScroll.Add([&](DataSet&) { calls << "after1"; }, Order::AfterAssigned);
  ds.AfterScroll = [&](DataSet&) { calls << "old"; };
  ds.AfterScroll = [&](DataSet&) { calls << "window"; };
  ds.AfterScroll.Add([&](DataSet&) { calls << "before2"; }, Order::BeforeAssigned);
  ds.AfterScroll.Add([&](DataSet&) { calls << "after2"; }, Order::AfterAssigned);
  ds.Next();
  EXPECT_EQ(calls, QStringList({"before2", "before1", "window", "after1", "after2"}));
  calls.clear();
  ds.AfterScroll.Remove(before1);
  ds.AfterScroll = nullptr;
  ds.Next();
  ds.Prior();
  EXPECT_EQ(calls, QStringList({"before2", "after1", "after2", "before2", "after1", "after2"}));

  DataSource src(&ds);
  RecordingLink link;
  link.SetDataSource(&src);
  link.events.clear();
  ds.FieldByName("名称")->SetIndex(0);
  EXPECT_EQ(ds.Fields()[0]->FieldName(), "名称");
  EXPECT_EQ(link.events, QStringList({"layout"}));
  EXPECT_EQ(ds.FieldValues("名称;ID").toList(), QVariantList({"N2", 2}));
}

// A handler removed while the event runs is not called on that run: its owner may be going away
// (a part the first handler destroys takes its handler out as it goes).
TEST(DataSetEvents, AHandlerRemovedWhileTheEventRunsIsNotCalled) {
  using Order = DataSetEvent::Order;
  for (const Order order : {Order::BeforeAssigned, Order::AfterAssigned}) {
    SCOPED_TRACE(order == Order::BeforeAssigned ? "before the assigned one" : "after it");
    MemDataSet ds;
    Fill(ds, 3);
    QStringList calls;
    DataSetEvent::Key second = 0;
    auto addFirst = [&] {
      ds.AfterScroll.Add(
          [&](DataSet&) {
            calls << "first";
            ds.AfterScroll.Remove(second);
          },
          order);
    };
    auto addSecond = [&] { second = ds.AfterScroll.Add([&](DataSet&) { calls << "second"; }, order); };
    // Before the assigned one, the handler added last runs first.
    if (order == Order::AfterAssigned) addFirst(), addSecond();
    else addSecond(), addFirst();
    ds.Next();
    ds.Next();
    EXPECT_EQ(calls, QStringList({"first", "first"}));
  }
}
