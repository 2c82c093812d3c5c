#pragma once
// The multi-title header: captions split at '|' nest into groups drawn across their columns.
#include <QString>
#include <functional>
#include <vector>

namespace grid {

class TColumnGx;

class THeadTreeNode {
 public:
  THeadTreeNode();
  THeadTreeNode(const QString& text, int width, int height);
  // The root frees the whole tree below it; any other node only itself.
  ~THeadTreeNode();
  THeadTreeNode(const THeadTreeNode&) = delete;
  THeadTreeNode& operator=(const THeadTreeNode&) = delete;

  THeadTreeNode* FirstChild = nullptr;
  TColumnGx* BoundColumn = nullptr;
  bool Painted = false;
  int BandHeight = 0;
  int PrintHeight = 0;
  THeadTreeNode* Parent = nullptr;
  THeadTreeNode* NextSibling = this;
  QString CaptionText;
  int LineWidth = 0;
  int SpanWidth = 0;
  int PrintWidth = 0;
  int MarkerIndent = 0;

  // This node, its siblings or any of their descendants.
  bool Contains(const THeadTreeNode* node) const;
  THeadTreeNode* AddSiblingAfter(THeadTreeNode* after, const QString& text, int height, int width);
  THeadTreeNode* AddChild(THeadTreeNode* node, const QString& text, int height, int width);
  int Depth() const;
  void FreeAllChildren();
  void GroupRange(THeadTreeNode* from, THeadTreeNode* to, int height, const QString& text);
  // Visits every descendant, a node before its children, siblings in ring order.
  void ForEachNode(const std::function<void(THeadTreeNode*)>& visit);
  // Children in ring order.
  std::vector<THeadTreeNode*> Children() const;
};

// One column as the header build sees it.
struct HeadLeafSpec {
  TColumnGx* column = nullptr;
  QString caption;
  int width = 0;  // already -LineWidth for an invisible column
  bool hasSortMarker = false;
};

// Rebuilds the root's children from the columns; leaves[i] becomes column i's leaf.
void BuildHeadTree(THeadTreeNode& root, const std::vector<HeadLeafSpec>& columns, int titleHeight,
                   int lineWidth, std::vector<THeadTreeNode*>& leaves);

// Heights pass: textHeight(child) gives the caption height of a child node (0 when it has none);
// returns the header height under node.
int MeasureHeadTreeNodes(THeadTreeNode& node, const std::function<int(THeadTreeNode&)>& textHeight);

// Word routines over a caption; a word is a maximal run of non-delimiters, positions from 1.
int NthWordPosition(int n, const QString& text, const QString& delimiters);
QString NthWord(int n, const QString& text, const QString& delimiters);
QString NthWordWithStart(int n, const QString& text, const QString& delimiters, int& position);

}  // namespace grid
