/*
 * Keeps a multi-level header as a tree whose siblings form a circular list through NextSibling,
 * with the parent's FirstChild marking where the ring starts. BuildHeadTree hangs a leaf per
 * column under the root, then cuts the captions into words and lets GroupRange move runs of
 * neighbours with the same first word under a new group node. MeasureHeadTreeNodes works on the
 * finished tree and spreads the height over its levels. The tree owns its nodes, so the pointers
 * in leaves last until the next build or until the root goes.
 */
#include "grid/HeadTreeGx.h"

#include <stdexcept>

namespace grid {

THeadTreeNode::THeadTreeNode() = default;

THeadTreeNode::THeadTreeNode(const QString& text, int width, int height)
    : BandHeight(height), CaptionText(text), SpanWidth(width) {}

THeadTreeNode::~THeadTreeNode() {
  // A child deleted by FreeAllChildren still has its Parent set, so its destructor skips this step
  // and the tree is walked once.
  if (!Parent) FreeAllChildren();
}

// Goes round the ring once from this node and searches below each node before moving on. Called on
// a root that is alone in its ring, it covers the whole tree. A null node matches nothing, so the
// adding methods throw for it.
bool THeadTreeNode::Contains(const THeadTreeNode* node) const {
  const THeadTreeNode* n = this;
  do {
    if (n == node) return true;
    if (n->FirstChild && n->FirstChild->Contains(node)) return true;
    n = n->NextSibling;
  } while (n != this);
  return false;
}

THeadTreeNode* THeadTreeNode::AddSiblingAfter(THeadTreeNode* after, const QString& text, int height,
                                              int width) {
  if (!Contains(after)) throw std::runtime_error("Node not in Tree");
  auto* node = new THeadTreeNode(text, width, height);
  node->Parent = after->Parent;
  node->NextSibling = after->NextSibling;
  after->NextSibling = node;
  return node;
}

THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* node, const QString& text, int height, int width) {
  if (!Contains(node)) throw std::runtime_error("Node not in Tree");
  auto* child = new THeadTreeNode(text, width, height);
  child->Parent = node;
  // A new node's NextSibling is itself, so a first child already is a closed ring of one.
  if (!node->FirstChild) {
    node->FirstChild = child;
  } else {
    THeadTreeNode* last = node->FirstChild;
    while (last->NextSibling != node->FirstChild) last = last->NextSibling;
    last->NextSibling = child;
    child->NextSibling = node->FirstChild;
  }
  return child;
}

int THeadTreeNode::Depth() const {
  int depth = 0;
  for (const THeadTreeNode* n = Parent; n; n = n->Parent) ++depth;
  return depth;
}

std::vector<THeadTreeNode*> THeadTreeNode::Children() const {
  std::vector<THeadTreeNode*> children;
  if (!FirstChild) return children;
  THeadTreeNode* n = FirstChild;
  do {
    children.push_back(n);
    n = n->NextSibling;
  } while (n != FirstChild);
  return children;
}

void THeadTreeNode::FreeAllChildren() {
  // Children() copies the ring before anything is deleted, since a freed node's NextSibling can no
  // longer be read.
  for (THeadTreeNode* child : Children()) {
    child->FreeAllChildren();
    delete child;
  }
  FirstChild = nullptr;
}

// Moves from..to, neighbours in one ring, below a new group that takes their place. With the ring
// A B C D and the range B..C, the group G first goes in after C, then A is linked to G and C back
// to B, leaving A G D outside and B C inside.
void THeadTreeNode::GroupRange(THeadTreeNode* from, THeadTreeNode* to, int height, const QString& text) {
  if (!Contains(from)) throw std::runtime_error("Node not in Tree");
  THeadTreeNode* parent = from->Parent;
  THeadTreeNode* first = parent ? parent->FirstChild : from;
  if (from != to) {
    // Coming round to the first child means to lies before from.
    for (THeadTreeNode* n = from->NextSibling; n != to || n == first; n = n->NextSibling) {
      if (n == first) throw std::runtime_error("ATo not in level");
    }
  }
  THeadTreeNode* group = AddSiblingAfter(to, text, height, 0);
  group->LineWidth = to->LineWidth;
  // The group is already in the ring here, so for a range covering the full level this finds the
  // group itself, which becomes a ring of one.
  THeadTreeNode* before = from;
  while (before->NextSibling != from) before = before->NextSibling;
  before->NextSibling = group;
  group->FirstChild = from;
  if (parent && parent->FirstChild == from) parent->FirstChild = group;
  int sum = 0;
  for (THeadTreeNode* n = from;; n = n->NextSibling) {
    sum += n->SpanWidth + group->LineWidth;
    n->BandHeight -= height;
    n->Parent = group;
    if (n == to) break;
  }
  // The group's own ring now holds from..to; the group took to's place in the outer ring.
  to->NextSibling = from;
  // The line after the last member does not count: widths 50 and 60 with a line width of 1 sum to
  // 112 and give 111.
  group->SpanWidth = group->LineWidth >= 1 ? sum - group->LineWidth : sum;
}

