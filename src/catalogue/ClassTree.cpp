/*
 * Moves a class tree between its three forms: rows linked by parent number, nodes in a tree view,
 * and a tab-indented text cache. List and picker windows go through LoadOrBuildTree, which prefers
 * the cache and falls back to the table. Editors build straight from the table with row IDs in the
 * nodes, and the insert and delete functions rely on those IDs. Captions of the form code*name are
 * the common currency: they are written to the cache, taken apart for table writes and turned into
 * list filters.
 */
#include "catalogue/ClassTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "catalogue/Transaction.h"
#include "platform/base/ProgramDir.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

namespace catalogue {

using platform::ui::TTreeNode;
using platform::ui::TTreeView;

QString ClassCaption(const QString& code, const QString& name) { return code + "*" + name; }

QString CaptionCode(const QString& caption) {
  const int star = caption.indexOf(u'*');
  return star < 0 ? QString() : caption.left(star);
}

// Takes the text between the first and the second star: "TP3*Computing*x" gives "Computing", and
// "TP3*Computing" gives the same.
QString CaptionName(const QString& caption) {
  const int star = caption.indexOf(u'*');
  if (star < 0) return {};
  const QString rest = caption.mid(star + 1);
  const int next = rest.indexOf(u'*');
  return next < 0 ? rest : rest.left(next);
}

namespace {

struct ClassRow {
  int id;
  QString code, name;
};

// Copies the rows into a list so that the query is gone before AddClass descends; otherwise every
// level of the recursion would keep its own query open.
QList<ClassRow> Children(platform::db::Connection& connection, const QString& table, int parent) {
  platform::db::Query q(&connection);
  q.SetSQL("select * from [" + table + "] where [父号]=? order by [分类号]");
  q.SetParams({parent});
  q.Open();
  QList<ClassRow> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.push_back({q.FieldByName("ID")->AsInteger(), q.FieldByName("分类号")->AsString(),
                    q.FieldByName("分类名称")->AsString()});
  return rows;
}

}  // namespace

void AddClass(platform::db::Connection& connection, const QString& table, int id, TTreeNode* node,
              TTreeView* tree, bool carryIds) {
  for (const ClassRow& row : Children(connection, table, id)) {
    // A row that names itself as its parent would recurse for ever.
    if (row.id == id) continue;
    // Without carryIds the node data stays an invalid QVariant, which InsertClassRow and
    // DeleteClassRows test for to tell "no row known" from a real ID.
    TTreeNode* child = tree->AddChild(node, ClassCaption(row.code, row.name),
                                      carryIds ? QVariant(row.id) : QVariant());
    AddClass(connection, table, row.id, child, tree, carryIds);
  }
}

void BuildTree(platform::db::Connection& connection, const QString& table, TTreeView* tree,
               bool carryIds) {
  tree->Clear();
  // Parent number 0 marks the top-level classes, and the null node puts them at the top of the
  // tree.
  AddClass(connection, table, 0, nullptr, tree, carryIds);
  tree->FullExpand();
}

namespace {

void WriteNode(const TTreeNode* node, int depth, QByteArray& out) {
  out += QByteArray(depth, '\t');
  out += platform::text::ToGb18030(node->Text());
  out += "\r\n";
  for (int i = 0; i < node->Count(); ++i) WriteNode(node->Item(i), depth + 1, out);
}

}  // namespace

void SaveTreeFile(const TTreeView* tree, const QString& path) {
  QByteArray out;
  for (int i = 0; i < tree->TopCount(); ++i) WriteNode(tree->TopItem(i), 0, out);
  // QFile does not create folders, so a missing cache folder would make the open below fail.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
    throw platform::ui::Exception(QStringLiteral("无法写入文件：") + path);
}

bool LoadTreeFile(TTreeView* tree, const QString& path, QString* error) {
  tree->Clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("无法读取文件：") + path;
    return false;
  }
  // Splitting the raw bytes before decoding is sound because no multi-byte GB18030 character
  // contains a line feed or tab byte.
  const QList<QByteArray> lines = file.readAll().split('\n');
  QList<TTreeNode*> chain;  // the last node of each level
  for (QByteArray line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    // The file ends in a line break, so the split leaves an empty last piece; it is skipped here
    // like other blank lines.
    if (line.trimmed().isEmpty()) continue;
    int depth = 0;
    while (depth < line.size() && line.at(depth) == '\t') ++depth;
    const QString caption = platform::text::FromGb18030(line.mid(depth));
    // The chain holds one node per level of the current path, so its size is the deepest level
    // allowed next. After lines at depths 0 and 1 it holds two nodes: depth 2 is accepted, depth 3
    // is refused. The first line must have depth 0.
    if (depth > chain.size()) {
      if (error) *error = QString("Invalid level (%1) for item \"%2\"").arg(depth).arg(caption);
      tree->FullExpand();
      return false;
    }
    TTreeNode* parent = depth == 0 ? nullptr : chain.at(depth - 1);
    TTreeNode* node = tree->AddChild(parent, caption);
    // Drops the finished branch before adding the new node. With three nodes in the chain, a line
    // at depth 1 hangs under entry 0, the chain shrinks to one and then grows to two.
    chain.resize(depth);
    chain.push_back(node);
  }
  tree->FullExpand();
  return true;
}

