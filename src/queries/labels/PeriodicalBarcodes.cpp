/*
 * Configures the shared label list form for periodicals with a single report choice. A global
 * pointer follows the newest window, and only that window's own destructor clears it.
 */
#include "queries/labels/PeriodicalBarcodes.h"

namespace queries::labels {

TfrmAllqikan* frmAllqikan = nullptr;

TfrmAllqikan::TfrmAllqikan(platform::db::Connection* connection)
    : TLabelListForm(connection, QStringLiteral("期刊资料"), QStringLiteral("期刊编号"), QStringLiteral("全部期刊"),
                     {{"RadioButton1", "预览期刊条形码", "report/qikanCode.rpf"}}, false) {
  frmAllqikan = this;
  SetName(QStringLiteral("frmAllqikan"));
  SetCaption(QStringLiteral("打印期刊条形码"));
}

TfrmAllqikan::~TfrmAllqikan() {
  if (frmAllqikan == this) frmAllqikan = nullptr;
}

}  // namespace queries::labels
