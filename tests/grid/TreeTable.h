#pragma once
// A memory table with a tree over its records, for the grid's view mode: nodes in pre-order by
// level; a closed node hides its descendants from the data set.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "grid/MemTableGx.h"
#include "platform/db/Field.h"
#include "platform/db/MemDataSet.h"

namespace grid_test {

class TreeTable : public platform::db::MemDataSet, public grid::IMemTableGx {
 public:
  // (title, level) per node; every node starts open. `fetched` records are read at first, the
  // rest on FetchRecords (all when negative).
  explicit TreeTable(std::vector<std::pair<QString, int>> nodes, int fetched = -1) {
    for (auto& [title, level] : nodes) nodes_.push_back({title, level, true});
    AddField("节点", platform::db::FieldType::Integer)->SetVisible(false);
    AddField("书名", platform::db::FieldType::String, 30);
    OnFilterRecord = [this](DataSet& ds) { return Shown(ds.FieldByName("节点")->AsInteger()); };
    SetFiltered(true);
    Open();
    FetchRecords(fetched < 0 ? static_cast<int>(nodes_.size()) : fetched);
    First();
  }

  bool treeShown = true;
  int CurrentIndex() const override { return RecNo() - 1; }
  bool TreeShown() const override { return treeShown; }
  int TreeLevel(int i) const override { return NodeOf(i).level; }
  bool HasChildren(int i) const override {
    const int n = visible_.at(static_cast<std::size_t>(i));
    return n + 1 < static_cast<int>(nodes_.size()) && nodes_[n + 1].level > nodes_[n].level;
  }
  bool Expanded(int i) const override { return NodeOf(i).open; }
  bool LastSibling(int i) const override {
    const int n = visible_.at(static_cast<std::size_t>(i));
    for (std::size_t j = n + 1; j < nodes_.size(); ++j) {
      if (nodes_[j].level <= nodes_[n].level) return nodes_[j].level < nodes_[n].level;
    }
    return true;
  }
  bool LineContinues(int i, int level) const override {
    const int n = visible_.at(static_cast<std::size_t>(i));
    for (std::size_t j = n + 1; j < nodes_.size(); ++j) {
      if (nodes_[j].level <= level) return nodes_[j].level == level;
    }
    return false;
  }
  void SetNodeExpanded(bool expanded) override {
    nodes_[visible_.at(static_cast<std::size_t>(CurrentIndex()))].open = expanded;
    Refilter();
  }
  void ExpandAll() override {
    for (Node& n : nodes_) n.open = true;
    Refilter();
  }
  // The moves asked of the table; a check on record refuseRecNo fails.
  struct Move {
    int toRecNo, level;
    bool checkOnly;
  };
  std::vector<Move> moves;
  int refuseRecNo = -1;
  bool MoveRecords(const std::vector<QByteArray>&, int toRecNo, int level, bool checkOnly) override {
    moves.push_back({toRecNo, level, checkOnly});
    return toRecNo != refuseRecNo;
  }
  QStringList FieldValueList(const QString& fieldName) override {
    QStringList values;
    if (fieldName != "书名") return values;
    for (int n = 0; n < fetched_; ++n) values << nodes_[n].title;
    values.sort();
    values.removeDuplicates();
    return values;
  }
  void FetchRecords(int count) override {
    for (; count > 0 && fetched_ < static_cast<int>(nodes_.size()); --count, ++fetched_) {
      AppendRow({fetched_, nodes_[fetched_].title});
    }
    Rebuild();
  }

  // The titles of the records the data set shows, in order.
  QStringList Titles() const {
    QStringList titles;
    for (int n : visible_) titles << nodes_[n].title;
    return titles;
  }

 private:
  struct Node {
    QString title;
    int level;
    bool open;
  };
  const Node& NodeOf(int i) const { return nodes_[visible_.at(static_cast<std::size_t>(i))]; }
  bool Shown(int node) const {
    for (int level = nodes_[node].level, j = node - 1; j >= 0 && level > 1; --j) {
      if (nodes_[j].level < level) {
        if (!nodes_[j].open) return false;
        level = nodes_[j].level;
      }
    }
    return true;
  }
  void Rebuild() {
    visible_.clear();
    for (int n = 0; n < fetched_; ++n) {
      if (Shown(n)) visible_.push_back(n);
    }
  }
  void Refilter() {
    Rebuild();
    DisableControls();
    SetFiltered(false);
    SetFiltered(true);
    EnableControls();
  }

  std::vector<Node> nodes_;
  std::vector<int> visible_;
  int fetched_ = 0;
};

}  // namespace grid_test
