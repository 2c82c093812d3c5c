// Picture cells, pictures in cell markup and the grid's hint windows, on a shown grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"

using namespace stringgrid;

namespace {

QImage Solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// QWidget::grab() renders the viewport at the time of the call, so changes made just before it are
// in the picture.
QImage Shot(TProStringGrid& grid) { return grid.viewport()->grab().toImage(); }

// Each channel may differ by up to 19, which lets slightly blended pixels count while the strong
// colours used here stay apart.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 20 && std::abs(a.green() - b.green()) < 20 && std::abs(a.blue() - b.blue()) < 20;
}

// Both ends of the rectangle are included. It is not clipped, so it must lie within the image.
int Count(const QImage& image, const QRect& r, QColor c) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += Near(image.pixelColor(x, y), c);
  return n;
}

// The common setting of most tests here: a shown grid with an image list whose indexes 0, 1 and 2
// are red, green and blue, so a painted colour tells which index was used. Five columns of 90 fit
// into the width of 520.
struct ShownGrid {
  TProStringGrid grid;
  TGridImageList images{8, 8};
  ShownGrid() {
    images.Add(Solid(8, 8, Qt::red));
    images.Add(Solid(8, 8, Qt::green));
    images.Add(Solid(8, 8, Qt::blue));
    grid.GridImages = &images;
    grid.SetColCount(5);
    grid.SetDefaultColWidth(90);
    grid.resize(520, 300);
    grid.show();
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  QRect Cell(int c, int r) { return grid.UnclippedCellRect(c, r); }
};

// Sends the tooltip event straight to the viewport. The hint is handled before the call returns,
// without a wait for the tooltip delay or any real pointer movement.
void Hover(TProStringGrid& grid, const QPoint& pos) {
  QHelpEvent e(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
  QApplication::sendEvent(grid.viewport(), &e);
}

}  // namespace

TEST(PictureCells, ImageKindsPaintWhereTheyArePlaced) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.AddImageIdx(1, 2, 1);
  g.WriteCellText(1, 2, "abc");
  g.WriteCellText(2, 2, "1");
  g.AddDataImage(2, 2, 1);  // value 1 + index 1: the blue image; the number is not drawn
  // Index 0 and then index 2: red first and blue beside it, each 8 wide. The two areas for column
  // 3 in the table overlap slightly but expect different colours.
  g.AddMultiImage(3, 2, true, {0, 2});
  g.AddIcon(4, 2, Solid(10, 10, Qt::magenta), haRight, vaCenter);
  const QImage img = Shot(g);
  struct Case {
    int col;
    QRect area;  // relative to the cell
    QColor colour;
  };
  const Case cases[] = {
      {1, {0, 0, 14, 14}, Qt::green}, {2, {0, 0, 14, 14}, Qt::blue}, {3, {0, 0, 12, 14}, Qt::red},
      {3, {10, 0, 12, 14}, Qt::blue}, {4, {70, 0, 20, 22}, Qt::magenta},
  };
  for (const Case& c : cases) {
    const QRect r = c.area.translated(s.Cell(c.col, 2).topLeft());
    // An image from the list has 64 pixels and the icon 100, so 50 allows for some loss at the
    // edges but not for a missing picture.
    EXPECT_GE(Count(img, r, c.colour), 50) << c.col;
  }
  // The text of the data image is not drawn; the image-list cell's text moves right of it.
  EXPECT_EQ(Count(img, s.Cell(2, 2).adjusted(14, 0, 0, 0), Qt::black), 0);
  EXPECT_GT(Count(img, s.Cell(1, 2).adjusted(12, 0, 0, 0), Qt::black), 0);
  EXPECT_EQ(g.GetCellImages(3, 2), (QList<int>{0, 2}));
  EXPECT_EQ(g.GetCellGraphicValue(1, 2), 1);
  // A cell with several images has no single value and answers -1.
  EXPECT_EQ(g.GetCellGraphicValue(3, 2), -1);
  // Graphic room: beside no text its own width; beside text none unless before or after it.
  EXPECT_EQ(g.GetGraphicExtent(1, 2), QSize(0, 0));
  // Two images of 8 side by side need 16 by 8.
  EXPECT_EQ(g.GetGraphicExtent(3, 2), QSize(16, 8));
  const auto size = g.GetCellGraphicSize(2, 2);
  EXPECT_FALSE(size.textShown);
  EXPECT_EQ(QSize(size.width, size.height), QSize(8, 8));
  // A data image past the list's end draws nothing.
  g.WriteCellText(2, 2, "7");
  // 7 + 1 gives index 8, far past the three images in the list.
  EXPECT_EQ(Count(Shot(g), s.Cell(2, 2), Qt::blue), 0);
  EXPECT_TRUE(g.RemoveCellGraphicOfType(1, 2, ctImageList));
  // The graphic is already gone after the removal by type, so there is nothing left to remove and
  // the answer is false.
  EXPECT_FALSE(g.RemoveCellGraphic(1, 2));
  EXPECT_EQ(Count(Shot(g), s.Cell(1, 2), Qt::green), 0);
}