void LoadOrBuildTree(platform::db::Connection& connection, const QString& table,
                     const QString& cacheRelative, TTreeView* tree) {
  const QString path = platform::ProgramPath(cacheRelative);
  if (QFileInfo::exists(path)) {
    QString error;
    if (LoadTreeFile(tree, path, &error)) return;
    // A damaged cache is only a snapshot: say so and take the tree from the table again.
    platform::ui::MessageBox(error, QStringLiteral("提示"), platform::ui::MB_ICONEXCLAMATION);
  }
  // Built without IDs, to match a tree read from the cache, which has none either. Code using this
  // tree must not expect row IDs in its nodes.
  BuildTree(connection, table, tree, false);
  SaveTreeFile(tree, path);
}

// Matches by prefix, so a class brings in its subclasses when their codes extend its own: code
// "TP3" compares the first 3 characters and also finds "TP31".
QString ClassFilter(const QString& column, const QString& code) {
  return " where left([" + column + "]," + QString::number(code.size()) + ")=" +
         platform::db::Connection::QuoteText(code);
}

// The filter is written just for OneClass; for the other results it keeps the caller's old value,
// so test the result first.
ClassClick ClickedClass(const TTreeNode* node, const QString& column, QString* filter) {
  if (!node) return ClassClick::Nothing;
  if (node->Text() == QStringLiteral("全部图书")) return ClassClick::All;
  if (!node->Text().contains(u'*')) return ClassClick::Nothing;
  *filter = ClassFilter(column, CaptionCode(node->Text()));
  return ClassClick::OneClass;
}

void InsertClassRow(platform::db::Query& query, const QString& table, TTreeNode* node,
                    TTreeNode* parent) {
  // No parent, or a parent without an ID, means a top-level class.
  const int parentId = parent && parent->Data().isValid() ? parent->Data().toInt() : 0;
  platform::db::OpenSql(query, QStringLiteral("select * from [%1] where [父号]=? order by 分类号").arg(table), {parentId});
  query.Append();
  query.FieldByName("父号")->SetAsInteger(parentId);
  query.FieldByName("分类号")->SetAsString(CaptionCode(node->Text()));
  query.FieldByName("分类名称")->SetAsString(CaptionName(node->Text()));
  query.Post();
  // Read after Post, when the database has numbered the row. Renaming, deleting or adding below
  // this node later in the session depends on this ID.
  node->SetData(query.FieldByName("ID")->AsInteger());
}

void RenameClassRow(platform::db::Connection& connection, const QString& table, int id,
                    const QString& code, const QString& name) {
  RunInTransaction(connection, [&] {
    connection.Execute(QStringLiteral("update [%1] set [分类号]=? where [ID]=?").arg(table), {code, id});
    connection.Execute(QStringLiteral("update [%1] set [分类名称]=? where [ID]=?").arg(table),
                       {name, id});
  });
}

// Collects the IDs by walking the tree nodes level by level, not by querying the table, so the
// nodes must still be in place when this is called. The nodes themselves are left for the caller
// to remove.
void DeleteClassRows(platform::db::Connection& connection, const QString& table, TTreeNode* node) {
  QList<int> ids;
  QList<TTreeNode*> pending{node};
  while (!pending.isEmpty()) {
    TTreeNode* n = pending.takeFirst();
    if (n->Data().isValid()) ids << n->Data().toInt();
    for (int i = 0; i < n->Count(); ++i) pending << n->Item(i);
  }
  RunInTransaction(connection, [&] {
    for (int id : ids) connection.Execute(QStringLiteral("delete from [%1] where [ID]=?").arg(table), {id});
  });
}

void WriteTreeCache(const TTreeView* tree, const QString& cacheRelative) {
  const QString path = platform::ProgramPath(cacheRelative);
  // The result of the removal is not needed: SaveTreeFile truncates an existing file and throws if
  // it cannot write.
  if (QFile::exists(path)) QFile::remove(path);
  SaveTreeFile(tree, path);
}

}  // namespace catalogue
