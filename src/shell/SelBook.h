#pragma once
// The book picker: shows the caller's own result over 书籍资料; the chosen book is left as the
// current row of that result. Confirmed says whether the user chose one.
#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {
class TDBGridGx;
}

namespace shell {

class TfrmSelBook : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmSelBook();
  ~TfrmSelBook() override;
  void FormShow() override;

  bool Confirmed = false;

  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton* SpeedButton1;  // confirm
  platform::ui::TSpeedButton* SpeedButton2;  // cancel
  grid::TDBGridGx* DBGridGx1;
  platform::db::DataSource DataSource1;  // the caller assigns its data set

 private:
  void Choose(bool confirmed);
};

extern TfrmSelBook* frmSelBook;

// With more than one row in `rows` the picker lets the user choose (made first when missing and
// `make`; placed under `below` when given). True when `rows` stands on the chosen or only row.
bool ChooseBookRow(platform::db::DataSet& rows, QWidget* below = nullptr, bool make = true);

}  // namespace shell