TEST(PictureCells, BitmapsFilePicturesAndPrintExtent) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  // A yellow square with a blue one of 6 by 6 in the middle. The 36 blue pixels must survive
  // transparency, which is why at least 30 are asked for below.
  QImage bmp = Solid(12, 12, Qt::yellow);
  for (int y = 3; y < 9; ++y)
    for (int x = 3; x < 9; ++x) bmp.setPixelColor(x, y, Qt::blue);
  g.AddBitmap(1, 1, bmp, true);
  g.AddBitmap(2, 1, bmp, false);
  QTemporaryDir dir;
  const QString file = dir.filePath("p.png");
  ASSERT_TRUE(Solid(40, 40, Qt::green).save(file));
  g.AddFilePicture(3, 1, file, 1);  // stretched over the cell
  g.AddFilePicture(4, 1, dir.filePath("missing.png"));
  const QImage img = Shot(g);
  // Transparent: the key colour is the cell's background.
  EXPECT_EQ(Count(img, s.Cell(1, 1), Qt::yellow), 0);
  EXPECT_GE(Count(img, s.Cell(1, 1), Qt::blue), 30);
  EXPECT_GE(Count(img, s.Cell(2, 1), Qt::yellow), 50);
  // The picture of 40 by 40 must cover the full width of the cell; up to six rows are allowed for
  // its edges.
  EXPECT_GE(Count(img, s.Cell(3, 1), Qt::green), s.Cell(3, 1).width() * (s.Cell(3, 1).height() - 6));
  EXPECT_EQ(Count(img, s.Cell(4, 1), Qt::green), 0);
  // The scale of 2 leaves a plain bitmap at its own 12 by 12. The stretched picture instead takes
  // the whole room divided by the scale: 100 / 2 by 50 / 2.
  EXPECT_EQ(g.GetPrintGraphicExtent(1, 1, 2.0, 100, 50), QSize(12, 12));
  EXPECT_EQ(g.GetPrintGraphicExtent(3, 1, 2.0, 100, 50), QSize(50, 25));
}

TEST(PictureCells, MarkupPicturesComeFromListContainerAndFiles) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  TPictureContainer box;
  TPictureItem* item = box.Items()->Add();
  // The markup below asks for "LOGO", so names in the container are matched without regard to
  // case.
  item->Name = "Logo";
  QTemporaryDir dir;
  const QString blue = dir.filePath("b.png");
  ASSERT_TRUE(Solid(12, 12, Qt::blue).save(blue));
  item->Picture().LoadFromFile(blue);
  g.PictureContainer = &box;
  const QString yellow = dir.filePath("y.png");
  ASSERT_TRUE(Solid(12, 12, Qt::yellow).save(yellow));
  g.WriteCellText(1, 1, "<IMG src=\"IDX:1\">x");
  g.WriteCellText(2, 1, "<IMG src=\"LOGO\">");
  g.WriteCellText(3, 1, "<IMG src=\"FILE://" + yellow + "\">");
  g.WriteCellText(4, 1, "<IMG src=\"nothing\">");
  const QImage img = Shot(g);
  EXPECT_GE(Count(img, s.Cell(1, 1), Qt::green), 40);
  EXPECT_GE(Count(img, s.Cell(2, 1), Qt::blue), 100);
  EXPECT_GE(Count(img, s.Cell(3, 1), Qt::yellow), 100);
  // A location is loaded once and kept.
  Shot(g);
  EXPECT_EQ(g.ImageCache().Count(), 1);
  EXPECT_NE(g.ImageCache().FindPicture("FILE://" + yellow), nullptr);
  // Measuring counts the picture's height.
  EXPECT_GE(g.MeasureCellText(2, 1, false).height(), 12);
}

