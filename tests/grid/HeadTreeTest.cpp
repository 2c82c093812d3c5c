/*
 * Checks how captions split at '|' become a tree of header groups, and how widths and heights are
 * spread over it. Build turns captions and widths into leaf specs and has BuildHeadTree hang them
 * under a local root; Shape then flattens that tree to one string, so a test compares a whole tree
 * at once. The remaining tests call the word routines, the node operations and the height
 * measurement directly.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "grid/HeadTreeGx.h"
#include "platform/text/Gbk.h"

using namespace grid;

namespace {

// "group[child,child]" for groups, the caption for leaves; widths in braces when asked.
QString Shape(const THeadTreeNode& node, bool widths) {
  QStringList parts;
  for (THeadTreeNode* c : node.Children()) {
    QString s = c->CaptionText;
    if (widths) s += QString("{%1}").arg(c->SpanWidth);
    // Brackets depend on FirstChild, not on the caption, so a leaf with an empty caption still
    // shows by its comma: "A|x" then "A" gives "A[x,]".
    if (c->FirstChild) s += "[" + Shape(*c, widths) + "]";
    parts << s;
  }
  return parts.join(",");
}

QString Build(const QStringList& captions, std::vector<int> widths = {}, bool showWidths = false) {
  THeadTreeNode root(QStringLiteral("Root"), 0, 0);
  std::vector<HeadLeafSpec> leafList;
  for (int i = 0; i < captions.size(); ++i) {
    // Without widths each leaf is 50 wide; otherwise widths needs an entry for every caption, as
    // it is indexed by the caption's position.
    leafList.push_back({nullptr, captions[i], widths.empty() ? 50 : widths[static_cast<std::size_t>(i)], false});
  }
  std::vector<THeadTreeNode*> leaves;
  BuildHeadTree(root, leafList, 40, 1, leaves);
  return Shape(root, showWidths);
}

}  // namespace

TEST(HeadTree, CaptionsNestIntoGroups) {
  struct Case {
    // Only neighbours share a group, so A|x, B|y, A|z gives two A groups. An empty part, as in
    // "A||x", adds no level.
    QStringList captions;
    QString shape;
  } cases[] = {
      {{"书籍|借出册数", "书籍|借出天数", "期刊|借出册数"}, "书籍[借出册数,借出天数],期刊[借出册数]"},
      {{"A|x", "B|y", "A|z"}, "A[x],B[y],A[z]"},
      {{"A|B|x", "A|B|y", "A|z"}, "A[B[x,y],z]"},
      {{"A||x"}, "A[x]"},
      {{"A", "A|x"}, "A,A[x]"},
      {{"A|x", "A"}, "A[x,]"},
      {{"plain", "other"}, "plain,other"},
  };
  for (const auto& c : cases) EXPECT_EQ(Build(c.captions), c.shape) << c.captions.join(" ").toStdString();
}

TEST(HeadTree, GroupWidthsAddColumnsAndLines) {
  // A group is its children's widths plus 1 for each line between them: 60 + 1 + 70 = 131.
  EXPECT_EQ(Build({"书籍|借出册数", "书籍|借出天数", "期刊|借出册数"}, {60, 70, 80}, true),
            "书籍{131}[借出册数{60},借出天数{70}],期刊{80}[借出册数{80}]");
  // An invisible column (-1 with column lines) adds nothing to its group.
  EXPECT_EQ(Build({"A|x", "A|y", "A|z"}, {50, -1, 50}, true), "A{101}[x{50},y{-1},z{50}]");
}

TEST(HeadTree, DoubleByteCharacterIsNeverSplit) {
  // GBK 0x81 0x7C is one character whose second byte equals '|'.
  const QString odd = platform::text::FromGbk(QByteArray("\x81\x7C", 2));
  ASSERT_EQ(odd.size(), 1);
  EXPECT_EQ(Build({odd + "A", "B|" + odd}), odd + "A,B[" + odd + "]");
}

TEST(HeadTree, WordRoutines) {
  const QString delims = "|";
  // Positions count from 1 and a run of delimiters separates only once, so "cd" is word 2 and
  // starts at 7.
  EXPECT_EQ(NthWordPosition(2, "||ab||cd", delims), 7);
  EXPECT_EQ(NthWord(1, "||ab||cd", delims), "ab");
  // Starts at -1 so that the 0 expected for a missing word must come from the call.
  int pos = -1;
  EXPECT_EQ(NthWordWithStart(3, "ab|cd", delims, pos), "");
  EXPECT_EQ(pos, 0);
}

TEST(HeadTree, NodeOperationsReportForeignNodes) {
  THeadTreeNode root(QStringLiteral("Root"), 0, 0);
  THeadTreeNode stranger;
  EXPECT_THROW(root.AddChild(&stranger, "x", 1, 1), std::runtime_error);
  THeadTreeNode* a = root.AddChild(&root, "a", 10, 10);
  THeadTreeNode* b = root.AddChild(&root, "b", 10, 10);
  try {
    // Both nodes are on one level, but the range runs backwards, from b to the earlier a.
    root.GroupRange(b, a, 5, "g");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ATo not in level");
  }
  EXPECT_EQ(a->Depth(), 1);
}

TEST(HeadTree, HeightsGiveEachBandItsShare) {
  THeadTreeNode root(QStringLiteral("Root"), 0, 0);
  std::vector<THeadTreeNode*> leaves;
  BuildHeadTree(root, {{nullptr, "G|a", 50, false}, {nullptr, "G|b", 50, false}, {nullptr, "c", 50, false}},
                40, 1, leaves);
  // Every caption is 10 high, except the leaf "b" which is 25.
  const int total = MeasureHeadTreeNodes(root, [&](THeadTreeNode& n) { return n.CaptionText == "b" ? 25 : 10; });
  // G needs 10 and its taller leaf 25, together 35, which is more than the 10 that "c" needs
  // alone.
  EXPECT_EQ(total, 35);
  EXPECT_EQ(root.Children()[0]->BandHeight, 10);  // group G: 35 minus its subtree's 25
  EXPECT_EQ(leaves[0]->BandHeight, 25);
  EXPECT_EQ(leaves[2]->BandHeight, 35);
}
