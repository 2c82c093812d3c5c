#pragma once
// Unit allbookDlg: "书籍条码书标打印": barcodes and spine labels of the books chosen by class or
// query.
#include "queries/labels/LabelListForm.h"

namespace queries::labels {

class TfrmAllBook : public TLabelListForm {
  Q_OBJECT
 public:
  explicit TfrmAllBook(platform::db::Connection* connection);
  ~TfrmAllBook() override;
};

extern TfrmAllBook* frmAllBook;

}  // namespace queries::labels