// The box around the dark pixels of a cell.
QRect InkBox(const QImage& image, const QRect& r) {
  // Starts as a null rectangle, and uniting it with the first dark pixel gives just that pixel. A
  // cell with no ink returns it empty, which the callers check before they compare sizes.
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(PictureCells, RotatedTextStandsUpAndPicturesStretchToTheirSize) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  // The row must be tall enough for six letters standing on end; in a low one the turned text
  // would be cut and its height would say nothing.
  g.SetRowHeights(2, 120);
  g.WriteCellText(1, 2, "WWWWWW");
  g.WriteCellText(2, 2, "<R a=\"270\">WWWWWW</R>");
  g.WriteCellText(3, 2, "<R a=\"270\">WW</R>WWWW");
  TPictureContainer box;
  TPictureItem* item = box.Items()->Add();
  item->Name = "dot";
  QTemporaryDir dir;
  const QString file = dir.filePath("d.png");
  ASSERT_TRUE(Solid(4, 4, Qt::blue).save(file));
  item->Picture().LoadFromFile(file);
  g.PictureContainer = &box;
  g.WriteCellText(4, 2, "<IMG src=\"dot\" width=\"40\" height=\"30\">");
  const QImage img = Shot(g);
  // The inset of 2 on each side keeps the cell's border lines out of the box.
  const QRect flat = InkBox(img, s.Cell(1, 2).adjusted(2, 2, -2, -2));
  const QRect turned = InkBox(img, s.Cell(2, 2).adjusted(2, 2, -2, -2));
  ASSERT_FALSE(flat.isEmpty());
  ASSERT_FALSE(turned.isEmpty());
  EXPECT_GT(flat.width(), 2 * flat.height());
  EXPECT_GT(turned.height(), 2 * turned.width());
  // Turning the text swaps its sides, so the height of the turned text is the width of the flat
  // one, with 4 pixels allowed for rounding.
  EXPECT_NEAR(turned.height(), flat.width(), 4);
  // The closing tag puts the upright font back for the rest of the text.
  const QRect mixed = InkBox(img, s.Cell(3, 2).adjusted(2, 2, -2, -2));
  // Four of the six letters stay upright, about two thirds of the flat width. Had the rotation
  // gone on past the closing tag, the box would be narrow.
  EXPECT_GT(mixed.width(), flat.width() / 2);
  EXPECT_GT(mixed.height(), flat.height() + 10);
  // The picture of 4 by 4 is drawn at the 40 by 30 its tag asks for, 1200 pixels, of which 10 may
  // be missing.
  EXPECT_GE(Count(img, s.Cell(4, 2), Qt::blue), 40 * 30 - 10);
}

TEST(HintWindow, CellHintsShowMarkupAndFollowTheirCell) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.HintColor = clYellow;
  // Only cell (1, 1) gets a hint text; the handler leaves the other cells' text as it is, which
  // the last check relies on.
  g.OnGridHint = [](TProStringGrid*, int c, int r, QString& hint) {
    if (c == 1 && r == 1) hint = "<b>粗体</b> text";
  };
  Hover(g, s.Cell(1, 1).center());
  THTMLHintWindow* w = g.HintWindow();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(w->Caption(), "<b>粗体</b> text");
  // A hint with markup is 16 wider than its text; the plain one in the next test is 8 wider.
  EXPECT_EQ(w->width(), w->TextWidth() + 16);
  const QImage shot = w->grab().toImage();
  // A pixel near the top right corner is clear of the text and shows the background.
  EXPECT_EQ(shot.pixelColor(shot.width() - 3, 2), QColor(Qt::yellow));
  EXPECT_GT(Count(shot, shot.rect(), Qt::black), 10);
  // Within the cell it stays; the next cell takes it down.
  QTest::mouseMove(g.viewport(), s.Cell(1, 1).center() + QPoint(2, 0));
  EXPECT_TRUE(w->isVisible());
  QTest::mouseMove(g.viewport(), s.Cell(2, 2).center());
  EXPECT_FALSE(w->isVisible());
  // No hint text: nothing shows.
  Hover(g, s.Cell(2, 2).center());
  EXPECT_FALSE(w->isVisible());
}

