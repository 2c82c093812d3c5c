#pragma once
// What an import says when its COMMIT failed: every record had gone in, so none is blamed.
#include <QString>

#include "platform/db/Failure.h"

namespace exchange_import {

// `head` says that nothing was imported ("Marc数据导入失败，本次没有导入任何数据！"), the next line
// why. A commit whose landing the server could not confirm is said as the desks say it: the import
// may be there, and the librarian looks before importing again.
inline QString CommitFailureText(const QString& head, const platform::db::DbError& error,
                                 const platform::db::ConnectionSettings& where) {
  if (platform::db::IsOutcomeUnknown(error)) return error.Message();
  if (const QString storage = platform::db::StorageProblemText(error, where); !storage.isEmpty())
    return head + u'\n' + storage;
  return head + u'\n' + platform::db::FailureText(QString(), error).mid(1);  // the reason alone
}

}  // namespace exchange_import
