#include "editors/MaskEngine.h"

#include <gtest/gtest.h>

namespace editors {
namespace {

MaskEditState Entered(const QString& mask, const QString& value = {}) {
  MaskEditState s{EditMask(mask)};
  s.SetText(value);
  s.SelectAll();  // AutoSelect on entry
  return s;
}

TEST(EditMask, FieldsSaveLiteralsAndBlank) {
  struct Case {
    const char* mask;
    int maxChars;
    bool saves;
    char blank;
  };
  const Case cases[] = {
      {"!999;0;_", 3, false, '_'},
      {"(999)000;1;_", 8, true, '_'},
      {"000;0;*", 3, false, '*'},
      {"000;0", 3, false, '_'},   // no third field: '_'
      {"0;_", 3, true, '_'},      // shorter than 4: no fields at all
      {">LL", 2, true, '_'},
      {"\\(00", 3, true, '_'},    // an escaped character is a literal
  };
  for (const auto& c : cases) {
    const EditMask m(c.mask);
    EXPECT_EQ(m.MaxChars(), c.maxChars) << c.mask;
    EXPECT_EQ(m.SavesLiterals(), c.saves) << c.mask;
    EXPECT_EQ(m.Blank(), QChar(c.blank)) << c.mask;
  }
  EXPECT_TRUE(EditMask("0;_").IsLiteralPosition(1));
  EXPECT_TRUE(EditMask("\\(00").IsLiteralPosition(0));
  EXPECT_TRUE(EditMask("!999;0;_").Reversed());
}

TEST(EditMask, WindowTextsAndValues) {
  struct Case {
    const char* mask;
    const char* value;
    const char* window;
    const char* text;
  };
  const Case cases[] = {
      {"!999;0;_", "5", "__5", "5"},               // reversed: right-aligned
      {"(999)000;1;_", "(12)345", "(12_)345", "(12 )345"},
      {"(999)000;1;_", "(12345)678", "(123)678", "(123)678"},  // a long field is cut
      {"(999)000;0;_", "12345", "(123)45_", "12345"},
      {"99/99;1;_", "1-2", "1_-2_", "1 -2 "},       // '/' shows the date separator
      {"", "plain", "plain", "plain"},
  };
  for (const auto& c : cases) {
    MaskEditState s{EditMask(c.mask)};
    s.SetText(c.value);
    EXPECT_EQ(s.windowText, QString(c.window)) << c.mask << " " << c.value;
    EXPECT_EQ(s.Text(), QString(c.text)) << c.mask << " " << c.value;
  }
  MaskEditState empty{EditMask("(999)000;1;_")};
  empty.SetText("");
  EXPECT_EQ(empty.windowText, "(___)___");
  EXPECT_EQ(empty.DisplayText(), "");
}

TEST(MaskEditState, TypingFollowsTheMask) {
  MaskEditState s = Entered("(999)000;1;_");
  s.InputChar('5');  // the whole selection is blanked, the digit lands after '('
  EXPECT_EQ(s.windowText, "(5__)___");
  EXPECT_EQ(s.selStart, 2);
  s.InputChar(')');  // the next literal: the caret jumps past it
  EXPECT_EQ(s.windowText, "(5__)___");
  EXPECT_EQ(s.selStart, 5);
  s.InputChar('x');  // refused with a beep
  EXPECT_EQ(s.beeps, 1);
  EXPECT_EQ(s.windowText, "(5__)___");
  s.InputChar('7');
  EXPECT_EQ(s.windowText, "(5__)7__");

  s.SetCursor(0);  // on a literal: writes the literal and moves on
  s.InputChar('3');
  EXPECT_EQ(s.windowText, "(5__)7__");
  EXPECT_EQ(s.selStart, 1);

  MaskEditState upper = Entered(">LL");
  upper.InputChar('a');
  upper.InputChar('b');
  EXPECT_EQ(upper.windowText, "AB");
  upper.InputChar('c');  // past the end
  EXPECT_EQ(upper.windowText, "AB");
  EXPECT_EQ(upper.beeps, 1);

  MaskEditState mixed = Entered("<>L>l<A");
  for (QChar c : QString("aBc")) mixed.InputChar(c);
  EXPECT_EQ(mixed.windowText, "aBc");  // "<>" leaves the case alone, '>' upper, '<' lower
}

TEST(MaskEditState, DeletingBlanksInputPositionsOnly) {
  MaskEditState s = Entered("(999)000;1;_", "(12)345");
  s.SetCursor(1);
  s.Backspace();  // at the first input position: nothing
  EXPECT_EQ(s.windowText, "(12_)345");
  s.SetCursor(5);
  s.Backspace();  // backs over the literal to the previous input position
  EXPECT_EQ(s.windowText, "(12_)345");
  EXPECT_EQ(s.selStart, 3);
  s.selStart = 0;
  s.selLength = 7;
  s.Delete();  // literals survive
  EXPECT_EQ(s.windowText, "(___)__5");
}

TEST(MaskEditState, PasteOfNonConformingTextFailsValidation) {
  MaskEditState s = Entered("000;0;_");
  const int gap = s.Paste("12x4");
  EXPECT_EQ(s.windowText, "12_");
  EXPECT_EQ(gap, 2);
  EXPECT_EQ(s.selStart, 2);  // the caret on the gap
  EXPECT_TRUE(s.modified);

  MaskEditState skipped = Entered("(999)000;1;_");
  EXPECT_EQ(skipped.Paste("123456"), -1);  // the literals are stepped over
  EXPECT_EQ(skipped.windowText, "(123)456");
}

TEST(MaskEditState, ValidationNeedsEveryRequiredPosition) {
  MaskEditState s = Entered("(999)000;1;_");
  EXPECT_EQ(s.Validate(), -1);  // unmodified: accepted
  s.InputChar('1');
  EXPECT_EQ(s.Validate(), 5);  // the caret goes to the gap
  EXPECT_EQ(s.selStart, 5);
  s.SetCursor(2);
  for (QChar c : QString("1)234")) s.InputChar(c);
  EXPECT_EQ(s.Validate(), -1);
  EXPECT_EQ(s.Text(), "(11 )234");
}

}  // namespace
}  // namespace editors