TEST(HintWindow, WideTextIsOneLineAndTheWindowStaysOnScreen) {
  THTMLHintWindow w(nullptr);
  // The font name is held in one place outside the window and is set through the returned
  // reference. Taking the window's own family makes the sizes comparable with the metrics computed
  // below.
  THTMLHintWindow::HintFontName() = w.font().family();
  // The caption keeps the encoded cell text, while the width must be that of the two characters it
  // stands for. Measuring the encoded form would make the window too wide.
  const QString wide = WideToCellText(QString::fromUtf16(u"\u4e2d\u6587"));
  w.ActivateHint(QRect(10, 10, 0, 0), wide);
  EXPECT_EQ(w.Caption(), wide);
  QFont f = w.font();
  f.setFamily(THTMLHintWindow::HintFontName());
  const QFontMetrics fm(f);
  EXPECT_EQ(w.TextHeight(), fm.height());
  EXPECT_EQ(w.TextWidth(), fm.horizontalAdvance(QString::fromUtf16(u"\u4e2d\u6587")));
  EXPECT_EQ(w.width(), w.TextWidth() + 8);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The rectangle has no size, so it gives just the position and the window takes its size from
  // the text. Placed this close to the corner it must be moved back until its edges are 2 pixels
  // inside the screen.
  w.ActivateHint(QRect(screen.right() - 5, screen.bottom() - 3, 0, 0), "a long hint that does not fit");
  EXPECT_EQ(w.geometry().right(), screen.right() - 2);
  EXPECT_EQ(w.geometry().bottom(), screen.bottom() - 2);
}

TEST(HintWindow, OfficeHintShowsTitleAndPictureWithTheNotes) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.OnGridHint = [](TProStringGrid*, int, int, QString& hint) { hint = "first\nsecond"; };
  QStringList notesSeen;
  g.OnOfficeHint = [&](TProStringGrid*, int c, int r, TProHintInfo* info) {
    // The notes are filled before the handler runs, one for each line of the hint text. What the
    // handler sets here, the title and the picture, is shown with them.
    notesSeen = info->Notes;
    info->Title = QStringLiteral("第%1行").arg(r);
    info->Picture().AssignBitmap(Solid(20, 20, Qt::red));
    (void)c;
  };
  Hover(g, s.Cell(1, 2).center());
  THTMLHintWindow* w = g.HintWindow();
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ(notesSeen, (QStringList{"first", "second"}));
  // The title and notes are drawn from the hint object, so the window's caption stays empty.
  EXPECT_EQ(w->Caption(), "");
  // The height must hold at least the picture's 20 rows and one line for the title.
  EXPECT_GE(w->height(), 20 + QFontMetrics(w->font()).height());
  const QImage shot = w->grab().toImage();
  // The bitmap's own colour is its transparent key: its picture shows none of it.
  EXPECT_EQ(Count(shot, shot.rect(), Qt::red), 0);
  EXPECT_GT(Count(shot, shot.rect(), Qt::black), 10);
  // The grid's own hint object keeps what the handler left; the next hint's notes start afresh.
  EXPECT_EQ(g.OfficeHint.Title, QStringLiteral("第2行"));
  g.OnGridHint = [](TProStringGrid*, int, int, QString& hint) { hint = "only"; };
  Hover(g, s.Cell(1, 3).center());
  // One entry, not three: the notes of the earlier hint must not be carried over.
  EXPECT_EQ(notesSeen, QStringList{"only"});
}

TEST(HintWindow, SizingAndScrollHintsUseIt) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.HintShowSizing = true;
  g.SetGridOptions(g.GridOptions() | grid::goColSizing);
  const QRect c1 = s.Cell(1, 0);
  // One pixel past the right edge of column 1 in the fixed row is the line that the pointer grabs
  // to change the column's width.
  const QPoint border(c1.right() + 1, c1.center().y());
  QTest::mousePress(g.viewport(), Qt::LeftButton, {}, border);
  QTest::mouseMove(g.viewport(), border + QPoint(15, 0));
  EXPECT_TRUE(g.HintWindow()->isVisible());
  // The hint follows the drag while the button is held, and the release takes it down.
  EXPECT_TRUE(g.HintWindow()->Caption().startsWith("cw=<b>"));
  QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, border + QPoint(15, 0));
  EXPECT_FALSE(g.HintWindow()->isVisible());
}

