#pragma once
// The periodical overdue list.
#include "queries/finds/showcqDlg.h"

namespace queries::finds {

class TfrmshowqkCq : public TOverdueForm {
  Q_OBJECT
 public:
  explicit TfrmshowqkCq(platform::db::Connection* connection);
};

}  // namespace queries::finds
