#pragma once
// Unit allreaderdlg: "打印读者条形码、读者借阅证": reader barcodes and reader cards with the
// reader's photo.
#include "queries/labels/LabelListForm.h"

namespace queries::labels {

class TfrmAllreader : public TLabelListForm {
  Q_OBJECT
 public:
  explicit TfrmAllreader(platform::db::Connection* connection);
  ~TfrmAllreader() override;
};

extern TfrmAllreader* frmAllreader;

}  // namespace queries::labels