TEST(PictureCells, BalloonTitleIconsOutsideTheFourKindsShowNone) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.Balloon.SetEnable(true);
  QWidget* b = g.BalloonWindow();
  ASSERT_NE(b, nullptr);
  // The labels are collected once and keep their identity while the balloon changes its title. The
  // pointers are not used again after the window is destroyed at the end.
  auto labels = b->findChildren<QLabel*>();
  auto titleShown = [&](const QString& t) {
    for (QLabel* l : labels)
      if (l->text() == t) return true;
    return false;
  };
  EXPECT_TRUE(titleShown("ToolTipText"));
  g.ShowBalloonTitle(7, "标题");
  EXPECT_TRUE(titleShown("标题"));
  int pictures = 0;
  // isHidden() tells whether a label itself was hidden. isVisible() would also be false for every
  // label while the balloon window is not on screen, and the count would then prove nothing.
  for (QLabel* l : labels) pictures += !l->pixmap().isNull() && !l->isHidden();
  EXPECT_EQ(pictures, 0);
  // The same balloon with a known icon shows exactly one picture, so the zero above comes from the
  // number 7 and not from the way of counting.
  g.ShowBalloonTitle(2, "w");
  pictures = 0;
  for (QLabel* l : labels) pictures += !l->pixmap().isNull() && !l->isHidden();
  EXPECT_EQ(pictures, 1);
  g.DestroyBalloonWindow();
  EXPECT_EQ(g.BalloonWindow(), nullptr);
}

// Which kind each control cell is, and where a click counts as a click on the check box.
TEST(PictureCells, ControlCellKindsAndPreciseCheckBoxClicks) {
  TProStringGrid g;
  g.resize(500, 300);
  g.SetDefaultColWidth(100);
  g.SetDefaultRowHeight(26);
  g.AddCheckBox(1, 1, false);
  g.AddRadio(2, 1, true, {"甲", "乙"});
  g.AddButton(3, 1, 60, 20, "按");
  struct Kind {
    int col;
    bool check, toggle, button, radio;
  };
  // A toggle cell is the wider notion: check box, radio group and button are all toggles, and each
  // is also just one of the three kinds. The empty column 4 is none of them.
  for (const Kind& k : {Kind{1, true, true, false, false}, Kind{2, false, true, false, true},
                        Kind{3, false, true, true, false}, Kind{4, false, false, false, false}}) {
    EXPECT_EQ(g.IsCheckBoxCell(k.col, 1), k.check) << k.col;
    EXPECT_EQ(g.IsToggleCell(k.col, 1), k.toggle) << k.col;
    EXPECT_EQ(g.IsButtonCell(k.col, 1), k.button) << k.col;
    EXPECT_EQ(g.IsRadioCell(k.col, 1), k.radio) << k.col;
  }
  // A cell without a check box refuses the state and returns false.
  EXPECT_FALSE(g.SetCheckBoxState(4, 1, true));
  EXPECT_TRUE(g.SetCheckBoxState(1, 1, true));
  bool state = false;
  EXPECT_TRUE(g.GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  g.SetCheckBoxState(1, 1, false);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QRect cell = g.UnclippedCellRect(1, 1);
  // The box starts 2 pixels inside the cell's top left corner; half its size further is the
  // middle.
  const QPoint onBox(cell.left() + 2 + g.ControlLook.CheckSize / 2, cell.top() + 2 + g.ControlLook.CheckSize / 2);
  const QPoint beside(cell.right() - 5, cell.center().y());
  // Without precise clicks the whole cell counts as the box, so the point at its far end toggles
  // too. With them only the box itself does. The geometry question and the real click must agree
  // in both settings.
  for (bool precise : {false, true}) {
    g.MouseActions.PreciseCheckBoxCheck = precise;
    EXPECT_TRUE(g.IsPointInCheckBox(1, 1, onBox.x(), onBox.y()));
    EXPECT_EQ(g.IsPointInCheckBox(1, 1, beside.x(), beside.y()), !precise) << precise;
    // 300 to the right is the same spot in column 4, three columns of 100 further, where there is
    // no check box.
    EXPECT_FALSE(g.IsPointInCheckBox(4, 1, onBox.x() + 300, onBox.y()));
    g.SetCheckBoxState(1, 1, false);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, beside);
    g.GetCheckBoxState(1, 1, state);
    EXPECT_EQ(state, !precise) << precise;
    g.SetCheckBoxState(1, 1, false);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, onBox);
    g.GetCheckBoxState(1, 1, state);
    EXPECT_TRUE(state) << precise;
  }
}

