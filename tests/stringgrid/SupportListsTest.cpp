// The grid's integer list, the wide string list (objects, updates, moves, streaming, the 8-bit
// view, wide buffers) and the drag image's gradients.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <cstring>

#include "platform/text/Gbk.h"
#include "stringgrid/CellStream.h"
#include "stringgrid/paint/ProGridButton.h"
#include "stringgrid/ProObj.h"
#include "stringgrid/controls/PsgUni.h"

using namespace stringgrid;

namespace support_lists_test {

// Counts the update-state switches and the changes reported outside an update.
class CountingList : public TWideStrings {
 public:
  // Only switches into the updating state raise opened, so nested BeginUpdate calls should leave
  // it at 1.
  int changes = 0, opened = 0;

 protected:
  void Changed() override { ++changes; }
  // The base version is still called, so the list keeps its own handling of the update state while
  // the switches are counted.
  void SetUpdateState(bool updating) override {
    if (updating) ++opened;
    TWideStrings::SetUpdateState(updating);
  }
};

// Writes the list as a single named object, so ReadAll on the result gives one entry, whose props
// hold WideStrings only if DefineProperties chose to store it. The ancestor may be null, which
// means there is nothing to compare the list with.
QByteArray Stream(const TWideStrings& list, const TWideStrings* ancestor) {
  cellstream::Writer w;
  w.Begin("TWideStrings");
  list.DefineProperties(w, ancestor);
  w.End();
  return w.Bytes();
}

// Gradients are filled in bands: the ends lie within one band of their colours.
bool Near(const QColor& a, const QColor& b) {
  // Each channel is judged by itself: QColor(240, 0, 10) is near pure red, being 15, 0 and 10
  // away, while a single channel 17 away fails.
  return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 && std::abs(a.blue() - b.blue()) <= 16;
}

}  // namespace support_lists_test

using namespace support_lists_test;

// The list goes from 5,6 to 9,6 with three notices, to 1,9,6 silently by the insert, back to 9,6
// by Delete and to 9 by Remove, which makes five notices in all.
TEST(SupportLists, IntListNotifiesEveryChangeButInsert) {
  TIntList list(2, 7);
  std::vector<std::pair<int, int>> seen;
  list.SetOnChange([&](TIntList&, int col, int row) { seen.emplace_back(col, row); });
  list.Add(5);
  list.Add(6);
  list.SetItem(0, 9);
  list.Insert(0, 1);  // silent
  EXPECT_EQ(seen.size(), 3u);
  // The pair given to the constructor is handed back to the handler as column and row, so one
  // handler can tell which cell's list has changed.
  EXPECT_EQ(seen.front(), std::make_pair(2, 7));
  EXPECT_TRUE(list.Has(9));
  EXPECT_FALSE(list.Has(5));
  list.Delete(0);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(list.ToText(), "9,6");
  // Remove takes a value, not an index; the list holds just two items here, so 6 could not be a
  // position.
  list.Remove(6);
  EXPECT_EQ(list.Values(), std::vector<int>{9});
  EXPECT_EQ(seen.size(), 5u);
}