void THeadTreeNode::ForEachNode(const std::function<void(THeadTreeNode*)>& visit) {
  for (THeadTreeNode* child : Children()) {
    visit(child);
    child->ForEachNode(visit);
  }
}

namespace {

bool IsDelimiter(QChar c, const QString& delimiters) { return delimiters.contains(c); }

}  // namespace

int NthWordPosition(int n, const QString& text, const QString& delimiters) {
  int count = 0;
  int i = 0;
  const int length = static_cast<int>(text.size());
  while (i < length && count < n) {
    while (i < length && IsDelimiter(text[i], delimiters)) ++i;
    if (i < length) {
      ++count;
      if (count == n) return i + 1;
      while (i < length && !IsDelimiter(text[i], delimiters)) ++i;
    }
  }
  return 0;
}

QString NthWordWithStart(int n, const QString& text, const QString& delimiters, int& position) {
  position = NthWordPosition(n, text, delimiters);
  if (position == 0) return {};
  int end = position - 1;
  while (end < text.size() && !IsDelimiter(text[end], delimiters)) ++end;
  return text.mid(position - 1, end - (position - 1));
}

QString NthWord(int n, const QString& text, const QString& delimiters) {
  int position = 0;
  return NthWordWithStart(n, text, delimiters, position);
}

void BuildHeadTree(THeadTreeNode& root, const std::vector<HeadLeafSpec>& columns, int titleHeight,
                   int lineWidth, std::vector<THeadTreeNode*>& leaves) {
  root.FreeAllChildren();
  leaves.assign(columns.size(), nullptr);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    THeadTreeNode* leaf = root.AddChild(&root, columns[i].caption, titleHeight, columns[i].width);
    leaf->BoundColumn = columns[i].column;
    leaf->MarkerIndent = columns[i].hasSortMarker ? 16 : 0;
    leaf->LineWidth = lineWidth;
    leaves[i] = leaf;
  }
  const QString bar = QStringLiteral("|");
  const int count = static_cast<int>(leaves.size());
  bool restart = true;
  // Grouping may leave captions that still hold a '|', so the scan starts over from the first
  // column. "Sales|Net" and "Sales|Tax" become "Net" and "Tax" under "Sales"; captions get shorter
  // with each grouping, which ends the loop.
  while (restart) {
    restart = false;
    for (int i = 0; i < count && !restart; ++i) {
      int p = 0;
      NthWordWithStart(2, leaves[i]->CaptionText, bar, p);
      if (p == 0) continue;
      const QString g = NthWord(1, leaves[i]->CaptionText, bar);
      THeadTreeNode* from = leaves[i];
      THeadTreeNode* to = nullptr;
      for (int j = i;; ++j) {
        leaves[j]->CaptionText.remove(0, p - 1);
        if (j == count - 1 || NthWord(1, leaves[j + 1]->CaptionText, bar) != g) {
          to = leaves[j];
          break;
        }
      }
      if (from->Depth() == to->Depth()) {
        root.GroupRange(from, to, 20, g);
        restart = true;
      }
    }
  }
}

int MeasureHeadTreeNodes(THeadTreeNode& node, const std::function<int(THeadTreeNode&)>& textHeight) {
  const std::vector<THeadTreeNode*> children = node.Children();
  if (children.empty()) return 0;
  std::vector<int> subtree(children.size(), 0);
  int tallest = 0;
  for (std::size_t k = 0; k < children.size(); ++k) {
    THeadTreeNode* c = children[k];
    subtree[k] = c->FirstChild ? MeasureHeadTreeNodes(*c, textHeight) : 0;
    const int t = textHeight(*c);
    tallest = std::max(tallest, t > 0 ? subtree[k] + t : subtree[k]);
  }
  // Needs the final tallest, hence a second pass. With a leaf of text height 20 beside a group of
  // 15 whose children need 18, tallest is 33: the leaf gets 33 and the group 33 - 18 = 15.
  for (std::size_t k = 0; k < children.size(); ++k) {
    THeadTreeNode* c = children[k];
    c->BandHeight = c->FirstChild ? tallest - subtree[k] : tallest;
  }
  node.BandHeight = tallest;
  return tallest;
}

}  // namespace grid