// With precise clicks the box sits where the graphic's alignments put it: a click there toggles,
// a click at the cell's other end does not.
TEST(PictureCells, CheckBoxFollowsItsAlignments) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetDefaultRowHeight(44);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.MouseActions.PreciseCheckBoxCheck = true;
  const int size = g.ControlLook.CheckSize;
  struct Case {
    TCellVAlign v;
    TCellHAlign h;
  };
  int row = 1;
  for (const Case& c : {Case{vaTop, haLeft}, Case{vaCenter, haCenter}, Case{vaBottom, haRight}, Case{vaBottom, haLeft}}) {
    g.AddCheckBox(1, row, false);
    // The alignments are changed on the graphic after it was added, and both painting and clicking
    // must take them from there.
    TCellGraphic* graphic = g.GetCellGraphic(1, row);
    graphic->CellVAlign = c.v;
    graphic->CellHAlign = c.h;
    const QRect r = s.Cell(1, row);
    // The expected place is worked out here on its own: 2 pixels from the edge it is aligned to,
    // or centred in the room left over.
    const int top = c.v == vaTop ? r.top() + 2 : c.v == vaBottom ? r.bottom() - size - 2 : r.top() + (r.height() - size) / 2;
    const int left = c.h == haLeft ? r.left() + 2 : c.h == haRight ? r.right() - size - 2 : r.left() + (r.width() - size) / 2;
    const QPoint box(left + size / 2, top + size / 2);
    // The far corner of the cell, away from the box.
    const QPoint away(c.h == haRight ? r.left() + 4 : r.right() - 4, c.v == vaBottom ? r.top() + 4 : r.bottom() - 4);
    // Starts as true so that the false expected next must really have been read from the box.
    bool on = true;
    // The delay is longer than the double-click interval; otherwise two clicks in a row could
    // arrive as a double click.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, away, QApplication::doubleClickInterval() + 50);
    g.GetCheckBoxState(1, row, on);
    EXPECT_FALSE(on) << row;
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box, QApplication::doubleClickInterval() + 50);
    g.GetCheckBoxState(1, row, on);
    EXPECT_TRUE(on) << row;
    ++row;
  }
}

// A user's toggle asks CanEdit: a refusal leaves boxes and radio groups as they are, unless the
// control look keeps them always active; the program can still set them.
TEST(PictureCells, CanEditGuardsWhatTheUserToggles) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  g.AddCheckBox(1, 1, false);
  g.AddRadio(2, 1, true, {"a", "b"}, 0);
  int asked = 0;
  // Refuses every request, so any change in the first round would come from a toggle that did not
  // heed the answer.
  g.OnCanEditCell = [&](TProStringGrid*, int, int, bool& can) {
    ++asked;
    can = false;
  };
  auto state = [&] {
    bool on = false;
    g.GetCheckBoxState(1, 1, on);
    return on;
  };
  int index = -1;
  for (const bool always : {false, true}) {
    // In the first round the refusal holds and nothing moves; in the second both kinds are kept
    // active and the same keys and clicks go through.
    g.ControlLook.CheckAlwaysActive = g.ControlLook.RadioAlwaysActive = always;
    // Setting the state from the program works even though the handler refuses, which brings the
    // box back to a known start before each attempt.
    g.SetCheckBoxState(1, 1, false);
    g.FocusCell(1, 1);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(state(), always) << always;
    g.SetCheckBoxState(1, 1, false);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, s.Cell(1, 1).topLeft() + QPoint(8, 8),
                      QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(state(), always) << always;
    g.FocusCell(2, 1);
    QTest::keyClick(&g, Qt::Key_Space);
    g.GetRadioIndex(2, 1, index);
    // The space key moves the selection to the next item: from 0 to 1 when always active, and it
    // stays at 0 when refused.
    EXPECT_EQ(index, always ? 1 : 0) << always;
    g.GetCellGraphic(2, 1)->CellIndex = 0;
  }
  // Without this the refusals could pass simply because nothing was ever asked.
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(g.ToggleCheckBox(1, 1, false));  // not from the user: no question
}

