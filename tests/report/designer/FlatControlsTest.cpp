// The colour drop-down of the tool bars and the font combo's recent fonts.
#include "DesignerFixture.h"
#include "platform/base/UserSettings.h"
#include "report/designer/FlatControls.h"
#include "report/designer/PropText.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QLineEdit>
#include <QScreen>

using namespace report::designer;
using namespace platform::ui;

namespace {
// Opens the list and clicks the entry of that text, as a librarian picks a font.
void Pick(TrpFontComboBox* box, const QString& name) {
  box->showPopup();
  QAbstractItemView* view = box->view();
  // MatchFixedString compares the whole string and ignores case, so a name that is only part of a
  // longer font name does not match.
  int row = box->findText(name, Qt::MatchFixedString);
  // Inside a helper, a failed ASSERT leaves only this function; the calling test carries on.
  ASSERT_GE(row, 0) << name.toStdString();
  // The row has to be scrolled into view first: visualRect gives a position relative to the
  // viewport, so a click on a row further down would land outside it.
  view->scrollTo(view->model()->index(row, 0));
  QRect r = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
  QCoreApplication::processEvents();
}
}  // namespace

TEST_F(DesignerTest, ChoosingSixFontsKeepsTheFiveNewestOnTopAndInTheStore) {
  auto* box = new TrpFontComboBox(nullptr);
  box->show();
  QStringList chosen;
  // Walks up from the end of the list in steps of two: i = 0 takes the last entry, i = 1 the third
  // from last. Names are gathered before any pick, because picking changes the rows at the top and
  // would shift the indexes.
  for (int i = 0; chosen.size() < 6; ++i) {
    QString f = box->itemText(box->count() - 1 - i * 2);
    if (!chosen.contains(f)) chosen << f;
  }
  for (const QString& f : chosen) Pick(box, f);
  QStringList top;
  for (int i = 0; i < 5; ++i) top << box->itemText(i);
  // The picks run from chosen[0] to chosen[5], so the last one leads the list and chosen[0], the
  // oldest, has been pushed out.
  QStringList newest{chosen[5], chosen[4], chosen[3], chosen[2], chosen[1]};
  EXPECT_EQ(top, newest);
  // With five recent fonts MRUCount is 4: it holds the index of the last recent row, not their
  // number. Loops over the recent rows therefore have to include it.
  EXPECT_EQ(box->MRUCount, 4);
  EXPECT_EQ(box->Text(), chosen[5]);
  platform::UserSettings store(box->MRURegKey);
  // The store has the same order as the list: Font0 is the newest and Font4 the oldest.
  for (int n = 0; n < 5; ++n) EXPECT_EQ(store.ReadString("Font" + QString::number(n), ""), newest[n]);

  // A recent font chosen again moves to the top without a second entry.
  Pick(box, chosen[2]);
  // The order is now 2, 5, 4, 3, 1. The other entries keep their sequence and nothing drops out,
  // since the font was already among the five.
  EXPECT_EQ(box->itemText(0), chosen[2]);
  EXPECT_EQ(box->itemText(1), chosen[5]);
  int copies = 0;
  for (int i = 0; i <= box->MRUCount; ++i) copies += box->itemText(i) == chosen[2];
  EXPECT_EQ(copies, 1);
  delete box;

  // A new box reads the recent list back; a font no longer installed is dropped from the store.
  store.WriteString("Font4", "没有这个字体");
  // Font4 held chosen[1] until it was overwritten just above. This box is never shown, so its
  // recent rows must already be in place after construction.
  TrpFontComboBox again(nullptr);
  EXPECT_EQ(again.itemText(0), chosen[2]);
  // Four valid names are left, so the index of the last one is 3.
  EXPECT_EQ(again.MRUCount, 3);
  // The fallback "x" differs from the expected value, so an entry that was blanked can be told
  // from one that is missing.
  EXPECT_EQ(platform::UserSettings(again.MRURegKey).ReadString("Font4", "x"), "");
}

