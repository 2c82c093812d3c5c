#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include "stringgrid/controls/PsgCombo.h"

using namespace stringgrid;

namespace flat_combo_test {

const QColor kParent(10, 200, 30), kFace(200, 100, 50), kOwn(250, 240, 200);

// A shown form in a colour of its own with one pick-only flat combo on it.
struct Form {
  explicit Form(bool wide = false) {
    QPalette pal = form.palette();
    pal.setColor(QPalette::Window, kParent);
    form.setPalette(pal);
    form.resize(320, 120);
    combo = wide ? static_cast<TPSGCustomCombo*>(new TPSGUniComboBox(&form)) : new TPSGComboBox(&form);
    QPalette own = combo->palette();
    own.setColor(QPalette::Button, kFace);
    combo->setPalette(own);
    combo->SetColor(kOwn);
    combo->SetStyle(csDropDownList);
    combo->addItems({"one", "two", "three"});
    combo->setGeometry(10, 10, 160, 24);
    other = new QWidget(&form);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(10, 60, 50, 20);
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
  }
  QColor Pixel(int x, int y) const { return combo->grab().toImage().pixelColor(x, y); }
  int Mid() const { return combo->height() / 2; }
  // Whether the button face shows just left of the control's right edge.
  bool ButtonShown() const { return Pixel(combo->width() - 5, 5) == kFace; }
  QWidget form;
  TPSGCustomCombo* combo;
  QWidget* other;
};

}  // namespace flat_combo_test

using flat_combo_test::Form;
using flat_combo_test::kFace;
using flat_combo_test::kOwn;
using flat_combo_test::kParent;

TEST(FlatCombo, NotFlatPaintsThePlainComboAndCtl3DFollowsFlatInverted) {
  Form f;
  const int mid = f.Mid();
  EXPECT_EQ(f.Pixel(0, mid), kParent);
  // A new control keeps its own Ctl3D until Flat is set.
  EXPECT_TRUE(f.combo->Ctl3D());
  f.combo->SetFlat(false);
  EXPECT_TRUE(f.combo->Ctl3D());
  EXPECT_NE(f.Pixel(0, mid), kParent);
  f.combo->SetFlat(true);
  EXPECT_FALSE(f.combo->Ctl3D());
  EXPECT_EQ(f.Pixel(0, mid), kParent);
  EXPECT_TRUE(f.ButtonShown());
}

TEST(FlatCombo, DisabledShowsTheParentsColourAndGetsItsOwnBack) {
  Form f;
  const QPoint fill(f.combo->width() - f.combo->ButtonWidth() - 10, f.Mid());
  EXPECT_EQ(f.Pixel(fill.x(), fill.y()), kOwn);
  f.combo->setEnabled(false);
  EXPECT_EQ(f.Pixel(fill.x(), fill.y()), kParent);
  f.combo->setEnabled(true);
  EXPECT_EQ(f.Pixel(fill.x(), fill.y()), kOwn);
  // A colour given while disabled is not kept.
  f.combo->setEnabled(false);
  f.combo->SetColor(QColor(1, 2, 3));
  f.combo->setEnabled(true);
  EXPECT_EQ(f.combo->Color(), kOwn);
  EXPECT_EQ(f.Pixel(fill.x(), fill.y()), kOwn);
  f.combo->SetParentColor(true);
  EXPECT_EQ(f.Pixel(fill.x(), fill.y()), kParent);
}

TEST(FlatCombo, ButtonAndItsEdgeByStyleReadingOrderAndTheme) {
  struct Case {
    const char* name;
    bool wide;
    TComboBoxStyle style;
    TBiDiMode bidi;
    bool button;
  };
  const std::vector<Case> cases = {
      {"list", false, csDropDownList, bdLeftToRight, true},
      {"simple", false, csSimple, bdLeftToRight, false},
      {"right to left", false, csDropDownList, bdRightToLeft, false},
      {"wide right to left", true, csDropDownList, bdRightToLeft, true},
      {"wide simple", true, csSimple, bdLeftToRight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form f(c.wide);
    f.combo->SetStyle(c.style);
    f.combo->SetBiDiMode(c.bidi);
    EXPECT_EQ(f.ButtonShown(), c.button);
    // The control frame is there in every case.
    EXPECT_EQ(f.Pixel(0, f.Mid()), kParent);
  }

  // The themed look draws no edge around the 8-bit combo's button; the wide combo keeps it.
  const QColor white(255, 255, 255);
  Form plain;
  const int edgeX = plain.combo->width() - plain.combo->ButtonWidth() - 2;
  EXPECT_EQ(plain.Pixel(edgeX, plain.Mid()), white);
  plain.combo->IsWinXP = true;
  plain.combo->update();
  EXPECT_NE(plain.Pixel(edgeX, plain.Mid()), white);
  Form wide(true);
  wide.combo->IsWinXP = true;
  wide.combo->setFocus();
  EXPECT_EQ(wide.Pixel(wide.combo->width() - wide.combo->ButtonWidth(), wide.Mid()), white);
  // Its frame has three rings while not active: parent, parent, own colour.
  wide.other->setFocus();
  EXPECT_EQ(wide.Pixel(1, wide.Mid()), kParent);
  EXPECT_EQ(wide.Pixel(2, wide.Mid()), kOwn);
}

TEST(FlatCombo, PointerFrameDropDownCountAndSorted) {
  Form f;
  // Without AutoFocus the pointer only sinks the frame (with FocusBorder) while it is inside.
  f.combo->SetFocusBorder(true);
  QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
  QApplication::sendEvent(f.combo, &enter);
  EXPECT_FALSE(f.combo->hasFocus());
  EXPECT_EQ(f.Pixel(0, f.Mid()), QColor(128, 128, 128));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f.combo, &leave);
  EXPECT_FALSE(f.combo->MouseInside());
  EXPECT_EQ(f.Pixel(0, f.Mid()), kParent);

  f.combo->SetStyle(csDropDown);
  for (int i = 0; i < 10; ++i) f.combo->addItem(QStringLiteral("item %1").arg(i));
  f.combo->SetDropDownCount(4);
  f.combo->showPopup();
  QAbstractItemView* view = f.combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000));
  EXPECT_LT(view->viewport()->height(), 6 * view->sizeHintForRow(0));
  f.combo->hidePopup();

  f.combo->clear();
  f.combo->addItems({"pear", "Apple", "fig"});
  f.combo->SetSorted(true);
  f.combo->addItem("banana");
  QStringList order;
  for (int i = 0; i < f.combo->count(); ++i) order << f.combo->itemText(i);
  EXPECT_EQ(order, QStringList({"Apple", "banana", "fig", "pear"}));
}