// Radio groups: CellBoolean lays the items out in a row, a click picks the item under it; a group
// whose selection follows the text (negative CellIndex) moves on from the text's item, or to the
// first item when the text is none of them.
TEST(PictureCells, RadioLayoutAndSelectionByText) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetDefaultRowHeight(44);
  g.SetColWidths(1, 160);
  g.SetGridOptions(g.GridOptions() | grid::goEditing);
  const QFontMetrics fm(g.font());
  for (const bool inRow : {true, false}) {
    // Adding the group again starts the second round from index 0, although the cell still holds
    // "bb" from the first. The index is therefore what shows that the second click worked.
    g.AddRadio(1, 1, inRow, {"aa", "bb"}, 0);
    EXPECT_EQ(g.GetCellGraphic(1, 1)->CellBoolean, inRow);
    const QRect r = s.Cell(1, 1);
    // An item is as wide as its button, a gap of 2, its text and 8 more. The second item of a row
    // starts after that, and 6 further lies on its button; in a column it starts one text line and
    // 2 pixels lower.
    const int firstWidth = g.ControlLook.RadioSize + 2 + 8 + fm.horizontalAdvance("aa");
    const QPoint second = inRow ? QPoint(r.left() + 2 + firstWidth + 6, r.top() + 6)
                                : QPoint(r.left() + 6, r.top() + 2 + fm.height() + 2 + 3);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, second, QApplication::doubleClickInterval() + 50);
    int index = -1;
    g.GetRadioIndex(1, 1, index);
    EXPECT_EQ(index, 1) << inRow;
    // Picking an item also writes its text into the cell.
    EXPECT_EQ(g.ReadCellText(1, 1), "bb") << inRow;
  }
  g.AddRadio(2, 1, false, {"x", "y", "z"}, -1);
  struct Case {
    QString text, next;
  };
  // "y" moves on to "z", and "z" wraps round to "x". A text that is none of the items starts at
  // the first.
  for (const Case& c : {Case{"y", "z"}, Case{"z", "x"}, Case{"none", "x"}}) {
    g.WriteCellText(2, 1, c.text);
    g.FocusCell(2, 1);
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(g.ReadCellText(2, 1), c.next) << c.text.toStdString();
    // The index must stay negative, or the group would stop following the text after its first
    // move.
    EXPECT_LT(g.GetCellGraphic(2, 1)->CellIndex, 0);
  }
}

TEST(PictureCells, FitPictureSizeByStretchMode) {
  TCellGraphic g;
  g.CellType = ctPicture;
  g.Picture = Solid(40, 20, Qt::red);
  // The margin comes off both sides of the room before fitting: 104 by 44 leaves 100 by 40, which
  // mode 1 fills whatever the picture's shape.
  g.CellIndex = 4;  // margin
  struct Case {
    int mode, availW, availH;
    QSize fitted;
  };
  const std::vector<Case> cases = {
      {0, 104, 44, {40, 20}},  {1, 104, 44, {100, 40}}, {2, 104, 44, {80, 40}}, {2, 34, 44, {30, 15}},
      {3, 104, 44, {40, 20}},  {3, 24, 14, {20, 10}},   {4, 104, 44, {40, 20}}, {4, 34, 14, {20, 10}},
      {7, 24, 14, {40, 20}},
  };
  // Mode 2 keeps the shape and may enlarge: 34 by 44 leaves 30 by 40, the width decides, and 40 by
  // 20 becomes 30 by 15. Modes 3 and 4 shrink in the same way but leave a picture that fits at its
  // own size. Mode 0 and the unknown 7 do not scale at all, even when the room is too small.
  for (const Case& c : cases) {
    // For a picture this field holds the stretch mode and not an angle.
    g.CellAngle = c.mode;
    EXPECT_EQ(g.FitPictureSize(c.availW, c.availH), c.fitted) << c.mode << " " << c.availW << "x" << c.availH;
  }
}

