#pragma once
// The simple condition builder: the caller fills the text, number and date column lists; the
// user stacks conditions linked by 并且/或者 and gets back the condition text.
#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries {

class TfrmFind : public platform::ui::TForm {
  Q_OBJECT
 public:
  // dateDelimiter: the library connection's date delimiter.
  explicit TfrmFind(const QString& dateDelimiter = QStringLiteral("'"));

  QString WhereText;
  bool Confirmed = false;

  void FormShow() override;
  void Button1Click();  // text condition
  void Button2Click();  // number condition
  void Button5Click();  // date condition
  void Button3Click();  // delete the selected row
  void Button4Click();  // delete all rows
  void BitBtn1Click();  // OK
  void BitBtn2Click();  // cancel

  platform::ui::TLabel *Label1, *Label2, *Label3;
  platform::ui::TComboBox *ComboBox1, *ComboBox2, *ComboBox4;
  platform::ui::TEdit* Edit1;
  platform::ui::TButton* Button1;
  platform::ui::TComboBox *ComboBox3, *ComboBox5, *ComboBox6;
  platform::ui::TEdit* Edit2;
  platform::ui::TButton* Button2;
  platform::ui::TComboBox *ComboBox7, *ComboBox8, *ComboBox9;
  platform::ui::TDateTimePicker* DateTimePicker1;
  platform::ui::TButton* Button5;
  platform::ui::TListView* ListView1;
  platform::ui::TButton *Button3, *Button4;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;

 private:
  // The checked column name, or empty after telling the user what is wrong.
  QString CheckedColumn(platform::ui::TComboBox* columns, platform::ui::TComboBox* comparisons);
  void AddRow(const QString& column, const QString& op, const QString& shown,
              const QString& link, const QString& sql);
  QString dateDelimiter_;
};

}  // namespace queries
