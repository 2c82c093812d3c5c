#pragma once
#include <functional>

// The periodical add/edit dialog. It owns no data: its controls edit the current row of the
// periodicals list query, which the opener has put in insert or edit state; the caption is the
// mode.
#include "catalogue/AddForm.h"
#include "catalogue/Numbering.h"
#include "editors/DBDateTimeEditGx.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace catalogue::periodicals {

class TfrmAddqikan;

// The on-line look-up, the camera and the number formats live in libraries built on this one;
// each installs its handler here. A button whose handler is missing stays disabled.
struct TAddQikanHooks {
  std::function<void(TfrmAddqikan&)> search;  // SpeedButton3, Enter in Edit2 or Edit1
  std::function<void(TfrmAddqikan&)> camera;  // SpeedButton19
  std::function<void()> closeCamera;          // the form closes the camera it opened
  std::function<void()> numberFormats;        // SpeedButton10
  std::function<void(TfrmAddqikan&)> masterSearch;  // SpeedButton13, shown with the master catalogue
};
void SetAddQikanHooks(TAddQikanHooks hooks);

class TfrmAddqikan : public TAddForm {
  Q_OBJECT
 public:
  explicit TfrmAddqikan(platform::db::Connection* connection);
  ~TfrmAddqikan() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;

  // Numbering for this window and the periodical imports.
  int getNumLength() const { return numbering_.getNumLength(); }
  QString getNum() const { return numbering_.getNum(); }
  void incNum() const { numbering_.incNum(); }
  // Price text to price, as the add-book window reads one.
  static QString getJG(const QString& text) { return catalogue::getJG(text); }

  void BitBtn1Click();  // save
  void BitBtn2Click();  // cancel
  void SpeedButton5Click();   // automatic number
  void SpeedButton1Click();   // class picker
  void SpeedButton4Click();   // publisher picker
  void SpeedButton11Click();  // copy from another periodical
  void SpeedButton2Click();   // choose a cover picture
  void SpeedButton7Click();   // remove the cover
  void DBEdit2Change();
  // Enables the buttons whose handlers are installed.
  void ApplyHooks();


  platform::ui::TDBEdit *DBEdit1, *DBEdit3, *DBEdit2, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8,
      *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit13, *DBEdit15, *DBEdit16, *DBEdit14, *DBEdit18;
  editors::TDBDateTimeEditGx* DBDateTimeEditGx1;  // 入库时间
  platform::ui::TDBComboBox *DBComboBox4, *DBComboBox2, *DBComboBox1, *DBEdit17;
  platform::ui::TDBMemo* DBMemo1;
  platform::ui::TImage* Image1;
  platform::ui::TCheckBox* CheckBox2;
  platform::ui::TLabel* Label43;  // look-up status
  platform::ui::TEdit *Edit1, *Edit2;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5,
      *SpeedButton6, *SpeedButton7, *SpeedButton8, *SpeedButton10, *SpeedButton11, *SpeedButton13,
      *SpeedButton19;

 private:
  platform::db::Query& List() const;
  bool AddMode() const;
  platform::db::Query* Record() const override { return &List(); }
  void CopyFrom(platform::db::Query& found);
  void ChainKeys();
  platform::db::Connection* connection_;
  Numbering numbering_;
  QString autoNumber_;  // the number 自动编号 last put into the row, until it is saved
};

extern TfrmAddqikan* frmAddqikan;

}  // namespace catalogue::periodicals
