#pragma once
// Unit bookLendOkDlg: the loans popup of the lend desks: the current book loans (or periodical
// loans) of the reader whose number the desk holds.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {
class TDBGridGx;
}

namespace circulation::desks {

class TfrmbookLendOk : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmbookLendOk();
  ~TfrmbookLendOk() override;
  void FormShow() override;

  // The reader number as the desk's Edit1 holds it; set before each show.
  QString ReaderNumber;

  grid::TDBGridGx* DBGridGx1;  // books
  grid::TDBGridGx* DBGridGx2;  // periodicals
  platform::ui::TBitBtn* BitBtn1;
  platform::db::Query ADOQuery1;
  platform::db::Query ADOQuery2;
  platform::db::DataSource DataSource1{&ADOQuery1};
  platform::db::DataSource DataSource2{&ADOQuery2};
};

extern TfrmbookLendOk* frmbookLendOk;

}  // namespace circulation::desks