TEST_F(DesignerTest, ColourButtonsPickFromTheSixteenOrShowAnotherColourOnItsButton) {
  auto* m = Add<report::TrpMemoView>(40, 40, 96, 20);
  // Colours are stored with red in the lowest byte: 0x123456 is red 0x56, green 0x34, blue 0x12,
  // which is what the glyph's centre pixel is compared with below.
  m->FillColor = 0x123456;  // not one of the 16
  Open();
  Click(QPoint(60, 50));
  ASSERT_EQ(form->SelectedCount(), 1);
  QTest::mouseClick(form->ClB1, Qt::LeftButton);
  TColorSelector* picker = form->ColorPicker;
  ASSERT_TRUE(picker->isVisible());
  EXPECT_FALSE(picker->OtherButton->icon().isNull()) << "the other colour shows on its button";
  QImage glyph = picker->OtherButton->icon().pixmap(12, 12).toImage();
  EXPECT_EQ(glyph.pixelColor(6, 6), QColor(0x56, 0x34, 0x12));
  // No button may look pressed, because the object's colour matches none of them.
  for (int k = 0; k < 17; ++k) EXPECT_FALSE(picker->Buttons[k]->Down());

  QTest::mouseClick(picker->Buttons[4], Qt::LeftButton);  // the fifth basic colour
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(m->FillColor, NamedColors()[4].value);
  form->UndoBClick();
  // The object is fetched from the page again instead of being read through m, so the check holds
  // even if undo has put a new object in its place.
  EXPECT_EQ(rep.Pages().PageAt(0)->At(0)->FillColor, 0x123456u) << "one undo step";

  // The font colour through the text bar; the dialog of "其它..." picks any colour.
  Click(QPoint(60, 50));
  QTest::mouseClick(form->ClB2, Qt::LeftButton);
  // The answer has to be queued before the click on OtherButton, because that click is what asks
  // for the colour.
  boxes.Expect(RequestKind::Color, [](const Request&) {
    Answer a;
    a.accepted = true;
    a.color = QColor(1, 2, 3);
    return a;
  });
  QTest::mouseClick(form->ColorPicker->OtherButton, Qt::LeftButton);
  auto* memo = static_cast<report::TrpMemoView*>(rep.Pages().PageAt(0)->At(0));
  // Red 1, green 2, blue 3 become 0x030201, again with red lowest.
  EXPECT_EQ(memo->Font.color, 0x030201u);
  // Twice on the same button closes the drop-down again.
  QTest::mouseClick(form->ClB3, Qt::LeftButton);
  QTest::mouseClick(form->ClB3, Qt::LeftButton);
  EXPECT_FALSE(form->ColorPicker->isVisible());
}

TEST_F(DesignerTest, AReadOnlyComboRefusesTypingButItsListStillChooses) {
  QWidget host;
  auto* box = new TrpComboBox(&host);
  box->SetItems({"8", "9", "10"});
  host.show();
  box->SetReadOnly(true);
  test_support::Activate(box);
  test_support::ClickInside(box);
  // Ctrl+A selects the old text, so that anything typed replaces it; without this, "72" would be
  // added to the present text and the comparisons would prove nothing.
  test_support::Key(Qt::Key_A, Qt::ControlModifier);
  test_support::Type("72");
  EXPECT_NE(box->Text(), "72");
  box->setCurrentIndex(2);
  EXPECT_EQ(box->Text(), "10");
  // The same clicks and keys are repeated with the lock off. That they work now shows that the
  // refusal above came from the read-only state and not from missing focus.
  box->SetReadOnly(false);
  test_support::Activate(box);
  test_support::ClickInside(box);
  test_support::Key(Qt::Key_A, Qt::ControlModifier);
  test_support::Type("72");
  EXPECT_EQ(box->Text(), "72");
}

