#pragma once
// One design for the modal pickers that find a book, a periodical or a reader by one of its
// columns and hand its number back: a search bar (field, comparison, value), choose/cancel/
// search buttons and a read-only grid of the table.
#include <QString>
#include <QStringList>

#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell::lists {

// One grid column of a picker.
struct PickerColumn {
  QString field;
  QString title;         // empty: the field name
  QColor color;          // invalid: the grid's text colour
  bool bold = false;
  bool visible = true;
  QString displayFormat;  // the footer sum uses it too
  int width = 0;          // 0: as wide as the title needs (a text field's size would be far wider)
  grid::TFooterValueType footer = grid::fvtNon;
  QString footerText;     // the text of a fvtStaticText footer
};

inline PickerColumn Plain(const QString& field, const QString& title = {}) {
  PickerColumn c;
  c.field = field;
  c.title = title;
  return c;
}
inline PickerColumn Hidden(const QString& field) {
  PickerColumn c = Plain(field);
  c.visible = false;
  return c;
}
// Red or blue bold figures (prices, copies).
inline PickerColumn Bold(const QString& field, const QColor& color, const QString& format = {}) {
  PickerColumn c = Plain(field);
  c.color = color;
  c.bold = true;
  c.displayFormat = format;
  return c;
}

// A column for long texts (titles, authors, addresses).
inline PickerColumn Wide(PickerColumn c, int width = 160) {
  c.width = width;
  return c;
}
// The column with a footer: a count, a sum, or a fixed text such as "合计".
inline PickerColumn Footed(PickerColumn c, grid::TFooterValueType type, const QString& text = {}) {
  c.footer = type;
  c.footerText = text;
  return c;
}

struct PickerDesign {
  QString caption;
  QString name;          // the form's Name
  QString table;         // 书籍资料
  QString numberColumn;  // 书籍编号: the order and the chosen number
  QStringList fields;    // the search field list; the first is chosen at show
  int showLimit = 0;     // rows listed at show (0: all)
  QList<PickerColumn> columns;
};

class TNumberPicker : public platform::ui::TForm {
  Q_OBJECT
 public:
  TNumberPicker(platform::db::Connection* connection, PickerDesign design);

  bool Confirmed = false;
  QString SelectedNumber;

  void FormShow() override;
  void SpeedButton3Click();  // search (Enter in Edit1 too)
  void SpeedButton1Click();  // choose (a double click on the grid too)
  void SpeedButton2Click();  // cancel
  void Edit1KeyPress(char16_t& Key);

  platform::ui::TPanel* Panel1;
  platform::ui::TComboBox* ComboBox1;  // field
  platform::ui::TComboBox* ComboBox2;  // comparison
  platform::ui::TEdit* Edit1;          // value
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  void Run(const QString& sql, const QVariantList& params);
  PickerDesign design_;
};

}  // namespace shell::lists
