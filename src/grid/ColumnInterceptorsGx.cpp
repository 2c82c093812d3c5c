/*
 * Applies a stored width and a stored column order to live columns, and writes the current order
 * as quoted comma text. Reading the order splits that text into field names and moves the matching
 * columns one by one within a single update.
 */
#include "grid/ColumnInterceptorsGx.h"

#include <QStringList>

#include "grid/DBGridColumnsGx.h"
#include "grid/DBGridGx.h"

namespace grid {

namespace {

// Comma text: items separated by commas or blanks; a double-quoted item keeps its commas and
// blanks, and a doubled quote inside it stands for one.
QStringList SplitCommaText(const QString& text) {
  // The text "A,B", C gives the two items A,B and C. Two commas in a row give an empty item, but a
  // trailing comma adds none.
  QStringList items;
  int i = 0;
  const int n = static_cast<int>(text.size());
  auto separator = [](QChar c) { return c == u',' || c.isSpace(); };
  while (i < n) {
    while (i < n && text[i].isSpace()) ++i;
    if (i >= n) break;
    QString item;
    if (text[i] == u'"') {
      for (++i; i < n; ++i) {
        if (text[i] == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            item += u'"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          item += text[i];
        }
      }
    } else {
      while (i < n && !separator(text[i])) item += text[i++];
    }
    items << item;
    while (i < n && text[i].isSpace()) ++i;
    if (i < n && text[i] == u',') ++i;
  }
  return items;
}

}  // namespace

void TColumnGxPropertyInterceptor::SetWidth(int width) {
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  if (grid && grid->AutoFitColWidths()) column_->SetInitialWidth(width);
  else column_->SetWidth(width);
}

QString TColumnsGxPropertyInterceptor::ColumnsIndex() const {
  QStringList names;
  for (int i = 0; i < columns_->Count(); ++i) names << u'"' + columns_->ColumnAt(i)->FieldName() + u'"';
  return names.join(u',');
}

void TColumnsGxPropertyInterceptor::SetColumnsIndex(const QString& text) {
  written_ = text;
  const QStringList names = SplitCommaText(text);
  columns_->BeginUpdate();
  try {
    for (int i = 0; i < names.size(); ++i) {
      for (int c = 0; c < columns_->Count(); ++c) {
        if (columns_->ColumnAt(c)->FieldName() == names[i]) {
          // Positions are filled from the left. With columns A, B, C and the text C,A, moving C to
          // 0 gives C, A, B; A is already at 1, and the unnamed B ends last.
          if (i < columns_->Count()) columns_->ColumnAt(c)->SetIndex(i);
          break;
        }
      }
    }
  } catch (...) {
    // Ends the update on failure too, so the collection is not left locked.
    columns_->EndUpdate();
    throw;
  }
  columns_->EndUpdate();
}

}  // namespace grid
