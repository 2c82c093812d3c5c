// The grid's styled parts (check boxes and progress bars in the theme look, list-view header
// cells) follow the platform style: drawn by a styled platform look, and in the classic drawing
// under the classic one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <QTest>

#include "stringgrid/ProGrid.h"
#include "stringgrid/paint/ProXPVS.h"
#include "support/Pictures.h"

using namespace stringgrid;

namespace {

// Puts the application's style back when the test ends, whatever it checked.
struct StyleKeeper {
  StyleKeeper() : name(QApplication::style()->name()) {}
  ~StyleKeeper() { QApplication::setStyle(name); }
  QString name;
};

struct Shot {
  QImage image;
  QRect checked, header, progress;
};

Shot Paint(const char* style, TControlStyle look) {
  QApplication::setStyle(style);
  TProStringGrid g;
  g.resize(320, 160);
  g.SetLook(glListView);
  g.ControlLook.ControlStyle = look;
  g.WriteCellText(1, 0, "书名");
  g.AddCheckBox(1, 1, true);
  g.AddCheckBox(2, 1, false);
  g.ControlLook.ProgressXP = true;
  g.WriteCellText(3, 1, "40");
  g.AddProgress(3, 1);
  g.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
  Shot s;
  s.image = g.viewport()->grab().toImage();
  s.checked = g.CellRect(1, 1);
  s.header = g.CellRect(1, 0);
  s.progress = g.CellRect(3, 1);
  test_support::KeepPicture(s.image, QStringLiteral("visual-style-%1-%2").arg(style).arg(static_cast<int>(look)));
  return s;
}

}  // namespace

TEST(VisualStyle, StyledPartsFollowThePlatformStyle) {
  StyleKeeper keep;
  const Shot themedStyled = Paint("Fusion", csTheme);
  EXPECT_TRUE(IsThemeActive());
  const Shot classicStyled = Paint("Fusion", csClassic);
  const Shot themedClassic = Paint("Windows", csTheme);
  EXPECT_FALSE(IsThemeActive());
  const Shot classicClassic = Paint("Windows", csClassic);

  // Under the classic platform look the theme look is the classic drawing, pixel for pixel.
  EXPECT_EQ(themedClassic.image, classicClassic.image);
  // Under a styled one the platform draws the box and the header, unlike the classic drawing.
  EXPECT_NE(themedStyled.image.copy(themedStyled.checked), classicStyled.image.copy(classicStyled.checked));
  EXPECT_NE(themedStyled.image.copy(themedStyled.header), themedClassic.image.copy(themedClassic.header));
  EXPECT_NE(themedStyled.image.copy(themedStyled.progress), classicStyled.image.copy(classicStyled.progress));
  // The classic look of the box does not change with the platform style.
  EXPECT_EQ(classicStyled.image.copy(classicStyled.checked), classicClassic.image.copy(classicClassic.checked));
}
