#pragma once
// The lend desk: a reader, the reader type's limits, a pending list of checked items, and a
// commit that lends the whole list at once. Books by default; the periodical desk is this desk
// made with the periodical kind.
#include <QDate>

#include "circulation/desks/DeskKind.h"
#include "circulation/desks/DeskSupport.h"
#include "platform/db/Query.h"

namespace circulation::desks {

class TfrmbookLendOk;

class TfrmbookLend : public TDeskForm {
  Q_OBJECT
 public:
  TfrmbookLend();
  ~TfrmbookLend() override;
  const DeskKind& Kind() const { return kind_; }

  void FormShow() override;
  void SpeedButton1Click();  // reader look-up
  void SpeedButton2Click();  // item look-up by number
  void SpeedButton3Click();  // item look-up by title
  void SpeedButton4Click();  // item look-up by ISBN
  void ComboBox1Click();     // look-up by name
  void SpeedButton5Click();  // reader picker
  void SpeedButton9Click();  // item picker
  void SpeedButton12Click();  // loans popup
  void SpeedButton13Click();  // ID-card read
  void Button1Click();        // look-up by ID-card number
  void BitBtn1Click();        // commit
  void BitBtn2Click();        // remove the selected row
  void BitBtn3Click();        // clear
  void BitBtn4Click();        // close
  void Action1Execute();      // F2
  void Action2Execute();      // F3

  platform::ui::TPanel* Panel1;  // top row
  platform::ui::TSpeedButton *SpeedButton6, *SpeedButton7, *SpeedButton10, *SpeedButton11;
  platform::ui::TGroupBox* GroupBox1;  // 读者信息
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* SpeedButton5;
  platform::ui::TComboBox* ComboBox1;
  platform::ui::TEdit *Edit3, *Edit4, *Edit11, *Edit5, *Edit6, *Edit12, *Edit10;
  platform::ui::TSpeedButton *SpeedButton13, *SpeedButton12;
  platform::ui::TPanel* Panel2;  // 读者照片
  platform::ui::TImage* Image1;
  platform::ui::TGroupBox* GroupBox2;  // 书籍信息
  platform::ui::TEdit *Edit7, *Edit9, *Edit8;
  platform::ui::TSpeedButton* SpeedButton9;
  platform::ui::TListView* ListView1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
  platform::db::Query ADOQuery1;  // readers and books of the look-ups
  platform::db::Query ADOQuery2;  // the item look-ups

  // The reader the last look-up accepted ("" after a clear or a refusal): the pending list is
  // lent to this reader only.
  QString AcceptedReader;

 protected:
  explicit TfrmbookLend(const DeskKind& kind);
  bool DeskKey(int key) override;

 private:
  const DeskKind& kind_;
  enum class ItemRoad { Number, Title, Isbn };
  void ItemLookUp(ItemRoad road);
  void ReaderRefused(const QString& message, bool selectText);
  void AddPending(const platform::db::Query& book);
  bool Available(const platform::db::Query& book, platform::ui::TEdit* field);
  int PendingCount(int id) const;
  // The reader's loans now (loans of deleted books do not count; every periodical loan does).
  int CurrentLoans(const QString& reader) const;
  void Commit();
  void SetReaderFromNumber(const QString& number) override;
};

extern TfrmbookLend* frmbookLend;

}  // namespace circulation::desks
