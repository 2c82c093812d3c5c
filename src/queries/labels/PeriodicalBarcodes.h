#pragma once
// Unit allQikanDlg: "打印期刊条形码": barcodes of the periodicals chosen by class or query.
#include "queries/labels/LabelListForm.h"

namespace queries::labels {

class TfrmAllqikan : public TLabelListForm {
  Q_OBJECT
 public:
  explicit TfrmAllqikan(platform::db::Connection* connection);
  ~TfrmAllqikan() override;
};

extern TfrmAllqikan* frmAllqikan;

}  // namespace queries::labels