// Per-graphic colours and transparency as painted: the comment marker in CellAngle's colour, a
// transparent bitmap's key colour showing the cell, the progress bar's border colour.
TEST(PictureCells, MarkerTransparencyAndProgressBorderColours) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  g.SetDefaultRowHeight(30);
  g.AddComment(1, 1, "note");
  g.GetCellGraphic(1, 1)->CellAngle = 0x00FF00;
  QImage bitmap = Solid(12, 12, Qt::magenta);
  // One blue pixel in the magenta square survives transparency and proves that the bitmap was
  // drawn at all, when no magenta is left to show it.
  bitmap.setPixelColor(6, 6, Qt::blue);
  g.SetCellColor(2, 1, 0x00FFFF);  // yellow
  g.SetCellColor(3, 1, 0x00FFFF);
  g.AddBitmap(2, 1, bitmap, true);
  g.AddBitmap(3, 1, bitmap, false);
  g.AddProgress(1, 2);
  g.WriteCellText(1, 2, "50");
  g.ControlLook.ProgressBorderColor = 0xFF00FF;  // magenta
  g.viewport()->repaint();
  const QImage img = Shot(g);
  const QRect note = s.Cell(1, 1);
  // The marker sits in the cell's top right corner, so the 7 by 7 pixels there are searched.
  EXPECT_GT(Count(img, QRect(note.right() - 6, note.top(), 7, 7), Qt::green), 3);
  EXPECT_EQ(Count(img, s.Cell(2, 1), Qt::magenta), 0);
  EXPECT_GT(Count(img, s.Cell(2, 1), Qt::blue), 0);
  EXPECT_GT(Count(img, s.Cell(3, 1), Qt::magenta), 100);
  const QRect bar = s.Cell(1, 2);
  // More magenta than one full row means that the border has more than a single edge.
  EXPECT_GT(Count(img, bar, Qt::magenta), bar.width());
}

// The room a graphic takes beside its text, by kind and placement.
TEST(PictureCells, GraphicExtentByKindAndPlacement) {
  ShownGrid s;
  TProStringGrid& g = s.grid;
  const QFontMetrics fm(g.font());
  g.AddBitmap(1, 1, Solid(12, 10, Qt::red), false);
  g.AddBitmap(1, 2, Solid(12, 10, Qt::red), false, haBeforeText, vaAboveText);
  g.WriteCellText(1, 2, "text");
  g.AddBitmap(1, 3, Solid(12, 10, Qt::red), false);
  g.WriteCellText(1, 3, "text");
  g.AddRadio(2, 1, false, {"a", "bbbb"});
  g.AddRadio(2, 2, true, {"a", "bbbb"});
  g.AddCheckBox(2, 3, false);
  // The pie takes its 20 by 20 from its kind alone, as no size is set here.
  TCellGraphic* pie = g.CreateCellGraphic(3, 1);
  pie->CellType = ctProgressPie;
  g.AddBitmap(3, 2, Solid(12, 10, Qt::red), false, haFull, vaFull);
  const int gh = fm.height();
  // Each radio item needs 12 pixels besides its text. In a column the widest item decides the
  // width and the heights add up; in a row the widths add up and the height is one line.
  const int wa = fm.horizontalAdvance("a"), wb = fm.horizontalAdvance("bbbb");
  struct Case {
    int col, row;
    QSize extent;
  };
  const std::vector<Case> cases = {
      {1, 1, {12, 10}},                               // no text: the bitmap's size
      {1, 2, {12, 10}},                               // beside and above the text
      {1, 3, {0, 0}},                                 // sharing the text's area
      {2, 1, {std::max(12, wb + 12), 2 * gh}},        // items in a column
      {2, 2, {wa + 12 + wb + 12, gh}},                // items in a row
      {2, 3, {g.ControlLook.CheckSize, g.ControlLook.CheckSize}},
      {3, 1, {20, 20}},
      {3, 2, {s.Cell(3, 2).width(), s.Cell(3, 2).height()}},  // full both ways
      {4, 4, {0, 0}},
  };
  // The same bitmap gives three answers: its own size alone or placed before and above the text,
  // nothing when it shares the text's area, and the whole cell when it is full both ways. An empty
  // cell takes no room.
  for (const Case& c : cases) EXPECT_EQ(g.GetGraphicExtent(c.col, c.row), c.extent) << c.col << "," << c.row;
}
