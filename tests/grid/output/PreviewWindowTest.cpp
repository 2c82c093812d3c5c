// The grid printer's own preview window as a librarian drives it: the scale menu under its
// button, a window of any size, the splitter under the toolbar, Previous and Next held down, Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "../GridFixture.h"
#include "grid/output/PrnDbgGx.h"
#include "grid/output/PrvFrmGx.h"
#include "platform/print/FixedCatalogue.h"
#include "support/Drive.h"
#include "support/XInput.h"

namespace grid_test {
namespace {

using platform::ui::TSpeedButton;

class PreviewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());  // no printer
    delete SharedPreviewForm();  // a window as the program's first preview finds it
  }
  void TearDown() override {
    delete SharedPreviewForm();
    platform::print::SetCatalogue(nullptr);
  }
  // The books previewed in the shared window, a normal window of the given client size.
  TPreviewFormGx* Preview(int books, int rowHeight = 0) {
    list = std::make_unique<BookList>(books);
    grid = MakeGrid(&list->source);
    if (rowHeight) grid->SetRowHeight(rowHeight);
    printer.SetDBGridGx(grid.get());
    printer.ShowPrintPreview();
    TPreviewFormGx* form = SharedPreviewForm();
    EXPECT_TRUE(form->isVisible());
    form->SetWindowState(platform::ui::wsNormal);
    return form;
  }
  static void Resize(TPreviewFormGx* form, int width, int height) {
    form->SetClientWidth(width);
    form->SetClientHeight(height);
    QApplication::processEvents();
  }
  // Chooses an entry of the menu that drops under the Scale button.
  static void ChooseScale(TPreviewFormGx* form, const QString& caption) {
    test_support::Click(form->tbtScale);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        << "no menu under Scale";
    EXPECT_LE(std::abs(menu->geometry().top() - form->tbtScale->mapToGlobal(QPoint(0, form->tbtScale->height())).y()), 2)
        << "the menu drops under the button";
    for (QAction* a : menu->actions()) {
      if (a->text() != caption) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return;
    }
    FAIL() << "no entry " << caption.toStdString();
  }
  // The page's full sheet at 100%: as wide on screen as on paper.
  static int FullSizeWidth(TPreviewFormGx* form) {
    const auto& m = form->PreviewGx1->PreviewPrinter()->Metrics();
    return m.physicalWidth * form->PreviewGx1->logicalDpiX() / m.dpiX;
  }
  static QStringList Checked(TPreviewFormGx* form) {
    QStringList on;
    for (int i = 0; i < form->pmnScale->Items()->Count(); ++i)
      if (form->pmnScale->Items()->Items(i)->Checked()) on << form->pmnScale->Items()->Items(i)->Caption();
    return on;
  }

  std::unique_ptr<BookList> list;
  std::unique_ptr<TDBGridGx> grid;
  TPrintDBGridGx printer;
};

// The box fills the window between the toolbar's splitter and the status line at any size, and
// the whole page it starts with fits the box, centred on the dark ground.
TEST_F(PreviewWindow, TheBoxFillsTheWindowAndTheWholePageFitsItAtAnySize) {
  TPreviewFormGx* form = Preview(5);
  EXPECT_EQ(Checked(form), QStringList{"Whole Page"});
  EXPECT_EQ(form->PreviewGx1->ViewScale(), 9);
  for (const QSize client : {QSize(640, 480), QSize(1000, 760), QSize(500, 900)}) {
    SCOPED_TRACE(QString("%1x%2").arg(client.width()).arg(client.height()).toStdString());
    Resize(form, client.width(), client.height());
    const QRect box = form->PreviewGx1->geometry();
    EXPECT_EQ(box.left(), 0);
    EXPECT_EQ(box.width(), form->ClientWidth());
    EXPECT_EQ(box.top(), form->Splitter->geometry().bottom() + 1);
    EXPECT_EQ(box.bottom() + 1, form->stbMain->geometry().top()) << "the status line stays uncovered";
    EXPECT_EQ(form->stbMain->geometry().bottom() + 1, form->ClientHeight());
    const QSize view = form->PreviewGx1->viewport()->size();
    const QRect page = form->PreviewGx1->PagePanel()->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), view).contains(page));
    // One pair of sides touches the 8-pixel margin, the other is centred.
    EXPECT_TRUE(page.height() == view.height() - 16 || page.width() == view.width() - 16);
    EXPECT_LE(std::abs(page.center().x() - view.width() / 2), 1);
    EXPECT_LE(std::abs(page.center().y() - view.height() / 2), 1);
    // On screen: white paper with the grid's ink on it, the ground around it dark.
    const QImage shot = form->PreviewGx1->viewport()->grab().toImage();
    EXPECT_LT(qGray(shot.pixel(2, view.height() / 2)), 200);
    EXPECT_EQ(shot.pixelColor(page.left() + 3, page.bottom() - 3), QColor(Qt::white));
    bool ink = false;
    for (int y = page.top() + 1; y < page.top() + page.height() / 3 && !ink; ++y)
      for (int x = page.left() + 1; x < page.right() && !ink; ++x) ink = qGray(shot.pixel(x, y)) < 128;
    EXPECT_TRUE(ink) << "the page shows the grid";
  }
  form->Close();
}

