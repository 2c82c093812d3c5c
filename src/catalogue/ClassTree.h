#pragma once
// The classification trees: built from their table (图书类型, 音像制品类型), cached as text in
// excel/ (tree.txt, treeyx.txt), and turned into a class-code filter.
#include <QString>
#include <optional>

namespace platform::db {
class Connection;
class Query;
}
namespace platform::ui {
class TTreeNode;
class TTreeView;
}

namespace catalogue {

inline const char* const kBookTreeTable = "图书类型";
inline const char* const kBookTreeCache = "excel/tree.txt";

// Caption of a class row.
QString ClassCaption(const QString& code, const QString& name);
// The code and the name of a caption (split at "*"); empty parts when there is no "*".
QString CaptionCode(const QString& caption);
QString CaptionName(const QString& caption);

// Adds the children of class `id` under `node`, recursively, ordered by 分类号. With `carryIds`
// each node carries its row's ID.
void AddClass(platform::db::Connection& connection, const QString& table, int id,
              platform::ui::TTreeNode* node, platform::ui::TTreeView* tree, bool carryIds);
// Clears the tree and builds it from the table.
void BuildTree(platform::db::Connection& connection, const QString& table,
               platform::ui::TTreeView* tree, bool carryIds);

// One line per node, depth first, a TAB per level, CR LF. GB18030: a caption in GBK keeps its GBK
// bytes, and a character beyond GBK (𠮷) is kept rather than written as "?".
void SaveTreeFile(const platform::ui::TTreeView* tree, const QString& path);
// Rebuilds the nodes from a cache file. False with `error` set when the file cannot be read or a
// line is more than one level deeper than the one before (the nodes read so far stay).
bool LoadTreeFile(platform::ui::TTreeView* tree, const QString& path, QString* error);

// What the list and picker windows do at show: load the cache when present, otherwise build
// from the table and write the cache. A damaged cache is reported, then rebuilt from the table.
void LoadOrBuildTree(platform::db::Connection& connection, const QString& table,
                     const QString& cacheRelative, platform::ui::TTreeView* tree);

// The editing of a class table: a new row for `node` under `parent` (its ID goes into the node),
// a renamed row, and the removal of a node's row with every row below it. Each is all or none.
void InsertClassRow(platform::db::Query& query, const QString& table, platform::ui::TTreeNode* node,
                    platform::ui::TTreeNode* parent);
void RenameClassRow(platform::db::Connection& connection, const QString& table, int id,
                    const QString& code, const QString& name);
void DeleteClassRows(platform::db::Connection& connection, const QString& table,
                     platform::ui::TTreeNode* node);
// Replaces the cache file with the tree as it stands.
void WriteTreeCache(const platform::ui::TTreeView* tree, const QString& cacheRelative);

// " where left([column],L)='code'", the code quoted; L counts characters.
QString ClassFilter(const QString& column, const QString& code);

// What a click on a node of a list's class tree asks for: the whole list (the root "全部图书",
// where the tree has one), the rows of one class (`filter` set for `column`), or nothing.
enum class ClassClick { Nothing, All, OneClass };
ClassClick ClickedClass(const platform::ui::TTreeNode* node, const QString& column, QString* filter);

}  // namespace catalogue
