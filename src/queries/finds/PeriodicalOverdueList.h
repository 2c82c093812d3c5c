#pragma once
// Unit showqkcqDlg: the periodical overdue list.
#include "queries/finds/OverdueList.h"

namespace queries::finds {

class TfrmshowqkCq : public TOverdueForm {
  Q_OBJECT
 public:
  explicit TfrmshowqkCq(platform::db::Connection* connection);
};

}  // namespace queries::finds
