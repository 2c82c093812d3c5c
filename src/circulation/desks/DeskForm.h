#pragma once
// The desk window every lend, renewal and return desk is built on: fixed dialog border, a clock
// label updated every second, the operator's name, F-keys that act only in this desk, and the
// reader panel with its roads (number, picker, ID-card number, ID card) and checks.
#include <QColor>
#include <functional>
#include <initializer_list>
#include <optional>

#include "circulation/desks/DeskHelpers.h"
#include "circulation/desks/DeskKind.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::desks {

// Points a desk's global at the desk while it lives.
template <class Desk>
class InstanceSlot {
 public:
  InstanceSlot(Desk*& slot, Desk* self) : slot_(slot), self_(self) { slot_ = self; }
  ~InstanceSlot() {
    if (slot_ == self_) slot_ = nullptr;
  }
  InstanceSlot(const InstanceSlot&) = delete;
  InstanceSlot& operator=(const InstanceSlot&) = delete;

 private:
  Desk*& slot_;
  Desk* self_;
};

class TDeskForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TDeskForm(const DeskKind& kind);
  const DeskKind& Kind() const { return kind_; }
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  virtual void SpeedButton1Click() = 0;  // reader look-up
  void Button1Click();                   // look-up by ID-card number
  void SpeedButton13Click();             // ID-card read

  void Timer1Timer();
  platform::ui::TTimer* Timer1;
  platform::ui::TLabel* Label12 = nullptr;  // operator's name
  platform::ui::TLabel* Label13 = nullptr;  // clock

  platform::ui::TPanel* Panel1 = nullptr;       // top row
  platform::ui::TGroupBox* GroupBox1 = nullptr;  // 读者信息
  platform::ui::TEdit* Edit1 = nullptr;          // reader number
  platform::ui::TComboBox* ComboBox1 = nullptr;  // reader name on the lend desks
  platform::ui::TEdit* Edit2 = nullptr;          // reader name on the other desks
  platform::ui::TEdit *Edit3 = nullptr, *Edit4 = nullptr, *Edit11 = nullptr;
  platform::ui::TSpeedButton* SpeedButton13 = nullptr;  // 读身份证
  platform::ui::TPanel* Panel2 = nullptr;               // 读者照片
  platform::ui::TImage* Image1 = nullptr;
  platform::ui::TListView* ListView1 = nullptr;

  // The reader the last look-up accepted ("" after a clear or a refusal): what the desk lists
  // or lends belongs to this reader only.
  QString AcceptedReader;

 protected:
  // F2 ... F7 without modifiers; true when the desk used the key.
  virtual bool DeskKey(int key) = 0;
  // Name, caption and client size.
  void Frame(const QString& name, const QString& caption);
  // Once the desk's own controls stand: the status line along the bottom edge and the reader
  // roads' keys and buttons.
  void FinishDesk();
  void ShowOperatorAndClock();
  // A group box or panel in the desks' light background.
  static void Tint(platform::ui::TControl* control);
  // A button's handler; nothing for a button the desk does not have.
  static void Wire(platform::ui::TControl* button, std::function<void()> run);
  // A picture button of the top row (icon over caption) in the row's next place, doing `run`.
  platform::ui::TSpeedButton* TopButton(const QString& name, const QString& caption,
                                        int standardIcon, std::function<void()> run);
  // A button of the bottom row, BitBtn<number>, doing what its twin on the top row does.
  struct RowButton {
    platform::ui::TBitBtn*& button;
    int number;
    const char* caption;
    platform::ui::TSpeedButton* twin;
  };
  // The bottom row from `left` on; its last button is the cancel button (Esc).
  void AddButtonRow(int left, int top, int width, std::initializer_list<RowButton> buttons);
  // A small picture button beside an edit.
  platform::ui::TSpeedButton* SideButton(QWidget* parent, const QString& name, int standardIcon,
                                         int left, int top);
  platform::ui::TEdit* AddEdit(QWidget* parent, const QString& name, const QString& label,
                               int left, int top, int width, int labelWidth = 0);
  platform::ui::TGroupBox* AddGroup(const QString& name, const QString& caption, int top,
                                    int height);

  // The top row and the reader box up to the desk's own rows, built in this order so the tab
  // order stays the same in every desk: Edit1 with the reader picker, the name (a list of
  // names on the lend desks, a field elsewhere), sex, type, ID-card number and 读身份证.
  void BuildReaderBox(const QString& pickerName, bool nameList);
  // The photo frame, after the desk's own rows.
  void AddPhoto();
  // The reader picker below the reader number; the chosen reader is looked up.
  void PickReader();
  platform::ui::TSpeedButton* ReaderPicker = nullptr;

  // Reader look-up steps shared by every desk: the number checked, the reader's refusals, the
  // reader shown. Nothing when the reader is refused (the refusal is shown).
  std::optional<ReaderInfo> ShowReader(bool testExpiry, bool returning = false);
  void ReaderRefused(const QString& message, bool selectText);
  // What the shown reader still owes (charges of loans that ended by a withdrawal or a loss):
  // said at the look-up, and taken there in cash or from the deposit, or left for later.
  void OfferOwedCharges(const ReaderInfo& reader);
  // The reader last offered his charges at this desk, and whether the look-up under way finds
  // the borrower of a scanned item: scanning his items one by one asks him once.
  QString owedOfferedTo_;
  bool lookingUpBorrower_ = false;
  // Fills in the reader number and looks the reader up.
  void SetReaderFromNumber(const QString& number);
  // "请先输入读者编号！" when the reader number is empty.
  bool ReaderGiven();
  // The reader number still names the reader looked up last; refuses with a message if not.
  bool SameReader();
  // Empties the reader panel and the given fields; focus to the reader number.
  void ClearDesk(std::initializer_list<platform::ui::TEdit*> fields);
  // Ticks or unticks every row of the list.
  void TickAll(bool on);
  // The reader's current loans of this kind (with `existingOnly`, loans of deleted items do not
  // count).
  int LoanCount(const QString& reader, bool existingOnly = false) const;
  // Runs a commit in one transaction: `work` returns "" to commit, and `done` is shown; or a
  // refusal, which is shown after everything is rolled back. On the server the listed items'
  // rows (`itemId` of each list row) are locked first, in ID order, so two desks never wait on
  // each other; a deadlock or serialization failure is run again a few times before the desk
  // says the commit did not happen. Any other error rolls back too and goes on to the error
  // guard. A commit whose landing the server could not confirm is Unknown: the desk clears what
  // may have been saved, so a second press cannot act on it again.
  enum class Outcome { Saved, NotSaved, Unknown };
  Outcome Transact(const std::function<QString(platform::db::Connection&)>& work, const QString& done,
                   const std::function<int(platform::ui::TListItem*)>& itemId = {});
  // The reader's loans of this kind joined with their items, in lending order.
  void OpenLoans(platform::db::Query& q, const QString& reader) const;
  // The shared book picker over several books, below `anchor`; true when one was chosen (the
  // current row of `books`).
  static bool PickBook(platform::db::Query& books, QWidget* anchor);
  // The list's columns: caption and width.
  void AddColumns(std::initializer_list<std::pair<QString, int>> columns);
  // The row of the reader's type (empty when the type is not there).
  static void OpenReaderType(platform::db::Query& q, const QString& type);

 private:
  const DeskKind& kind_;
  int topButtons_ = 0;
};

}  // namespace circulation::desks
