/*
 * Drives the grid's drag and drop with simulated input and checks cell contents, row counts,
 * events and the reported drop action. The DragDrop tests work on whole grids: where a drag is
 * meant to run, its end is queued first and the press and move follow, because the drag runs its
 * own event loop before the starting call returns. The DragDropCore tests go beneath the grid and
 * use logging subclasses of the generic drop target and drop source to pin down which
 * notifications arrive. Some tests skip the mouse and send drag events or call DropData directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "platform/ui/ScriptedResponder.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/io/PsgDD.h"
#include "support/Script.h"

using namespace stringgrid;

namespace {

void ShowAt(QWidget& w, int x) {
  // With a width of 420, a window at x = 0 ends well before one at x = 500, so source and target
  // never cover each other. Waiting for exposure matters because the mouse steps that follow need
  // a window that is really on screen.
  w.resize(420, 300);
  w.move(x, 0);
  w.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// The result is used as a position in the grid's viewport, so mouse events must go to viewport()
// and not to the grid widget itself.
QPoint CellCentre(TProStringGrid& g, int col, int row) { return g.CellRect(col, row).center(); }

// Moves the pointer (button held) over `target` to `at` and releases it there, once the drag
// loop runs.
void FinishDragOver(QWidget* target, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
  // The zero timer fires only when an event loop next runs, which is the one inside the drag, so
  // this must be called before the drag starts. The captures are copies because this function has
  // returned by then; the target widget itself must still be alive.
  QTimer::singleShot(0, [=] {
    QTest::mouseMove(target, at + QPoint(-2, 0));
    QTest::mouseMove(target, at);
    QTest::mouseRelease(target, Qt::LeftButton, keys, at);
  });
}

// Presses on a cell of `source` and moves far enough to start a drag.
void StartDragFrom(TProStringGrid& source, int col, int row) {
  // The offset adds up to 12 + 3 = 15 pixels, more than Qt's default start distance of 10. No
  // release is sent here: the queued one ends the gesture, and callers check the outcome as soon
  // as this returns.
  const QPoint p = CellCentre(source, col, row);
  QTest::mousePress(source.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseMove(source.viewport(), p + QPoint(12, 3));
}

}  // namespace

TEST(DragDrop, SelectionMovesToAnotherGridWithTheMouse) {
  TProStringGrid a, b;
  a.DragDropSettings.OleDropSource = true;
  b.SetOleDropTarget(true);
  b.SetGridOptions(b.GridOptions() | grid::goEditing);
  a.WriteCellText(1, 1, "x");
  a.WriteCellText(2, 1, "y");
  a.WriteCellText(1, 2, "z");
  ShowAt(a, 0);
  ShowAt(b, 500);
  a.FocusCell(1, 1);
  // QRect counts cells as column, row, width and height, so this covers columns 1 to 2 and rows 1
  // to 2. Cell (2,2) is left unwritten.
  a.SetSelection(QRect(1, 1, 2, 2));
  int stops = 0;
  // Starts as IgnoreAction so that the later check for MoveAction can pass only if the stop event
  // delivered it.
  Qt::DropAction stopEffect = Qt::IgnoreAction;
  a.OnOleDragStop = [&](TProStringGrid*, Qt::DropAction e) {
    ++stops;
    stopEffect = e;
  };
  QRect dropped;
  b.OnOleDropped = [&](TProStringGrid*, const QRect& r) { dropped = r; };
  // The block keeps its shape with its top left cell at the drop point: (1,1) lands on (2,3),
  // (2,1) on (3,3) and (1,2) on (2,4).
  FinishDragOver(b.viewport(), CellCentre(b, 2, 3));
  StartDragFrom(a, 1, 1);
  EXPECT_EQ(b.ReadCellText(2, 3), "x");
  EXPECT_EQ(b.ReadCellText(3, 3), "y");
  EXPECT_EQ(b.ReadCellText(2, 4), "z");
  EXPECT_EQ(dropped, QRect(2, 3, 2, 2));
  EXPECT_EQ(b.Selection(), QRect(2, 3, 2, 2));
  // A move empties the source cells.
  EXPECT_EQ(a.ReadCellText(1, 1), "");
  EXPECT_EQ(a.ReadCellText(2, 1), "");
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(stopEffect, Qt::MoveAction);
  // The assertion guards the dereference on the next line. The indicator object outlives the drag
  // and is merely hidden.
  ASSERT_TRUE(b.DropIndicator());
  EXPECT_FALSE(b.DropIndicator()->isVisible());
}

TEST(DragDrop, CtrlCopiesAndOptionsShapeTheDrop) {
  // One row per variation: the key held at release, three switches, then what the source cell, the
  // target's row count and the target cell must hold. The grids keep their default size, so 10
  // rows means nothing was inserted and 11 means one row was.
  struct Case {
    Qt::KeyboardModifiers keys;
    bool copyAlways, insertRows, refuse;
    QString sourceAfter;
    int targetRows;
    QString targetCell;
  };
  const Case cases[] = {
      {Qt::ControlModifier, false, false, false, "x", 10, "x"},  // Ctrl: a copy
      {Qt::NoModifier, true, false, false, "x", 10, "x"},        // OleCopyAlways keeps the source
      {Qt::NoModifier, false, true, false, "", 11, "x"},         // OleInsertRows makes room
      {Qt::NoModifier, false, false, true, "x", 10, "old"},      // OnOleDrop refuses: nothing moves
  };
  for (const Case& c : cases) {
    TProStringGrid a, b;
    a.DragDropSettings.OleDropSource = true;
    a.DragDropSettings.OleCopyAlways = c.copyAlways;
    b.SetOleDropTarget(true);
    b.DragDropSettings.OleInsertRows = c.insertRows;
    b.Navigation.AllowClipboardAlways = true;  // takes drops without editing on
    // The handler refuses through its reference argument, and it is installed for the refusing
    // case alone, so the other cases also cover a grid with no handler.
    if (c.refuse) b.OnOleDrop = [](TProStringGrid*, int, int, const QString&, bool& allow) { allow = false; };
    a.WriteCellText(1, 1, "x");
    b.WriteCellText(1, 2, "old");
    ShowAt(a, 0);
    ShowAt(b, 500);
    a.FocusCell(1, 1);
    FinishDragOver(b.viewport(), CellCentre(b, 1, 2), c.keys);
    StartDragFrom(a, 1, 1);
    // Subtracting the array start from the element's address gives the case index, which a failure
    // then prints. This works because the loop variable is a reference into the array and not a
    // copy.
    EXPECT_EQ(a.ReadCellText(1, 1), c.sourceAfter) << &c - cases;
    EXPECT_EQ(b.RowCount(), c.targetRows) << &c - cases;
    EXPECT_EQ(b.ReadCellText(1, 2), c.targetCell) << &c - cases;
    // The new row goes in at the drop row, so the former content of row 2 is pushed down to row 3
    // instead of being overwritten.
    if (c.insertRows) {
      EXPECT_EQ(b.ReadCellText(1, 3), "old");
    }
  }
}

TEST(DragDrop, FixedRowsAndClosedTargetsRefuse) {
  TProStringGrid a, b;
  a.DragDropSettings.OleDropSource = true;
  b.SetOleDropTarget(true);
  b.SetGridOptions(b.GridOptions() | grid::goEditing);
  a.WriteCellText(1, 1, "x");
  ShowAt(a, 0);
  ShowAt(b, 500);
  int overAsked = 0;
  // The handler only counts and leaves its flag alone, so the refusal over the header comes from
  // the grid. The count must still be above zero: the event is raised there too.
  b.OnOleDragOver = [&](TProStringGrid*, int, int, bool&) { ++overAsked; };
  a.FocusCell(1, 1);
  FinishDragOver(b.viewport(), CellCentre(b, 2, 0));  // the header row
  StartDragFrom(a, 1, 1);
  EXPECT_EQ(b.ReadCellText(2, 0), "");
  EXPECT_EQ(a.ReadCellText(1, 1), "x");
  EXPECT_GT(overAsked, 0);

  // Neither a target that accepts nothing a text drag offers, nor one switched off, takes it.
  for (int closed = 0; closed < 2; ++closed) {
    if (closed == 0) b.DragDropSettings.OleAcceptText = false;
    else {
      // Text is accepted again in the second pass, so the switched-off target is the only thing
      // left that can refuse the drop.
      b.DragDropSettings.OleAcceptText = true;
      b.DragDropSettings.OleDropTarget = false;
    }
    FinishDragOver(b.viewport(), CellCentre(b, 2, 2));
    StartDragFrom(a, 1, 1);
    EXPECT_EQ(b.ReadCellText(2, 2), "") << closed;
    EXPECT_EQ(a.ReadCellText(1, 1), "x") << closed;
  }
}

TEST(DragDrop, RowsMoveWithinOneGrid) {
  TProStringGrid g;
  g.DragDropSettings.OleDropSource = true;
  g.SetOleDropTarget(true);
  g.DragDropSettings.OleRemoveRows = true;
  // Inserting and removing rows together turn the drop into a reordering: the row is inserted at
  // the target and its old place is closed up, rather than cells being overwritten and emptied.
  g.DragDropSettings.OleInsertRows = true;
  g.DragDropSettings.OleEntireRows = true;
  g.Navigation.AllowClipboardAlways = true;
  g.SetGridOptions(g.GridOptions() | grid::goRowSelect);
  g.SetColCount(3);
  g.SetRowCount(6);
  // Numbering the rows 1 to 5 lets the final order be read straight from column 1.
  for (int r = 1; r < 6; ++r) g.WriteCellText(1, r, QString::number(r));
  ShowAt(g, 0);
  g.FocusCell(1, 1);
  g.SetSelection(QRect(1, 1, 2, 1));
  FinishDragOver(g.viewport(), CellCentre(g, 1, 4));
  StartDragFrom(g, 1, 1);
  // Dropping row 1 on row 4 inserts it before that row, giving 1, 2, 3, 1, 4, 5; removing the
  // original leaves 2, 3, 1, 4, 5. The loop runs to the current RowCount, so a leftover or lost
  // row would change the list as well.
  QStringList order;
  for (int r = 1; r < g.RowCount(); ++r) order << g.ReadCellText(1, r);
  EXPECT_EQ(order, QStringList({"2", "3", "1", "4", "5"}));
}

TEST(DragDrop, ColumnDragFromTheHeader) {
  TProStringGrid g;
  g.DragDropSettings.OleDropSource = true;
  g.SetOleDropTarget(true);
  g.DragDropSettings.OleColumnDragDrop = true;
  ShowAt(g, 0);
  // Neither value is a valid column, so a missing event cannot pass for a result.
  int from = -1, to = -1;
  g.OnOleDropCol = [&](TProStringGrid*, int, int col, int dropCol) {
    // The third handler argument is the column dropped on and the fourth is the column that was
    // dragged. Only this report is checked, not the order of the columns afterwards.
    to = col;
    from = dropCol;
  };
  FinishDragOver(g.viewport(), CellCentre(g, 3, 0));
  StartDragFrom(g, 1, 0);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
}

TEST(DragDrop, FileDroppedFromOutsideLoads) {
  test_support::Script responder;
  QTemporaryDir dir;
  // The upper-case extension checks that file types are recognised regardless of case.
  const QString csv = dir.filePath("books.CSV"), other = dir.filePath("notes.txt"), broken = dir.filePath("gone.csv");
  for (const QString& name : {csv, other}) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two lines of two fields separated by semicolons must become a grid of 2 columns and 2 rows.
    // Loading fills from cell (0,0), so cell (1,1) holds the second field of the second line. The
    // file is closed when f goes out of scope at the end of each pass.
    f.write("书名;作者\n红楼梦;曹雪芹\n");
  }
  TProStringGrid g;
  g.SetOleDropTarget(true);
  ShowAt(g, 500);
  QString askedFile;
  g.OnOleDropFile = [&](TProStringGrid*, int, int, const QString& name, bool&) { askedFile = name; };
  // Another program's drag arrives as the desktop's drag events over the grid.
  auto dropFiles = [&](const QStringList& files) {
    // The events hold only a pointer to this object. That is enough because sendEvent returns
    // after the grid has handled the event, while the object is still alive.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    const QPointF at = CellCentre(g, 1, 1);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(g.viewport(), &enter);
    // A refused enter ends the sequence, just as no drop follows one on a real desktop.
    // IgnoreAction therefore stands for a refusal at whichever of the three stages it came.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    // Accepted beforehand, so a grid that leaves the event untouched still counts as willing, and
    // only an explicit refusal stops the drop here.
    move.accept();
    QApplication::sendEvent(g.viewport(), &move);
    if (!move.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(g.viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  };
  EXPECT_EQ(dropFiles({csv}), Qt::CopyAction);
  EXPECT_EQ(askedFile, csv);
  EXPECT_EQ(g.ColCount(), 2);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.ReadCellText(1, 1), "曹雪芹");

  // A load would overwrite this cell with the file's first field, so finding the marker afterwards
  // shows that nothing was loaded.
  g.WriteCellText(0, 0, "keep");
  EXPECT_EQ(dropFiles({other}), Qt::IgnoreAction);  // only delimited files and workbooks load
  EXPECT_EQ(dropFiles({csv, other}), Qt::IgnoreAction);  // two files at once: nothing
  EXPECT_EQ(g.ReadCellText(0, 0), "keep");

  QFile::remove(other);
  // The expected message is registered before the drop because it is raised while the drop is
  // being handled.
  responder.Expect(platform::ui::RequestKind::Message, "无法读取拖入的文件", {});
  // After the rename and the removal neither name exists. The dropped path still has an accepted
  // extension, so the failure comes from reading the file and not from its type, and the grid must
  // keep its contents.
  QFile::rename(csv, broken);
  QFile::remove(broken);
  EXPECT_EQ(dropFiles({broken}), Qt::IgnoreAction);
  EXPECT_EQ(g.ReadCellText(0, 0), "keep");
}

TEST(DragDrop, ATargetThatTakesNothingLeavesTheSourceWhole) {
  // A target without editing, or whose cells are read-only, takes no cell: the move is refused.
  for (bool editing : {false, true}) {
    TProStringGrid a, b;
    a.DragDropSettings.OleDropSource = true;
    b.SetOleDropTarget(true);
    if (editing) {
      // Editing is on in the second pass, so the read-only cell is the only reason left to refuse.
      // The source must not be emptied in either pass, since its text would then exist nowhere.
      b.SetGridOptions(b.GridOptions() | grid::goEditing);
      b.SetCellReadOnly(2, 2, true);
    }
    a.WriteCellText(1, 1, "keep");
    ShowAt(a, 0);
    ShowAt(b, 500);
    a.FocusCell(1, 1);
    FinishDragOver(b.viewport(), CellCentre(b, 2, 2));
    StartDragFrom(a, 1, 1);
    EXPECT_EQ(a.ReadCellText(1, 1), "keep") << editing;
    EXPECT_EQ(b.ReadCellText(2, 2), "") << editing;
  }
}

TEST(DragDrop, LinksAndRichTextLandInTheCell) {
  TProStringGrid g;
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  ShowAt(g, 0);
  QString url;
  g.OnOleDropURL = [&](TProStringGrid*, int, int, const QString& u, bool&) { url = u; };
  QMimeData link;
  // The data offers the same address both as a link and as text. The link event fires and the cell
  // receives the address.
  link.setUrls({QUrl("http://example.org/book")});
  link.setText("http://example.org/book");
  ASSERT_TRUE(g.DropData(&link, CellCentre(g, 2, 2), false));
  EXPECT_EQ(url, "http://example.org/book");
  EXPECT_EQ(g.ReadCellText(2, 2), "http://example.org/book");

  // Rich text is taken whole only while the rich-text switch is on.
  const QString rtf = "{\\rtf1 \\b bold\\b0}";
  QMimeData rich;
  rich.setData("text/rtf", rtf.toUtf8());
  rich.setText("bold");
  ASSERT_TRUE(g.DropData(&rich, CellCentre(g, 1, 3), false));
  // With the switch off, the plain text offered next to the rich text is used.
  EXPECT_EQ(g.ReadCellText(1, 3), "bold");
  g.DragDropSettings.OleDropRTF = true;
  ASSERT_TRUE(g.DropData(&rich, CellCentre(g, 1, 4), false));
  // With the switch on, the cell stores the raw markup, control words included, and not the
  // formatted result.
  EXPECT_EQ(g.ReadCellText(1, 4), rtf);
}

TEST(DragDrop, TheDragEventShapesOrStopsTheDrag) {
  for (const bool refuse : {false, true}) {
    TProStringGrid a, b;
    a.DragDropSettings.OleDropSource = true;
    b.SetOleDropTarget(true);
    b.SetGridOptions(b.GridOptions() | grid::goEditing);
    a.WriteCellText(2, 1, "x");
    ShowAt(a, 0);
    ShowAt(b, 500);
    a.FocusCell(2, 1);
    QStringList seen;
    a.OnOleDrag = [&](TProStringGrid*, int row, int col, QString& data, bool& allow) {
      // The event passes row before column, but the log writes column first to match the cell
      // coordinates used elsewhere, so cell (2,1) reads as "2,1".
      seen << QStringLiteral("drag %1,%2 %3").arg(col).arg(row).arg(data);
      // The text is passed by reference, so the replacement is what the target receives. The
      // source cell itself is not rewritten: it still reads "x" when the drag is refused.
      data = "改过";
      allow = !refuse;
    };
    a.OnOleDragStart = [&](TProStringGrid*, int row, int col) { seen << QStringLiteral("start %1,%2").arg(col).arg(row); };
    // Nothing is queued for the refused pass, since no drag loop would run there and the timer
    // would fire in some later event loop. That pass releases the button itself after the move.
    if (!refuse) FinishDragOver(b.viewport(), CellCentre(b, 1, 3));
    StartDragFrom(a, 2, 1);
    if (refuse) QTest::mouseRelease(a.viewport(), Qt::LeftButton, {}, CellCentre(a, 2, 1));
    // The asking event comes before the start event, and a refusal suppresses the latter
    // altogether.
    const QStringList expected = refuse ? QStringList{"drag 2,1 x"} : QStringList{"drag 2,1 x", "start 2,1"};
    EXPECT_EQ(seen, expected) << refuse;
    EXPECT_EQ(b.ReadCellText(1, 3), refuse ? "" : "改过");
    EXPECT_EQ(a.ReadCellText(2, 1), refuse ? "x" : "");
  }
}

namespace {

// A drop target that logs every notification of the generic layer.
class DragDropLogTarget : public TPSGDropTarget {
 public:
  QStringList log;
  // The answers to give: take is returned by the drop hooks, and allowOver can veto the drag while
  // it is over the target.
  bool take = true, allowOver = true;

 protected:
  // The five drop hooks log their payload and pass on the answer from Took, by which the base
  // class learns whether the data was used.
  bool TextDropped(QPoint&, const QString& t) override { return Took("text " + t); }
  bool ColumnDropped(QPoint&, int c) override { return Took(QStringLiteral("column %1").arg(c)); }
  bool RichTextDropped(QPoint&, const QString& r) override { return Took("rich " + r); }
  bool FilesDropped(QPoint&, const QStringList& f) override { return Took("files " + f.join(',')); }
  bool UrlDropped(QPoint&, const QString& u) override { return Took("url " + u); }
  void DraggedOver(QPoint&, bool& allow, int formats) override {
    log << QStringLiteral("over %1").arg(formats);
    // Combined with the incoming value, so this class can withdraw permission but never grant what
    // the base has already refused.
    allow = allow && allowOver;
  }
  void DragEntered() override { log << "enter"; }
  void DragLeft() override { log << "left"; }

 private:
  bool Took(const QString& what) {
    log << what;
    return take;
  }
};

// A drag source that logs the loop's notifications.
class DragDropLogSource : public TPSGDropSource {
 public:
  QStringList log;

 protected:
  void DragStopped() override { log << "stopped"; }
  // An effect equal to the last log entry is skipped, since the loop may report it again and again
  // as the pointer moves. The number logged is the Qt::DropAction value.
  void EffectChanged(Qt::DropAction e) override {
    if (log.isEmpty() || log.back() != QStringLiteral("effect %1").arg(int(e))) log << QStringLiteral("effect %1").arg(int(e));
  }
  void DragContinuing() override {
    if (log.isEmpty() || log.back() != "continuing") log << "continuing";
  }
};

// Another program's window that takes any drop and keeps its text.
class DragDropBox : public QWidget {
 public:
  DragDropBox() { setAcceptDrops(true); }
  QString got;
  int column = -1;

 protected:
  // Takes a move whenever the source allows one.
  void dragEnterEvent(QDragEnterEvent* e) override { Take(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { Take(e); }
  // Enter, move and drop events all derive from QDropEvent, so one function answers all three. The
  // action is chosen from what the source allows: a copy-only source gets CopyAction, any that
  // permits moving gets MoveAction.
  static void Take(QDropEvent* e) {
    e->setDropAction((e->possibleActions() & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
    e->accept();
  }
  void dropEvent(QDropEvent* e) override {
    // Reads the data back through the same format reader the grid layer provides, so text and a
    // dragged column number are both checked from the receiving end.
    const TEnumFormats f(e->mimeData());
    got = f.Text();
    column = f.GridColumn();
    Take(e);
  }
};

}  // namespace

TEST(DragDropCore, TheTargetSortsWhatIsOfferedAndAsksBeforeTaking) {
  QTemporaryDir dir;
  const QString file = dir.filePath("a.csv");
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(file)});
  QMimeData link;
  link.setUrls({QUrl("http://example.org/x")});
  link.setText("http://example.org/x");
  SetOleDropRTF(false);
  // The arguments are the text, a column number and the rich text; -1 stands for no column, as the
  // format value 1 in the table shows.
  TSourceDataObject plain("a\tb", -1, "{\\rtf1 a}");
  EXPECT_FALSE(plain.hasFormat(RichTextFormat()));  // rich text only while the switch is on
  TSourceDataObject column(QString(), 3, QString());
  struct Case {
    const char* what;
    const QMimeData* data;
    bool acceptText, acceptColumns, take, allowOver;
    Qt::KeyboardModifiers keys;
    Qt::DropAction entered, dropped;
    QStringList log;
  };
  // The number after "over" is a sum of format bits: 1 for text, 2 for files, 4 for a column and
  // 16 for a link. The link also carries text, hence 16 + 1 = 17, and on the drop both hooks run,
  // text first. When a format is not accepted the over notification still arrives, but no drop
  // hook is called.
  const Case cases[] = {
      {"text moves", &plain, true, false, true, true, Qt::NoModifier, Qt::MoveAction, Qt::MoveAction,
       {"enter", "over 1", "text a\tb"}},
      {"ctrl copies", &plain, true, false, true, true, Qt::ControlModifier, Qt::CopyAction, Qt::CopyAction,
       {"enter", "over 1", "text a\tb"}},
      {"text not accepted", &plain, false, false, true, true, Qt::NoModifier, Qt::IgnoreAction, Qt::IgnoreAction,
       {"enter", "over 1"}},
      {"taken nothing", &plain, true, false, false, true, Qt::NoModifier, Qt::MoveAction, Qt::IgnoreAction,
       {"enter", "over 1", "text a\tb"}},
      {"column", &column, true, true, true, true, Qt::NoModifier, Qt::MoveAction, Qt::MoveAction,
       {"enter", "over 4", "column 3"}},
      {"column not accepted", &column, true, false, true, true, Qt::NoModifier, Qt::IgnoreAction, Qt::IgnoreAction,
       {"enter", "over 4"}},
      {"file", &files, true, false, true, true, Qt::NoModifier, Qt::MoveAction, Qt::MoveAction,
       {"enter", "over 2", "files " + file}},
      {"link", &link, true, false, true, true, Qt::NoModifier, Qt::MoveAction, Qt::MoveAction,
       {"enter", "over 17", "text http://example.org/x", "url http://example.org/x"}},
  };
  for (const Case& c : cases) {
    DragDropLogTarget t;
    t.AcceptText = c.acceptText;
    t.AcceptColumns = c.acceptColumns;
    t.take = c.take;
    t.allowOver = c.allowOver;
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    // DragOver is not given the data, so it depends on what DragEnter found; the enter call has to
    // come first. Both must return the same action, while Drop may still end in IgnoreAction when
    // the hook takes nothing.
    EXPECT_EQ(t.DragEnter(c.data, c.keys, possible), c.entered) << c.what;
    QPoint at(5, 5);
    EXPECT_EQ(t.DragOver(at, c.keys, possible), c.entered) << c.what;
    EXPECT_EQ(t.Drop(c.data, at, c.keys, possible), c.dropped) << c.what;
    EXPECT_EQ(t.log, c.log) << c.what;
  }
  // A refusal while dragging over, and leaving, are told to the target.
  DragDropLogTarget t;
  t.allowOver = false;
  t.DragEnter(&plain, {}, Qt::MoveAction);
  QPoint at(1, 1);
  EXPECT_EQ(t.DragOver(at, {}, Qt::MoveAction), Qt::IgnoreAction);
  t.DragLeave();
  EXPECT_EQ(t.log, QStringList({"enter", "over 1", "left"}));

  // With the switch on, rich text is offered and taken before the plain text.
  SetOleDropRTF(true);
  // Built after the switch was turned on, with the same kind of content as the earlier object that
  // offered text alone.
  TSourceDataObject rich("a", -1, "{\\rtf1 a}");
  EXPECT_EQ(TEnumFormats(&rich).Formats(), dfText | dfRichText);
  DragDropLogTarget r;
  r.DragEnter(&rich, {}, Qt::CopyAction);
  EXPECT_EQ(r.Drop(&rich, at, {}, Qt::CopyAction), Qt::CopyAction);
  // The plain text hook is not called once the rich text has been taken. There is no "over" entry
  // because this sequence goes straight from enter to drop.
  EXPECT_EQ(r.log, QStringList({"enter", "rich {\\rtf1 a}"}));
  // The switch is a free function's state and not part of any object here, so it is turned off
  // again to keep it from affecting later tests.
  SetOleDropRTF(false);
}

TEST(DragDropCore, TheSourceRunsTheDragLoopWithTheMouse) {
  QWidget from;
  DragDropBox box;
  ShowAt(from, 0);
  ShowAt(box, 500);
  auto dropOnBox = [&](bool escape) {
    // The escape flag is copied because the timer fires after this helper has returned; the box
    // can be held by reference since it lives until the test ends.
    QTimer::singleShot(0, [&box, escape] {
      QTest::mouseMove(&box, QPoint(30, 30));
      QTest::mouseMove(&box, QPoint(40, 32));
      if (escape) QTest::keyClick(&box, Qt::Key_Escape);
      else QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(40, 32));
    });
  };
  DragDropLogSource text;
  dropOnBox(false);
  // The call blocks until the queued release and returns the action the box settled on: a move,
  // since both actions are offered.
  EXPECT_EQ(text.DragText(&from, "红楼梦", QString(), Qt::CopyAction | Qt::MoveAction), Qt::MoveAction);
  EXPECT_FALSE(text.Cancelled());
  EXPECT_EQ(box.got, "红楼梦");
  // Qt::MoveAction has the value 2. The log is searched rather than compared as a whole, because
  // the number of loop notifications depends on the events that arrive.
  EXPECT_TRUE(text.log.contains("effect 2"));
  EXPECT_TRUE(text.log.contains("continuing"));
  EXPECT_TRUE(text.log.contains("stopped"));

  DragDropLogSource col;
  dropOnBox(false);
  // Only copying is offered this time, so the box falls back to CopyAction.
  EXPECT_EQ(col.DragColumn(&from, 4, Qt::CopyAction), Qt::CopyAction);
  EXPECT_EQ(box.column, 4);

  // Escape ends the loop without a drop.
  DragDropLogSource cancelled;
  // Cleared so that the empty text checked below cannot be confused with the result of an earlier
  // drop.
  box.got.clear();
  dropOnBox(true);
  EXPECT_EQ(cancelled.DragText(&from, "x", QString(), Qt::MoveAction), Qt::IgnoreAction);
  EXPECT_TRUE(cancelled.Cancelled());
  EXPECT_EQ(box.got, "");
  // The stop notification belongs to a completed drop; a cancelled drag is recognised through
  // Cancelled() and the ignored action.
  EXPECT_FALSE(cancelled.log.contains("stopped"));
}

TEST(DragDrop, ShownCellsFollowThePointerAndOneRowGridsTakeDropsBelowTheirHeader) {
  TProStringGrid a, b;
  a.DragDropSettings.OleDropSource = true;
  a.DragDropSettings.ShowCells = true;
  b.SetOleDropTarget(true);
  b.SetGridOptions(b.GridOptions() | grid::goEditing);
  // With a single row that is always fixed, the target has a header and nothing below it, so no
  // data row exists to drop on.
  b.SetRowCount(1);
  b.SetFixedRowAlways(true);
  ASSERT_TRUE(b.FixedRowAlways());
  b.DragDropSettings.OleInsertRows = true;
  a.WriteCellText(1, 1, "跟随");
  ShowAt(a, 0);
  ShowAt(b, 500);
  a.FocusCell(1, 1);
  QPoint pictureAt, expectedAt;
  bool pictureShown = false;
  const QPoint header = CellCentre(b, 1, 0);
  // The shared helper is not used here because the picture has to be examined between the last
  // move and the release, while the drag is still running.
  QTimer::singleShot(0, [&] {
    QTest::mouseMove(b.viewport(), header + QPoint(-2, 0));
    QTest::mouseMove(b.viewport(), header);
    // The picture is expected 4 pixels right of and below the pointer, in screen coordinates, as
    // it is a top-level window.
    expectedAt = b.viewport()->mapToGlobal(header) + QPoint(4, 4);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* label = qobject_cast<QLabel*>(w);
      // The picture is found as a visible top-level label with a pixmap, as the grid is not asked
      // for it.
      if (label && label->isVisible() && !label->pixmap().isNull()) {
        pictureShown = true;
        pictureAt = label->pos();
      }
    }
    QTest::mouseRelease(b.viewport(), Qt::LeftButton, {}, header);
  });
  StartDragFrom(a, 1, 1);
  EXPECT_TRUE(pictureShown);
  EXPECT_EQ(pictureAt, expectedAt);
  // The header row of a grid without data rows stands for its first data row.
  EXPECT_EQ(b.ReadCellText(1, 0), "");
  // Row 1 did not exist before the drop; OleInsertRows lets the grid grow to hold the text while
  // the header stays empty.
  EXPECT_EQ(b.ReadCellText(1, 1), "跟随");
}

TEST(DragDrop, ScatteredRowsMoveTogether) {
  TProStringGrid a, b;
  a.DragDropSettings.OleDropSource = true;
  a.MouseActions.DisjunctRowSelect = true;
  b.SetOleDropTarget(true);
  b.SetGridOptions(b.GridOptions() | grid::goEditing);
  for (int r = 1; r <= 3; ++r) a.WriteCellText(1, r, QStringLiteral("r%1").arg(r));
  ShowAt(a, 0);
  ShowAt(b, 500);
  a.FocusCell(1, 1);
  a.SetRowDisjunctSelected(1, true);
  a.SetRowDisjunctSelected(3, true);
  FinishDragOver(b.viewport(), CellCentre(b, 1, 1));
  // The drag starts on row 3, yet the marked rows arrive in grid order and without the gap between
  // them: row 1 lands on row 1 and row 3 on row 2.
  StartDragFrom(a, 1, 3);
  EXPECT_EQ(b.ReadCellText(1, 1), "r1");
  EXPECT_EQ(b.ReadCellText(1, 2), "r3");
  EXPECT_EQ(a.ReadCellText(1, 1), "");
  EXPECT_EQ(a.ReadCellText(1, 2), "r2");  // not marked: stays
  EXPECT_EQ(a.ReadCellText(1, 3), "");
  // A click on a marked row that does not drag marks just that row.
  a.SetRowDisjunctSelected(2, true);
  const QPoint p = CellCentre(a, 1, 1);
  // Press and release happen at the same point, so the gesture stays a plain click.
  QTest::mousePress(a.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(a.viewport(), Qt::LeftButton, {}, p);
  EXPECT_TRUE(a.RowDisjunctSelected(1));
  EXPECT_FALSE(a.RowDisjunctSelected(2));
  EXPECT_FALSE(a.RowDisjunctSelected(3));
}

// Editing wins over dragging: with goEditing a press-and-drag on the selection selects a range
// and starts no drag; without it (editing only through RangeSelectAndEdit) the same gesture drags.
TEST(DragDrop, EditingGridsSelectARangeInsteadOfDragging) {
  struct Case {
    bool editing, rangeSelectAndEdit, drags;
  } cases[] = {{true, false, false}, {false, true, true}, {false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.editing << c.rangeSelectAndEdit);
    TProStringGrid a;
    a.DragDropSettings.OleDropSource = true;
    // Range selection is enabled in all three cases, so whether the gesture selects or drags
    // depends on the editing option alone.
    a.SetGridOptions(a.GridOptions() | grid::goRangeSelect | (c.editing ? grid::TGridOptions{grid::goEditing} : 0u));
    a.MouseActions.RangeSelectAndEdit = c.rangeSelectAndEdit;
    a.WriteCellText(1, 1, "x");
    ShowAt(a, 0);
    a.FocusCell(1, 1);
    int drags = 0;
    a.OnOleDrag = [&](TProStringGrid*, int, int, QString&, bool& allow) {
      ++drags;
      allow = false;  // no drag loop: the start is what is looked at
    };
    const QPoint from = CellCentre(a, 1, 1), to = CellCentre(a, 2, 2);
    QTest::mousePress(a.viewport(), Qt::LeftButton, {}, from);
    // The first step of 6 + 6 = 12 pixels exceeds Qt's default start distance of 10; the second
    // reaches the far cell, so a range selection would span both cells.
    QTest::mouseMove(a.viewport(), from + QPoint(6, 6));
    QTest::mouseMove(a.viewport(), to);
    QTest::mouseRelease(a.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(drags, c.drags ? 1 : 0);
    if (!c.drags) {
      // Pressing in (1,1) and releasing in (2,2) selects two columns by two rows. The check is
      // skipped for the dragging cases, where the gesture is not used for selecting.
      EXPECT_EQ(a.Selection(), QRect(1, 1, 2, 2));
    }
    EXPECT_EQ(a.ReadCellText(1, 1), "x");
  }
}
