#pragma once
#include <functional>

// The book add/edit dialog. It owns no data: its controls edit the current row of the books
// list query, which the opener has put in insert or edit state; the caption is the mode.
#include "catalogue/AddForm.h"
#include "catalogue/Numbering.h"
#include "editors/DBDateTimeEditGx.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/db/DBControls.h"

namespace catalogue {

class Tfrmbook;
class TfrmAddBook;

// The on-line look-ups, the camera and the number formats live in libraries built on this one;
// each installs its handler here. A button whose handler is missing stays disabled.
struct TAddBookHooks {
  std::function<void(TfrmAddBook&)> isbnSearch;   // SpeedButton8, Enter in Edit2
  std::function<void(TfrmAddBook&)> titleSearch;  // SpeedButton16, Enter in Edit12
  std::function<void(TfrmAddBook&)> camera;       // SpeedButton19
  std::function<void()> closeCamera;              // the form closes the camera it opened
  std::function<void()> numberFormats;            // SpeedButton10
  std::function<void(TfrmAddBook&)> masterSearch; // SpeedButton13, shown with the master catalogue
  std::function<void(TfrmAddBook&)> coverSearch;  // SpeedButton15/SpeedButton12, shown with cover searches on
  std::function<void(TfrmAddBook&)> opacSession;  // RadioButton3: the OPAC source gets its session
};
void SetAddBookHooks(TAddBookHooks hooks);
const TAddBookHooks& AddBookHooks();

class TfrmAddBook : public TAddForm {
  Q_OBJECT
 public:
  explicit TfrmAddBook(platform::db::Connection* connection);
  ~TfrmAddBook() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;  // F2: the ISBN look-up box

  // Numbering for this window, the imports and the look-ups.
  QString getNum() const { return numbering_.getNum(); }
  void incNum() const { numbering_.incNum(); }
  int getNumLength() const { return numbering_.getNumLength(); }
  QString getSsh(const QString& code) const;
  static QString getJG(const QString& text) { return catalogue::getJG(text); }

  void BitBtn1Click();  // save
  void BitBtn2Click();  // cancel
  void DBEdit1KeyPress(char16_t& Key);   // 书籍编号
  void DBEdit3KeyPress(char16_t& Key);   // 标准ISBN
  void DBEdit2KeyPress(char16_t& Key);   // 书籍名称
  void DBEdit6KeyPress(char16_t& Key);   // 分类号
  void DBEdit23KeyPress(char16_t& Key);  // 种次号
  void DBEdit8KeyPress(char16_t& Key);   // 出版社名
  void SpeedButton3Click();  // automatic number
  void SpeedButton1Click();  // class picker
  void SpeedButton4Click();  // publisher picker
  void SpeedButton2Click();  // choose a cover picture
  void SpeedButton7Click();  // remove the cover
  void SpeedButton14Click(); // enlarge the cover
  void SpeedButton11Click(); // copy another book's description
  void DBEdit2Change();
  void OptionClick(platform::ui::TCheckBox* box);
  // The copy and volume options back at their defaults, so one title's copies never carry over.
  void ResetOptions();
  // Takes the description of the pre-catalogued record with this ISBN (the picker chooses among
  // several) into the row being entered; false when there is none or the choice is cancelled.
  bool TakePrecatalogued(const QString& isbn);
  // Enables the buttons whose handlers are installed.
  void ApplyHooks();

  bool Confirmed = false;
  platform::ui::TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit19, *DBEdit8, *DBEdit4, *DBEdit9,
      *DBEdit5, *DBEdit11, *DBEdit10, *DBEdit15, *DBEdit16, *DBEdit17, *DBEdit12, *DBEdit13,
      *DBEdit6, *DBEdit7, *DBEdit23, *DBEdit22, *DBEdit14, *DBEdit18;
  editors::TDBDateTimeEditGx* DBDateTimeEditGx1;  // 入库时间
  platform::ui::TDBComboBox *DBComboBox4, *DBComboBox2, *DBComboBox3, *DBComboBox1, *DBComboBox5,
      *DBComboBox6, *DBComboBox7;
  platform::ui::TDBMemo *DBMemo2, *DBMemo1;
  platform::ui::TImage* Image1;
  platform::ui::TPanel* Panel3;  // options, add mode only
  platform::ui::TCheckBox *CheckBox4, *CheckBox2, *CheckBox7, *CheckBox6, *CheckBox5;
  platform::ui::TCheckBox *CheckBox1, *CheckBox3;  // title and ISBN duplicate checks
  platform::ui::TEdit *Edit1, *Edit10, *Edit11;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;
  platform::ui::TGroupBox* GroupBox2;  // on-line look-ups
  platform::ui::TEdit *Edit2, *Edit12;
  platform::ui::TSpeedButton *SpeedButton8, *SpeedButton16, *SpeedButton15, *SpeedButton9, *SpeedButton12;
  platform::ui::TRadioButton *RadioButton6, *RadioButton3, *RadioButton4;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::ui::TSpeedButton *SpeedButton3, *SpeedButton1, *SpeedButton4, *SpeedButton2,
      *SpeedButton7, *SpeedButton14, *SpeedButton19, *SpeedButton10, *SpeedButton11, *SpeedButton13;

 private:
  // Enter and arrow moves between the fields and the focused field's highlight.
  void KeyFlow();
  platform::db::Query& List() const;
  bool AddMode() const;
  // 分卷册号 texts of the rows one save writes for the ticked volume option; empty without one.
  QStringList VolumeTexts() const;
  // Writes one more row like the saved one under the next accession number.
  void AddSibling(const platform::db::Query& saved, const QString& volume);
  platform::db::Query* Record() const override { return &List(); }
  void SetCallNumber(const QString& code);
  void FillPublisher(const QString& isbn);
  // The duplicate check by one column; true when a book was copied or the check is over.
  bool OfferCopy(const QString& column, const QString& value, const QString& question,
                 const QStringList& columns, bool* copied = nullptr);
  void ShowCover();
  platform::db::Connection* connection_;
  Numbering numbering_;
  QString autoNumber_;  // the number 自动编号 last put into the row, until it is saved
};

extern TfrmAddBook* frmAddBook;

}  // namespace catalogue
