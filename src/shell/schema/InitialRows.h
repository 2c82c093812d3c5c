#pragma once
// The rows a new database starts with: the settings rows, the first operator, a reader type,
// value lists, publisher prefixes, the classification top level and the MARC import mappings.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace shell::schema {

struct TableRows {
  QString table;
  QStringList columns;
  std::vector<QVariantList> rows;
};

const std::vector<TableRows>& InitialRows();

// The first operator's login, documented in the README.
inline constexpr const char* kFirstOperator = "admin";
inline constexpr const char* kFirstOperatorPassword = "admin";

}  // namespace shell::schema
