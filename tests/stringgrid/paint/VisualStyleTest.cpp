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

// Form controls written in cell markup take the platform style as the grid's own check boxes
// do: a styled platform look draws them, the classic one leaves the classic frames; text beside
// them is the same under both.
TEST(VisualStyle, MarkupFormControlsFollowThePlatformStyle) {
  StyleKeeper keep;
  const QStringList cells{
      R"(<CONTROL TYPE="CHECK" ID="c" VALUE="TRUE" WIDTH="16">)",
      R"(<CONTROL TYPE="RADIO" ID="r" VALUE="TRUE" WIDTH="16">)",
      R"(<CONTROL TYPE="COMBO" ID="k" VALUE="小说" WIDTH="70">)",
      R"(<CONTROL TYPE="BUTTON" ID="b" VALUE="借阅" WIDTH="60">)",
      "<B>书名</B>",
  };
  auto paint = [&](const char* style) {
    QApplication::setStyle(style);
    TProStringGrid g;
    g.resize(520, 160);
    g.SetColCount(6);
    for (int c = 0; c < cells.size(); ++c) {
      g.SetColWidths(c + 1, 80);
      g.WriteCellText(c + 1, 2, cells[c]);
    }
    g.SetRowHeights(2, 30);
    g.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QImage shot = g.viewport()->grab().toImage();
    test_support::KeepPicture(shot, QStringLiteral("markup-controls-%1").arg(style));
    std::vector<QImage> out;
    for (int c = 0; c < cells.size(); ++c) out.push_back(shot.copy(g.CellRect(c + 1, 2)));
    return out;
  };
  const std::vector<QImage> styled = paint("Fusion");
  const std::vector<QImage> classic = paint("Windows");
  for (int c = 0; c + 1 < cells.size(); ++c) EXPECT_NE(styled[c], classic[c]) << cells[c].toStdString();
  EXPECT_EQ(styled.back(), classic.back());
}