// Each entry of the Scale menu is a zoom: it is checked alone and the page takes its size.
TEST_F(PreviewWindow, TheScaleMenuZoomsThePage) {
  TPreviewFormGx* form = Preview(5);
  Resize(form, 900, 700);
  const int full = FullSizeWidth(form);
  const struct {
    const char* entry;
    int mode;
    std::function<bool(int width, int viewWidth)> fits;
  } cases[] = {
      {"500%", 0, [full](int w, int) { return std::abs(w - 5 * full) <= 5; }},
      {"100%", 3, [full](int w, int) { return std::abs(w - full) <= 1; }},
      {"25%", 6, [full](int w, int) { return std::abs(w - full / 4) <= 1; }},
      {"10%", 7, [full](int w, int) { return std::abs(w - full / 10) <= 1; }},
      {"Page Width", 8, [](int w, int view) { return w <= view && w >= view - 30; }},
      {"Whole Page", 9, [](int w, int view) { return w < view; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    ChooseScale(form, c.entry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PreviewGx1->ViewScale() == c.mode; }));
    EXPECT_EQ(Checked(form), QStringList{c.entry});
    // The scroll bars settle after the page's new size.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return c.fits(form->PreviewGx1->PagePanel()->width(), form->PreviewGx1->viewport()->width()); }))
        << form->PreviewGx1->PagePanel()->width() << " in " << form->PreviewGx1->viewport()->width();
  }
  // A click on the whole page zooms to 150%, and the menu follows.
  QWidget* page = form->PreviewGx1->PagePanel();
  QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
  EXPECT_EQ(form->PreviewGx1->ZoomPercent(), 150);
  EXPECT_EQ(Checked(form), QStringList{"150%"});
  form->Close();
}

// The wheel pages a page that fits the box and scrolls a zoomed one the farther the larger it is.
TEST_F(PreviewWindow, TheWheelPagesAFittingPageAndScrollsAZoomedOne) {
  TPreviewFormGx* form = Preview(60, 100);
  Resize(form, 800, 600);
  TPreviewBox* box = form->PreviewGx1;
  QWidget* view = box->viewport();
  const auto wheel = [view](int notches) {
    const QPointF at = view->rect().center();
    QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &e);
  };
  wheel(-1);
  EXPECT_EQ(box->CurrentPage(), 2);
  wheel(1);
  EXPECT_EQ(box->CurrentPage(), 1);
  for (const auto& [entry, zoom] : {std::pair{"200%", 200}, std::pair{"500%", 500}}) {
    SCOPED_TRACE(entry);
    ChooseScale(form, entry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->ZoomPercent() == zoom && box->verticalScrollBar()->maximum() > 0; }));
    box->verticalScrollBar()->setValue(0);
    wheel(-1);
    EXPECT_EQ(box->CurrentPage(), 1);
    EXPECT_EQ(box->verticalScrollBar()->value(),
              box->verticalScrollBar()->singleStep() * QApplication::wheelScrollLines() * zoom / 100);
  }
  form->Close();
}

