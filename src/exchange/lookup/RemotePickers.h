#pragma once
// The pickers over a remote catalogue result: books (bookinfo) and periodicals (masterdbqk).
// The chosen row stays the current row of the caller's query; Confirmed says whether one was
// chosen.
#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace grid {
class TDBGridGx;
}

namespace exchange::lookup {

class TRemotePicker : public platform::ui::TForm {
  Q_OBJECT
 public:
  void FormShow() override { Confirmed = false; }

  bool Confirmed = false;
  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton* SpeedButton1;  // accept
  platform::ui::TSpeedButton* SpeedButton2;  // cancel
  grid::TDBGridGx* DBGridGx1;
  platform::db::DataSource DataSource1;  // the caller assigns its open remote query

 protected:
  struct Column {
    const char* field;
    const char* title;  // "" = the field name
    int width;
    bool marked;  // bold red
  };
  TRemotePicker(const QString& name, const QString& caption, const std::vector<Column>& columns);
  void Choose(bool confirmed);
};

class TfrmSelBookYc : public TRemotePicker {
  Q_OBJECT
 public:
  TfrmSelBookYc();
  ~TfrmSelBookYc() override;
};

class Tfrmselqkyc : public TRemotePicker {
  Q_OBJECT
 public:
  Tfrmselqkyc();
  ~Tfrmselqkyc() override;
};

extern TfrmSelBookYc* frmSelBookYc;
extern Tfrmselqkyc* frmselqkyc;

}  // namespace exchange::lookup