TEST(SupportLists, WideListKeepsObjectsThroughMovesAndCopies) {
  QObject a, b, c;
  TWideStrings w;
  w.AddObject("甲", &a);
  w.AddObject("乙", &b);
  // Inserting at 1 pushes 乙 and its object on to index 2.
  w.InsertObject(1, "丙", &c);
  ASSERT_EQ(w.ToStringList(), QStringList({"甲", "丙", "乙"}));
  EXPECT_EQ(w.GetObject(1), &c);
  w.Exchange(0, 2);
  EXPECT_EQ(w.ToStringList(), QStringList({"乙", "丙", "甲"}));
  EXPECT_EQ(w.GetObject(0), &b);
  EXPECT_EQ(w.GetObject(2), &a);
  // Moving an item onto its own place must leave the list as it was.
  w.Move(2, 2);
  EXPECT_EQ(w.Get(2), "甲");
  // Move takes the item out and puts it back in front, so 乙 and 丙 each slip down one place. An
  // exchange of 2 and 0 would give 甲, 丙, 乙 instead.
  w.Move(2, 0);
  EXPECT_EQ(w.ToStringList(), QStringList({"甲", "乙", "丙"}));
  EXPECT_EQ(w.GetObject(0), &a);
  w.Put(1, "丁");  // the text changes, the object stays
  EXPECT_EQ(w.GetObject(1), &b);
  w.PutObject(1, nullptr);
  EXPECT_EQ(w.GetObject(1), nullptr);

  TWideStrings copy;
  copy.Add("old");
  // AssignTo replaces what the target held, so "old" is gone; the additions below append instead.
  // Three more items make 6, with the first of them at index 3, and the two plain strings then
  // take indexes 6 and 7.
  w.AssignTo(copy);
  EXPECT_TRUE(copy.Equals(w));
  EXPECT_EQ(copy.GetObject(0), &a);
  copy.AddWideStrings(w);
  EXPECT_EQ(copy.Count(), 6);
  EXPECT_EQ(copy.GetObject(3), &a);
  QStringList plain{"x"};
  w.AssignTo(plain);
  EXPECT_EQ(plain, QStringList({"甲", "丁", "丙"}));
  copy.AddStrings({"p", "q"});
  EXPECT_EQ(copy.Get(7), "q");
  EXPECT_EQ(copy.GetCount(), 8);
  EXPECT_GE(copy.GetCapacity(), copy.Count());
}

// The first Add stands outside an update and reports at once. The two inside report nothing by
// themselves; the inner EndUpdate only lowers the nesting, and the outer one reports a single
// change for both.
TEST(SupportLists, NestedUpdatesReportOneChange) {
  CountingList w;
  w.Add("a");
  EXPECT_EQ(w.changes, 1);
  w.BeginUpdate();
  w.BeginUpdate();
  w.Add("b");
  w.Add("c");
  w.EndUpdate();
  EXPECT_EQ(w.changes, 1);
  w.EndUpdate();
  EXPECT_EQ(w.changes, 2);
  EXPECT_EQ(w.opened, 1);
  w.SetJoinedText("x\r\ny\r\nz");  // one change for the whole text
  EXPECT_EQ(w.changes, 3);
  EXPECT_EQ(w.Count(), 3);
}

TEST(SupportLists, WideListStreamsUnlessItEqualsItsAncestor) {
  TWideStrings w, same, other;
  for (TWideStrings* l : {&w, &same}) {
    l->Add("图书");
    // The empty string in the middle checks that a blank line survives streaming instead of being
    // dropped.
    l->Add("");
    l->Add(QString(QChar(0x20AC)) + "5");
  }
  other.Add("图书");
  // A list that isn't empty is stored when it has no ancestor or differs from it, whichever of the
  // two is longer, and left out when both are equal.
  struct Case {
    const TWideStrings* list;
    const TWideStrings* ancestor;
    bool stored;
  } cases[] = {{&w, nullptr, true}, {&w, &same, false}, {&w, &other, true}, {&other, &w, true}};
  for (const Case& c : cases) {
    const auto read = cellstream::ReadAll(Stream(*c.list, c.ancestor));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].props.contains("WideStrings"), c.stored);
  }
  // An empty list with no ancestor writes no property at all, so a reader has to cope with
  // WideStrings being absent.
  TWideStrings empty;
  EXPECT_FALSE(cellstream::ReadAll(Stream(empty, nullptr))[0].props.contains("WideStrings"));

  const auto read = cellstream::ReadAll(Stream(w, nullptr));
  TWideStrings back;
  // Reading has to replace this line, not append to it, or the comparison with w fails.
  back.Add("gone");
  back.ReadWideStrings(read[0].props.value("WideStrings").toStringList());
  EXPECT_TRUE(back.Equals(w));

  // 8-bit string values in a list read as well.
  cellstream::Writer eight;
  eight.Begin("TWideStrings");
  eight.List("WideStrings", {"读者", "ab"});
  eight.End();
  back.ReadWideStrings(cellstream::ReadAll(eight.Bytes())[0].props.value("WideStrings").toStringList());
  EXPECT_EQ(back.ToStringList(), QStringList({"读者", "ab"}));

  // A wide value whose length runs past the stream is refused.
  QByteArray cut = Stream(w, nullptr);
  cut.chop(6);
  EXPECT_THROW(cellstream::ReadAll(cut), std::runtime_error);
}

