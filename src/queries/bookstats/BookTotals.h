#pragma once
// Unit booktjDlg: "书籍统计": the totals of the rows the books list shows (its filter) — copies,
// lent, on the shelf, titles and value.
#include "platform/db/Connection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries::bookstats {

class TfrmbookTj : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmbookTj(platform::db::Connection* connection);

  void FormShow() override;
  void Button1Click();  // 开始统计
  void Button2Click();  // 关闭

  // Set by the books list before showing: its filter (" where ..." or empty) and kind columns.
  QString Condition;
  QString KindFields;

  // Caption labels (red) and the values beside them.
  platform::ui::TLabel *Label17, *Label9, *Label12, *Label14, *Label7;
  platform::ui::TLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  platform::ui::TButton *Button1, *Button2;

 private:
  platform::db::Connection* connection_;
};

}  // namespace queries::bookstats
