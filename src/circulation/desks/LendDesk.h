#pragma once
// The lend desk of every kind of item: a reader, the reader's limits, a pending list of checked
// items, and a commit that lends the whole list at once. The book and periodical desks look
// items up by number, title and ISBN/ISSN and take the limits from the reader's type; the
// audio-visual desk has the number only and the same limits for every reader.
#include <QDate>

#include "circulation/desks/DeskForm.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class TLendDesk : public TDeskForm {
  Q_OBJECT
 public:
  explicit TLendDesk(const DeskKind& kind);
  ~TLendDesk() override;

  void FormShow() override;
  void SpeedButton1Click() override;  // reader look-up
  void SpeedButton2Click();           // item look-up by number
  void SpeedButton3Click();           // item look-up by title
  void SpeedButton4Click();           // item look-up by ISBN / ISSN
  void ComboBox1Click();              // look-up by name
  void SpeedButton12Click();          // loans popup
  void BitBtn1Click();                // commit
  void BitBtn2Click();                // remove the selected row
  void BitBtn3Click();                // clear
  void BitBtn4Click();                // close
  void Action1Execute();              // F2
  void Action2Execute();              // F3

  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton7, *SpeedButton10, *SpeedButton11;
  // 可借数量, 可借天数, 已借数量; 允许续借 (none on the audio-visual desk).
  platform::ui::TEdit *Edit5, *Edit6, *Edit10, *Edit12 = nullptr;
  platform::ui::TSpeedButton* SpeedButton12 =
      nullptr;  // loans popup (not on the audio-visual desk)
  platform::ui::TGroupBox* GroupBox2;                    // the item group
  // Number; title and ISBN / ISSN (not on the audio-visual desk).
  platform::ui::TEdit *Edit7, *Edit8 = nullptr, *Edit9 = nullptr;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
  platform::db::Query ADOQuery1;  // readers and books of the look-ups
  platform::db::Query ADOQuery2;  // the item look-ups

 protected:
  bool DeskKey(int key) override;
  // The button beside the item number: a picker on the book and periodical desks, the number
  // look-up on the audio-visual desk.
  platform::ui::TSpeedButton* ItemButton = nullptr;
  void ItemButtonClick();

 private:
  enum class ItemRoad { Number, Title, Code };
  void ItemLookUp(ItemRoad road);
  void AddPending(const platform::db::Query& item);
  bool Available(const platform::db::Query& item, platform::ui::TEdit* field);
  // The reader number of the book's first reservation ("" when none).
  QString Holder(int id) const;
  int PendingCount(int id) const;
  void Commit();
  // The sub-item that holds the row's ID.
  static constexpr int kId = 5;
};

}  // namespace circulation::desks
