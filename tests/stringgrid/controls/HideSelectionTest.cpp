// The wide edit and memo keep their selection when focus leaves; HideSelection decides
// whether it still shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "stringgrid/support/ShownForm.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace stringgrid;

namespace hide_selection_test {

// Checks, for a single-line edit and a memo, that the selection survives a loss of focus and that
// its highlight follows the hide setting. Highlighted draws the control into an image and counts
// the pixels that exactly match either highlight colour. The test looks at that count at four
// moments: focused, unfocused, unfocused with the setting flipped, and focused again. The order
// matters, since the later stages rely on the selection made by Ctrl+A in the first.
int Highlighted(QWidget* control, const QColor& active, const QColor& inactive) {
  const QImage shot = control->grab().toImage();
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      n += c == active || c == inactive;
    }
  return n;
}

}  // namespace hide_selection_test

using hide_selection_test::Highlighted;

TEST(HideSelection, TheSelectionIsKeptAndShowsUnfocusedOnlyWhenNotHidden) {
  struct Case {
    const char* name;
    bool memo, hide;
  };
  const Case cases[] = {{"edit, hidden", false, true},
                        {"edit, shown", false, false},
                        {"memo, hidden", true, true},
                        {"memo, shown", true, false}};
  const QString text = QString::fromUtf8("书目甲乙丙 ABC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownForm shown({360, 200}, {10, 160, 80, 22});
    QWidget& form = shown.form;
    QLineEdit* other = shown.start;
    QWidget* control;
    // Edit and memo give their selection through different calls; this wrapper lets the shared
    // steps below ask either one.
    std::function<QString()> selected;
    if (c.memo) {
      auto* memo = new TPsgUniMemo(&form);
      memo->SetText(text);
      memo->SetHideSelection(c.hide);
      selected = [memo] { return memo->textCursor().selectedText(); };
      control = memo;
    } else {
      auto* edit = new TPsgUniEdit(&form);
      edit->SetText(text);
      edit->SetHideSelection(c.hide);
      selected = [edit] { return edit->selectedText(); };
      control = edit;
    }
    control->setGeometry(10, 10, 240, c.memo ? 80 : 26);
    // The palette the application gives this kind of widget is read, not the control's own, so the
    // reference colours stay put even if the control alters its palette to hide the selection.
    const QPalette usual = QApplication::palette(control);
    const QColor active = usual.color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = usual.color(QPalette::Inactive, QPalette::Highlight);
    shown.Show();

    // A plain text edit takes its mouse events on the viewport, so the memo is clicked there.
    QWidget* target = c.memo ? static_cast<QPlainTextEdit*>(control)->viewport() : control;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(control->hasFocus());
    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), text);
    EXPECT_GT(Highlighted(control, active, inactive), 50);

    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(selected(), text);  // kept either way
    if (c.hide)
      EXPECT_EQ(Highlighted(control, active, inactive), 0);
    else
      EXPECT_GT(Highlighted(control, active, inactive), 50);

    // Switched while away, the look follows at once.
    if (c.memo)
      static_cast<TPsgUniMemo*>(control)->SetHideSelection(!c.hide);
    else
      static_cast<TPsgUniEdit*>(control)->SetHideSelection(!c.hide);
    // The setting is now the opposite of c.hide, so the expectations swap: a case that began
    // hidden must show here.
    if (c.hide)
      EXPECT_GT(Highlighted(control, active, inactive), 50);
    else
      EXPECT_EQ(Highlighted(control, active, inactive), 0);

    // Back in the control, the kept selection shows again.
    control->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_EQ(selected(), text);
    EXPECT_GT(Highlighted(control, active, inactive), 50);
  }
}