// Dragging the splitter under the toolbar switches its buttons between captions, pictures and
// both; every caption shown is whole, and the box follows the toolbar's height.
TEST_F(PreviewWindow, TheSplitterSwitchesTheToolbarsLook) {
  TPreviewFormGx* form = Preview(5);
  Resize(form, 800, 600);
  const auto captionsWhole = [form] {
    for (TSpeedButton* b : {form->tbtPrint, form->tbtPrinterSetupDialog, form->tbtScale, form->tbtPrevPage,
                            form->tbtNextPage, form->tbStop, form->tbClose})
      if (b->width() < b->sizeHint().width()) return false;
    return true;
  };
  EXPECT_EQ(form->ToolBarLook(), tlCaptions);
  EXPECT_EQ(form->tbtPrint->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_TRUE(captionsWhole()) << "\"Printer setup\" is " << form->tbtPrinterSetupDialog->width() << " wide";
  EXPECT_EQ(form->tbtPrint->height(), 21);

  QWidget* splitter = form->Splitter;
  const int start = form->tbrMain->height();
  const QPoint at(40, 1);
  const QPoint pressed = splitter->mapToGlobal(at);
  QTest::mousePress(splitter, Qt::LeftButton, {}, at);
  const struct {
    int height;
    TToolBarLookGx look;
  } steps[] = {{40, tlCaptions},  {41, tlPictures},           {54, tlPictures},
               {55, tlPicturesAndCaptions}, {42, tlPicturesAndCaptions}, {41, tlPictures},
               {25, tlPictures},  {24, tlCaptions},           {1, tlCaptions}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.height);
    // The bar follows the toolbar: the mouse is where the bar was pressed, moved down or up.
    const QPoint to = pressed + QPoint(0, s.height - start);
    QMouseEvent move(QEvent::MouseMove, QPointF(splitter->mapFromGlobal(to)), QPointF(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    EXPECT_EQ(form->tbrMain->height(), s.height);
    EXPECT_EQ(form->ToolBarLook(), s.look);
    EXPECT_EQ(form->PreviewGx1->geometry().top(), form->Splitter->geometry().bottom() + 1);
    switch (s.look) {
      case tlCaptions: EXPECT_EQ(form->tbtNextPage->toolButtonStyle(), Qt::ToolButtonTextOnly); break;
      case tlPictures:
        EXPECT_EQ(form->tbtNextPage->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(form->tbtNextPage->size(), QSize(39, 38));
        EXPECT_FALSE(form->tbtNextPage->icon().isNull());
        break;
      case tlPicturesAndCaptions:
        EXPECT_EQ(form->tbtNextPage->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_TRUE(captionsWhole());
        break;
    }
  }
  QTest::mouseRelease(splitter, Qt::LeftButton, {}, splitter->mapFromGlobal(pressed + QPoint(0, 1 - start)));
  form->Close();
}

// Holding Next steps a page after 400 ms and then every 100 ms, and the click that ends the
// press is no extra step; a short click steps one page; held to the last page it stops.
TEST_F(PreviewWindow, HoldingNextRepeatsAndAShortClickStepsOnePage) {
  TPreviewFormGx* form = Preview(60, 100);
  TPreviewBox* box = form->PreviewGx1;
  ASSERT_GE(box->PageCount(), 6);
  test_support::Click(form->tbtNextPage);
  EXPECT_EQ(box->CurrentPage(), 2);
  EXPECT_EQ(form->stbMain->SimpleText(), QString("Page 2 of %1").arg(box->PageCount()));

  const QPoint centre = form->tbtNextPage->rect().center();
  QElapsedTimer held;
  held.start();
  QTest::mousePress(form->tbtNextPage, Qt::LeftButton, {}, centre);
  EXPECT_EQ(box->CurrentPage(), 2) << "a press alone does not step";
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->CurrentPage() >= 3; }, 10000));
  EXPECT_GE(held.elapsed(), 350) << "the first step waits for the repeat";
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->CurrentPage() >= 5; }, 10000));
  const int released = box->CurrentPage();
  QTest::mouseRelease(form->tbtNextPage, Qt::LeftButton, {}, centre);
  EXPECT_EQ(box->CurrentPage(), released) << "the release is no step of its own";
  EXPECT_FALSE(form->Timer1->Enabled());

  test_support::Click(form->tbtPrevPage);
  EXPECT_EQ(box->CurrentPage(), released - 1);
  test_support::Click(form->tbtNextPage);
  EXPECT_EQ(box->CurrentPage(), released);

  // Held to the end: Next goes grey under the mouse and the repeat stops.
  QTest::mousePress(form->tbtNextPage, Qt::LeftButton, {}, centre);
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->CurrentPage() == box->PageCount(); }, 20000));
  EXPECT_FALSE(form->tbtNextPage->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Timer1->Enabled(); }, 10000)) << "the repeat goes on";
  QTest::mouseRelease(form->tbtNextPage, Qt::LeftButton, {}, centre);
  form->Close();
}

// Esc on the preview, as the window's key dispatch hands it on: with the pages ready it closes
// the window; while the pages are still being made it stops them and the window stays.
TEST_F(PreviewWindow, EscClosesTheWindowOrStopsTheRendering) {
  namespace xinput = testing_support::xinput;
  // Esc on the preview's focused widget: under X the server's own key, else a key sent to it.
  const auto escape = [](TPreviewFormGx* form) {
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form)) ADD_FAILURE() << "the preview is not the active window";
    if (xinput::Available()) xinput::Tap("Escape");
    else QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
  };

  TPreviewFormGx* form = Preview(60, 100);
  ASSERT_FALSE(form->PreviewGx1->PreviewPrinter()->IsPrinting());
  escape(form);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); })) << "Esc left the preview open";

  // A long list: Esc as soon as the window shows the first page, the rest still to come.
  form = SharedPreviewForm();
  list = std::make_unique<BookList>(400);
  grid = MakeGrid(&list->source);
  grid->SetRowHeight(100);
  printer.SetDBGridGx(grid.get());
  TPrinterPreview* pages = SharedPreviewPrinter();
  int pagesAtEsc = 0;
  bool stopped = false;
  grid->OnGetCellParams = [&](QObject*, TColumnGx*, CellFont&, QColor&, TGridDrawState) {
    if (pagesAtEsc || !form->isVisible() || !pages->IsPrinting()) return;
    pagesAtEsc = pages->RecordedPages();
    escape(form);
    stopped = QTest::qWaitFor([&] { return pages->IsAborted(); }, 5000);
  };
  printer.ShowPrintPreview();
  ASSERT_GT(pagesAtEsc, 0) << "the window never showed while the pages were made";
  EXPECT_TRUE(stopped) << "Esc did not stop the pages";
  EXPECT_FALSE(pages->IsPrinting());
  EXPECT_LE(pages->RecordedPages(), pagesAtEsc + 1) << "pages went on after Esc";
  EXPECT_TRUE(form->isVisible()) << "Esc while the pages are made stops them, not the window";
  form->Close();
}

}  // namespace
}  // namespace grid_test