TEST(SupportLists, AnsiViewForwardsToTheWideList) {
  TWideStrings w;
  // The locale decides how the view's bytes are decoded, so it is set before any GBK text goes in.
  w.SetLocale(0x0804);
  TAnsiStringsForWideStrings& view = w.AnsiStrings();
  view.Add(platform::text::ToGbk("期刊"));
  view.Add("abc");
  view.Insert(0, platform::text::ToGbk("图书"));
  EXPECT_EQ(w.ToStringList(), QStringList({"图书", "期刊", "abc"}));
  EXPECT_EQ(view.Count(), 3);
  // Index 1 is 期刊 by now, since the insert at 0 moved it down. The view and the wide list share
  // their positions.
  view.Delete(1);
  EXPECT_EQ(view.ToList(), (std::vector<QByteArray>{platform::text::ToGbk("图书"), "abc"}));
  view.Clear();
  EXPECT_EQ(w.Count(), 0);
}

TEST(SupportLists, WideBuffersMoveOverlappingText) {
  char16_t* p = StrAllocW(8);
  uint32_t stored = 0;
  // The four bytes in front of the returned pointer hold the block's size in bytes, themselves
  // included: 8 characters of 2 bytes plus 4 make 20. As the pointer isn't the start of the block,
  // it has to be released with StrDisposeW.
  std::memcpy(&stored, reinterpret_cast<const unsigned char*>(p) - 4, 4);
  EXPECT_EQ(stored, 8u * 2 + 4);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], 0);
  const char16_t text[] = u"abcdef";
  StrMoveW(p, text, 6);
  // Copying upwards from the first character would overwrite c and d before they were read and
  // give "ababab".
  EXPECT_EQ(StrMoveW(p + 2, p, 4), p + 2);  // forwards over itself
  EXPECT_EQ(std::u16string(p, 6), u"ababcd");
  // Here the opposite order would fail: copying from the last character down would give "cdcd".
  // The move has to choose its direction by how the two ranges overlap.
  StrMoveW(p, p + 2, 4);  // backwards over itself
  EXPECT_EQ(std::u16string(p, 4), u"abcd");
  StrDisposeW(p);
}

TEST(SupportLists, DragImageGradients) {
  // The button takes its colours as 0xBBGGRR, so 0x0000FF is red and 0xFF0000 is blue, while
  // QColor takes red first.
  const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0), lime(0, 128, 0);
  struct Case {
    const char* what;
    unsigned from, to, mirrorFrom, mirrorTo;
    QColor top, bottom;
  } cases[] = {
      {"plain", 0x0000FF, clNone, clNone, clNone, red, red},
      {"gradient", 0x0000FF, 0xFF0000, clNone, clNone, red, blue},
      {"mirror", 0x0000FF, 0x0000FF, 0x00FF00, 0x008000, red, lime},
  };
  for (const Case& c : cases) {
    TPopupButton button;
    // Flat leaves out the raised edge, so the rows probed near the top and bottom show the
    // gradient itself.
    button.Flat = true;
    button.GradFrom = c.from;
    button.GradTo = c.to;
    button.GradMirrorFrom = c.mirrorFrom;
    button.GradMirrorTo = c.mirrorTo;
    button.resize(80, 40);
    const QImage shot = button.grab().toImage();
    EXPECT_TRUE(Near(shot.pixelColor(70, 1), c.top)) << c.what;
    EXPECT_TRUE(Near(shot.pixelColor(70, 38), c.bottom)) << c.what;
    // With a mirror the second gradient starts at half the height: row 21 of 40 lies just past the
    // middle and shows the mirror's first colour.
    if (c.mirrorFrom != clNone) EXPECT_TRUE(Near(shot.pixelColor(70, 21), green)) << c.what;
  }
  // Without Flat the top row is white and the bottom row grey. Only GradFrom is set, so the fill
  // between them is one plain colour and can be compared exactly.
  TPopupButton raised;
  raised.GradFrom = 0x0000FF;
  raised.resize(80, 40);
  const QImage shot = raised.grab().toImage();
  EXPECT_EQ(shot.pixelColor(40, 0), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(40, 39), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(shot.pixelColor(40, 20), red);
  EXPECT_EQ(IsThemedWindows(), QApplication::style()->name().compare("windows", Qt::CaseInsensitive) != 0);
}
