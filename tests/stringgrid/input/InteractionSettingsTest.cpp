// The interaction settings objects: what a copy carries over, and the drop settings, each shown
// by driving a grid that holds the copied or set values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "stringgrid/support/ShownGrid.h"
#include "stringgrid/ProGrid.h"

using namespace stringgrid;

namespace {

struct SettingsGrid : stringgrid_test::ShownGrid {
  SettingsGrid() : ShownGrid(300) {}
};

}  // namespace

TEST(InteractionSettings, CopiedNavigationDrivesTheCopy) {
  SettingsGrid from, to;
  from.grid.Navigation.TabAdvanceDirection = adTopBottom;
  from.grid.Navigation.AdvanceDirection = adLeftRight;
  from.grid.Navigation.HomeEndKey = heFirstLastRow;
  from.grid.Navigation.InsertPosition = pInsertAfter;
  from.grid.Navigation.KeepScrollOnSort = true;  // the one field a copy leaves alone
  to.grid.Navigation.Assign(from.grid.Navigation);
  EXPECT_FALSE(to.grid.Navigation.KeepScrollOnSort);
  EXPECT_EQ(to.grid.Navigation.AdvanceDirection, adLeftRight);
  to.grid.SetGridOptions(to.grid.GridOptions() | grid::goTabs);
  to.grid.FocusCell(2, 3);
  QTest::keyClick(&to.grid, Qt::Key_Tab);
  EXPECT_EQ(to.Cell(), QPoint(2, 4));
  QTest::keyClick(&to.grid, Qt::Key_End);
  EXPECT_EQ(to.Cell(), QPoint(2, 9));
  // A new grid's clipboard settings: tags and growth on, shortcuts off.
  const TNavigation fresh;
  EXPECT_TRUE(fresh.CopyHTMLTagsToClipboard && fresh.AllowClipboardRowGrow && fresh.AllowClipboardColGrow);
  EXPECT_FALSE(fresh.AllowClipboardShortCuts);
  EXPECT_EQ(fresh.InsertPosition, pInsertBefore);
  EXPECT_EQ(fresh.HomeEndKey, heFirstLastColumn);
}

TEST(InteractionSettings, CopiedMouseActionsKeepThreeOfTheTarget) {
  SettingsGrid from, to;
  from.grid.MouseActions.DisjunctRowSelect = true;
  from.grid.MouseActions.SizeFixedRow = true;
  from.grid.MouseActions.HotmailRowSelect = true;
  from.grid.MouseActions.EditOnDblClickOnly = true;
  from.grid.MouseActions.FixedColsEdit = fceDblClick;
  to.grid.MouseActions.Assign(from.grid.MouseActions);
  EXPECT_FALSE(to.grid.MouseActions.SizeFixedRow);
  EXPECT_FALSE(to.grid.MouseActions.HotmailRowSelect);
  EXPECT_FALSE(to.grid.MouseActions.EditOnDblClickOnly);
  // What was copied acts: clicks mark rows one by one, and a fixed column opens its editor.
  QTest::mouseClick(to.grid.viewport(), Qt::LeftButton, {}, to.grid.UnclippedCellRect(2, 2).center());
  QTest::mouseClick(to.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, to.grid.UnclippedCellRect(2, 5).center());
  EXPECT_EQ(to.grid.SelectedRows(), (std::vector<int>{2, 5}));
  QTest::mouseDClick(to.grid.viewport(), Qt::LeftButton, {}, to.grid.UnclippedCellRect(0, 3).center());
  ASSERT_NE(to.grid.FixedCellEditor(), nullptr);
  EXPECT_TRUE(to.grid.FixedCellEditor()->isVisible());
  // Switching double-click-only editing off does not give goEditing back.
  to.grid.SetGridOptions(to.grid.GridOptions() | grid::goEditing);
  to.grid.SetEditOnDblClickOnly(true);
  to.grid.SetEditOnDblClickOnly(false);
  EXPECT_FALSE(to.grid.GridOptions() & grid::goEditing);
}

TEST(InteractionSettings, DropTargetTakesWhatTheSettingsAccept) {
  struct Case {
    const char* what;
    bool target, files, urls;
    QString url;
    bool accepted;
  } cases[] = {
      {"no drop target", false, true, true, "file:///tmp/list.csv", false},
      {"files accepted", true, true, true, "file:///tmp/list.csv", true},
      {"files refused", true, false, true, "file:///tmp/list.csv", false},
      {"links accepted", true, true, true, "https://example.org/a", true},
      {"links refused", true, true, false, "https://example.org/a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsGrid s;
    s.grid.SetOleDropTarget(c.target);
    EXPECT_EQ(s.grid.DragDropSettings.OleDropTarget, c.target);
    s.grid.DragDropSettings.OleAcceptFiles = c.files;
    s.grid.DragDropSettings.OleAcceptURLs = c.urls;
    QMimeData mime;
    mime.setUrls({QUrl(c.url)});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.grid.viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
  }
}

TEST(InteractionSettings, DropTargetSetterRegistersACopyDoesNot) {
  SettingsGrid a, b;
  a.grid.DragDropSettings.SetOleDropTarget(true);
  EXPECT_TRUE(a.grid.viewport()->acceptDrops());
  a.grid.DragDropSettings.OleEntireRows = true;
  b.grid.DragDropSettings.Assign(a.grid.DragDropSettings);
  EXPECT_TRUE(b.grid.DragDropSettings.OleDropTarget);
  EXPECT_TRUE(b.grid.DragDropSettings.OleEntireRows);
  EXPECT_FALSE(b.grid.viewport()->acceptDrops());
  // Each grid's settings register its own view only.
  b.grid.DragDropSettings.SetOleDropTarget(false);
  EXPECT_TRUE(a.grid.viewport()->acceptDrops());
  a.grid.DragDropSettings.SetOleDropTarget(false);
  EXPECT_FALSE(a.grid.viewport()->acceptDrops());
  // Rich text is offered to drop targets only while OleDropRTF is on.
  a.grid.DragDropSettings.SetOleDropRTF(true);
  EXPECT_TRUE(OleDropRTFEnabled());
  a.grid.DragDropSettings.SetOleDropRTF(false);
  EXPECT_FALSE(OleDropRTFEnabled());
}