TEST_F(DesignerTest, TheFlatComboLightsUpUnderTheMouseAndItsListIsAsWideAsTheBox) {
  QWidget host;
  host.resize(300, 200);
  auto* other = new QLineEdit(&host);
  other->setGeometry(20, 100, 100, 22);
  auto* box = new TrpComboBox(&host);
  box->setGeometry(20, 20, 120, 22);
  box->SetItems({"1", "2", "3"});
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Focus is parked on the other field, so that the box is drawn in its resting state and only the
  // mouse can light it.
  other->setFocus();
  // Resting: the outer frame is the button face; lit: a sunken edge, its top-left in shadow.
  const QRgb face = box->palette().button().color().rgb(), shadow = box->palette().mid().color().rgb();
  // Each call paints the box anew, so the result reflects its state at that moment.
  auto corner = [box] { return box->grab().toImage().pixel(0, 0); };
  EXPECT_EQ(corner(), face);
  // The event is sent directly to the box, which makes the test independent of where the real
  // pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(25, 25), box->mapToGlobal(QPointF(5, 5)));
  QCoreApplication::sendEvent(box, &enter);
  EXPECT_TRUE(box->MouseInControl);
  EXPECT_EQ(corner(), shadow);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(box, &leave);
  EXPECT_EQ(corner(), face);
  // The arrow of the narrow button: black, its widest row five pixels.
  const QImage rest = box->grab().toImage();
  // For this box, 120 by 22, ax is 122 - ButtonWidth and ay is (22 - 4 + 1) / 2 + 1 = 10 with
  // integer division.
  const int ax = box->width() - TrpCustomComboBox::ButtonWidth + 6 - 4, ay = (box->height() - 4 + 1) / 2 + 1;
  for (int x = ax; x < ax + 5; ++x) EXPECT_EQ(rest.pixel(x, ay), qRgb(0, 0, 0)) << x;
  // The edit part leaves room for the button.
  ASSERT_TRUE(box->lineEdit());
  EXPECT_EQ(box->lineEdit()->geometry(), QRect(3, 3, 120 - TrpCustomComboBox::ButtonWidth - 7, 22 - 6));

  box->showPopup();
  QWidget* list = box->view()->window();
  EXPECT_TRUE(box->ListOpen);
  EXPECT_EQ(list->width(), box->width() - 1);
  EXPECT_EQ(list->height(), box->DropDownHeight());
  EXPECT_EQ(box->DropDownHeight(), 3 * box->ItemHeight() + 4);
  EXPECT_FALSE(box->ListDropsUp);
  box->hidePopup();
  EXPECT_FALSE(box->ListOpen);
}

TEST_F(DesignerTest, AFontListNearTheScreensFootOpensUpwardWithItsPreviewAboveTheBox) {
  auto* box = new TrpFontComboBox(nullptr, false);
  const QRect screen = box->screen()->geometry();
  // The box's top edge is 40 pixels above the foot of the screen and the box is 22 high, which
  // leaves fewer than 20 pixels below it: too little for the list.
  box->setGeometry(screen.left() + 10, screen.bottom() - 40, 150, 22);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  box->showPopup();
  EXPECT_TRUE(box->ListDropsUp);
  QWidget* list = box->view()->window();
  const QPoint top = box->mapToGlobal(QPoint(0, 0));
  EXPECT_LE(list->geometry().bottom(), top.y());
  ASSERT_TRUE(box->FontPreview->isVisible());
  // QRect::bottom() is the last row inside the rectangle, so one more gives the first row below
  // it, which must be the box's top row.
  EXPECT_EQ(box->FontPreview->geometry().bottom() + 1, top.y()) << "the preview sits above the box";
  EXPECT_EQ(box->FontPreview->Panel1->Caption(), box->currentText());
  box->hidePopup();
  EXPECT_FALSE(box->FontPreview->isVisible());
  delete box;
}
