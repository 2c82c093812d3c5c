/*
 * Configures the shared label list form for readers with two report choices, the barcode and the
 * card. The global pointer follows the newest window, so destroying an older one leaves it
 * unchanged.
 */
#include "queries/labels/ReaderCards.h"

namespace queries::labels {

TfrmAllreader* frmAllreader = nullptr;

TfrmAllreader::TfrmAllreader(platform::db::Connection* connection)
    : TLabelListForm(connection, QStringLiteral("读者资料"), QStringLiteral("读者编号"), QString(),
                     {{"RadioButton1", "预览读者条形码", "report/readercode.rpf"},
                      {"RadioButton2", "预览读者借阅证", "report/reader.rpf"}},
                     true) {
  frmAllreader = this;
  SetName(QStringLiteral("frmAllreader"));
  SetCaption(QStringLiteral("打印读者条形码、读者借阅证"));
}

TfrmAllreader::~TfrmAllreader() {
  if (frmAllreader == this) frmAllreader = nullptr;
}

}  // namespace queries::labels
