// The script editor control driven by keys: colouring of the two syntaxes, undo steps, the
// indentation aids, the caret beyond the line end, and the error bar.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

#include "report/designer/SyntaxMemo.h"

using report::designer::TSyntaxMemo;

namespace {

class SyntaxMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memo.resize(400, 200);
    memo.show();
    memo.setFocus();
  }
  // The class of each character of line 1, as a string of digits.
  QString Classes(int line = 1) {
    QString out;
    for (int c = 1; c <= memo.LineList[line - 1].size(); ++c) out += QString::number(memo.ClassAt(c, line));
    return out;
  }
  void Type(const QString& text) { QTest::keyClicks(&memo, text); }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&memo, key, mods); }

  TSyntaxMemo memo;
};

}  // namespace

TEST_F(SyntaxMemoTest, TheTwoSyntaxesColourCommentsStringsAndKeywords) {
  // Script: assignment, string, brace comment, bracket-star comment, line comment.
  memo.SetText("a:='x'{b}(*c*)//d");
  EXPECT_EQ(Classes(), "000" "444" "222" "22222" "222");
  // Keywords ignore case; a longer word is not one.
  memo.SetText("BEGIN Begin beginning");
  EXPECT_EQ(Classes(), "33333" "0" "33333" "0" "000000000");
  // The star of the opener closes it; a letter right after stays plain.
  memo.SetText("(*)x");
  EXPECT_EQ(Classes(), "2220");
  // An unterminated string stops at the line's end; a block comment runs on.
  memo.SetText("'abc\nx (* y\nz");
  EXPECT_EQ(Classes(1), "4444");
  EXPECT_EQ(Classes(3), "2");

  memo.SetSyntax(1);
  memo.SetText("select \"a\" -- c");
  EXPECT_EQ(Classes(), "333333" "0" "444" "0" "2222");
  memo.SetText("/* x */(*y*)");
  EXPECT_EQ(Classes(), "2222222" "00000");
  EXPECT_EQ(memo.KeywordList.count(',') + 1, 126);
  memo.SetSyntax(0);
  EXPECT_EQ(memo.KeywordList.count(',') + 1, 57);
}

TEST_F(SyntaxMemoTest, UndoTakesBackAWordOrALineSplitInOneStep) {
  Type("hello");
  EXPECT_EQ(memo.LineList, QStringList{"hello"});
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.LineList, QStringList{""});

  memo.SetText("  abcdef");
  memo.MoveCaret(5, 1);
  Key(Qt::Key_Return);
  EXPECT_EQ(memo.LineList, (QStringList{"  ab", "  cdef"})) << "the new line keeps the indentation";
  EXPECT_EQ(QPoint(memo.CaretCol, memo.CaretLine), QPoint(3, 2));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.LineList, QStringList{"  abcdef"});

  // At most 32 snapshots: the oldest go.
  memo.SetText("");
  for (int i = 0; i < 40; ++i) {
    Type("x");
    Key(Qt::Key_Left);  // a navigation key starts a new undo step
    Key(Qt::Key_End);
  }
  EXPECT_EQ(memo.UndoList.size(), 32);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memo.LineList.first().size(), 39);
}

TEST_F(SyntaxMemoTest, TabLinesUpWithTheWordsAboveAndBlocksIndent) {
  memo.SetText("ab cd\n");
  memo.MoveCaret(1, 2);
  Key(Qt::Key_Tab);
  EXPECT_EQ(memo.CaretCol, 4);
  EXPECT_EQ(memo.LineList[1], "") << "blanks at the end live on as caret columns only";
  Type("x");
  EXPECT_EQ(memo.LineList[1], "   x");

  memo.SetText("a\nb\nc");
  memo.SelectRange(QPoint(1, 1), QPoint(1, 3));
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(memo.LineList, (QStringList{"  a", "  b", "c"}));

  memo.SetText(" a\n    b");
  memo.SelectRange(QPoint(1, 1), QPoint(3, 2));
  Key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(memo.LineList, (QStringList{"a", "   b"}));

  // Backspace at the start of an indented line goes back to the indentation above.
  memo.SetText("if a then\n  begin\n      x");
  memo.MoveCaret(7, 3);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(memo.LineList[2], "  x");
  EXPECT_EQ(memo.CaretCol, 3);
}

TEST_F(SyntaxMemoTest, TheCaretGoesBeyondTheLineEndAndTheErrorBarClearsOnAMove) {
  memo.SetText("ab\ncd");
  memo.MoveCaret(6, 1);
  EXPECT_EQ(memo.CaretCol, 6);
  Type("x");
  EXPECT_EQ(memo.LineList[0], "ab   x");
  // Delete beyond the end joins the next line, filled to the caret.
  memo.SetText("ab\ncd");
  memo.MoveCaret(4, 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(memo.LineList, QStringList{"ab cd"});
  // Shift+arrows select; Ctrl+X cuts to the clipboard.
  Key(Qt::Key_Home);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(memo.SelectedText(), "ab");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "ab");
  EXPECT_EQ(memo.LineList, QStringList{" cd"});

  memo.SetErrorText("第 1 行：缺少 end");
  const QImage withBar = memo.grab().toImage();
  EXPECT_EQ(withBar.pixelColor(200, memo.height() - 3), QColor(Qt::red));
  Key(Qt::Key_Right);
  EXPECT_TRUE(memo.ErrorText.isEmpty());
  EXPECT_NE(memo.grab().toImage().pixelColor(200, memo.height() - 3), QColor(Qt::red));

  // Read-only: nothing changes, copying still works.
  memo.ReadOnly = true;
  Type("zz");
  Key(Qt::Key_Return);
  EXPECT_EQ(memo.LineList, QStringList{" cd"});
}

TEST_F(SyntaxMemoTest, KeywordsArePaintedBoldAndCommentsInNavy) {
  memo.SetText("begin // note");
  const QImage image = memo.grab().toImage();
  // Bluish ink in the comment's cells, dark grey ink in the keyword's.
  auto count = [&](int fromCol, int toCol, auto test) {
    int n = 0;
    for (int x = 2 + (fromCol - 1) * memo.CellWidth; x < 2 + toCol * memo.CellWidth; ++x)
      for (int y = 0; y < memo.CellHeight; ++y) n += test(image.pixelColor(x, y));
    return n;
  };
  auto navy = [](const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 60; };
  auto ink = [](const QColor& c) { return c.lightness() < 128; };
  EXPECT_GT(count(7, 13, navy), 0);
  EXPECT_EQ(count(1, 5, navy), 0);
  EXPECT_GT(count(1, 5, ink), 0);
}
