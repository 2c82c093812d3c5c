/*
 * Keeps the condition typed into a column's filter cell, both as text and in parsed form, and
 * finds the values the cell can offer. SetExpressionText parses into a copy and, in lookup mode,
 * trades the typed display text for the key of the list record that shows it; RenderExpression
 * goes the other way, from condition to text. The list comes from the list source or, without one,
 * from the column's lookup field. Changes to the text or visibility are passed to the grid through
 * the column, which may have no grid.
 */
#include "grid/ColumnFilterGx.h"

#include <QDateTime>
#include <QLocale>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

namespace {

// Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 is written as 0.3.
QString ValueText(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      // A date-time at exactly midnight is written as a plain date, so its zero time does not
      // show.
      return dt.time() == QTime(0, 0) ? QLocale().toString(dt.date(), QLocale::ShortFormat)
                                      : QLocale().toString(dt, QLocale::ShortFormat);
    }
    default: return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
  }
}

// The two null tests take no operand, so they are written from the operator alone and the operand
// is ignored.
QString ConditionText(TSTFilterOperatorGx op, const QVariant& operand) {
  const QString opText = QString::fromLatin1(FilterOperatorTexts[op]);
  switch (op) {
    case foNullGx: return QStringLiteral("=") + opText;
    case foNotNullGx: return QStringLiteral("<>") + opText;
    case foInGx:
    case foNotInGx: {
      QStringList values;
      // A single value is also put in parentheses, so a set of one reads like a longer set.
      if (operand.typeId() == QMetaType::QVariantList) {
        for (const QVariant& v : operand.toList()) values << ValueText(v);
      } else {
        values << ValueText(operand);
      }
      return opText + QStringLiteral(" (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    default: return opText + QLatin1Char(' ') + ValueText(operand);
  }
}

}  // namespace

// Reacts only to the opening of the list data set. Closing it leaves the collected texts and keys
// in place.
class TSTColumnFilterGx::ListLink : public platform::db::DataLink {
 public:
  explicit ListLink(TSTColumnFilterGx* filter) : filter_(filter) {}

 protected:
  void ActiveChanged() override {
    if (Active()) filter_->FillListStrings();
  }

 private:
  TSTColumnFilterGx* filter_;
};

TSTColumnFilterGx::TSTColumnFilterGx(TColumnGx* column)
    : column_(column), listLink_(std::make_unique<ListLink>(this)) {
  // SetExpressionText copies this condition as the start of each parse, so it must be in its reset
  // state before the first one.
  ResetFilterExpression(condition_);
}

// Defined here because unique_ptr needs the complete ListLink type to destroy it, and the header
// only declares that class.
TSTColumnFilterGx::~TSTColumnFilterGx() = default;

platform::db::DataSource* TSTColumnFilterGx::ListSource() const { return listLink_->GetDataSource(); }

void TSTColumnFilterGx::SetListSource(platform::db::DataSource* source) {
  listLink_->SetDataSource(source);
}

// The lists are not emptied first: each opening of the list appends to them.
void TSTColumnFilterGx::FillListStrings() {
  platform::db::DataSet* ds = listLink_->GetDataSet();
  if (!ds || ListField.isEmpty() || KeyField.isEmpty()) return;
  const platform::db::Field* list = ds->FindField(ListField);
  // Both fields must exist before anything is appended. Each record then adds one text and one
  // key, so equal positions in the two lists belong to the same record.
  if (!list || !ds->FindField(KeyField)) return;
  // Attached controls would otherwise follow the cursor through the whole scan.
  ds->DisableControls();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ValueStrings << list->AsString();
    KeyStrings << ds->FieldValues(KeyField).toString();
  }
  ds->First();
  ds->EnableControls();
}

// Null covers every case in which the column cannot act as a lookup: no grid, inactive data, no
// bound field or a field of another kind. The callers then use only the names set explicitly.
platform::db::Field* TSTColumnFilterGx::LookupField() const {
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  platform::db::Field* f = column_->BoundField();
  if (!grid || !grid->DataLink()->Active() || !f || f->Kind() != platform::db::FieldKind::Lookup) return nullptr;
  return f;
}

// An explicit KeyField wins over the field's own keys, so setting it puts even a plain column in
// lookup mode.
QString TSTColumnFilterGx::LookupKeyField() const {
  if (!KeyField.isEmpty()) return KeyField;
  const platform::db::Field* f = LookupField();
  return f ? f->LookupKeyFields : QString();
}

QString TSTColumnFilterGx::LookupListField() const {
  if (!ListField.isEmpty()) return ListField;
  const platform::db::Field* f = LookupField();
  return f ? f->LookupResultField : QString();
}

bool TSTColumnFilterGx::LookupMode() const { return !LookupKeyField().isEmpty(); }

// A list source wins even when it has no data set: the result is then null and the lookup field's
// data set is not tried.
platform::db::DataSet* TSTColumnFilterGx::ListDataSet() const {
  if (ListSource()) return ListSource()->GetDataSet();
  const platform::db::Field* f = LookupField();
  return f ? f->LookupDataSet : nullptr;
}

// The key value(s) of the first list record whose display text is `text`; Null when none.
QVariant TSTColumnFilterGx::KeysOfText(const QString& text) const {
  platform::db::DataSet* ds = ListDataSet();
  const QString listField = LookupListField();
  if (!ds || !ds->Active() || !ds->FindField(listField)) return NullVariant();
  ds->DisableControls();
  // An empty data set has no record to return to, so the bookmark stays empty and the restoring
  // step is skipped.
  const platform::db::Bookmark here = ds->IsEmpty() ? platform::db::Bookmark() : ds->GetBookmark();
  QVariant keys = NullVariant();
  // Locate moves the cursor of a data set others may be showing. The position and the controls are
  // therefore restored on the failing path too, before the error goes on.
  try {
    if (ds->Locate(listField, text)) keys = ds->FieldValues(LookupKeyField());
  } catch (...) {
    if (!here.isEmpty()) ds->GotoBookmark(here);
    ds->EnableControls();
    throw;
  }
  if (!here.isEmpty()) ds->GotoBookmark(here);
  ds->EnableControls();
  return keys;
}

void TSTColumnFilterGx::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) grid->InvalidateGrid();
}

void TSTColumnFilterGx::SetExpressionText(const QString& text) {
  // Work on a copy, so that a rejected text leaves the current condition whole.
  TSTFilterExpressionGx parsed = condition_;
  if (const Field* f = column_->BoundField()) parsed.ExpressionType = FieldTypeValueKind(f->DataType());
  ParseColumnFilterExpression(text, parsed);  // raises before anything changes
  if (LookupMode() && parsed.Operator1 != foNullGx && parsed.Operator1 != foNotNullGx) {
    // The display text stands for its record's key; a text no record has finds nothing.
    KeyValuesOfText = text.isEmpty() ? NullVariant() : KeysOfText(text);
    // Replaces the outcome of the first parse with that of an empty text. When the typed text is
    // itself empty, neither branch below applies and this is the result.
    ParseColumnFilterExpression(QString(), parsed);
    parsed.ExpressionType = fvkTextGx;
    if (!IsNullVariant(KeyValuesOfText)) {
      parsed.Operator1 = foInGx;
      // The operand keeps the display text for RenderExpression, while FirstOperand returns the
      // key. If "Paris" belongs to the record with key 7, the condition holds "Paris" and
      // KeyValuesOfText holds 7.
      parsed.Operand1 = text;
    } else if (!text.isEmpty()) {
      parsed.Operator1 = foNullGx;
    }
  }
  // Condition and text are stored together, after the parsing and the key search, both of which
  // can throw.
  condition_ = parsed;
  expressionText_ = text;
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) {
    grid->InvalidateGrid();
    if (grid->FilterEditing()) grid->PlaceFilterEditor(false);
  }
}

QString TSTColumnFilterGx::RenderExpression() const {
  if (condition_.ExpressionType == fvkNoneGx || condition_.Operator1 == foNonGx) return {};
  // A single value is written bare and several are quoted: 1 gives 1, while the list 1, 2 gives
  // '1','2'.
  if (ListSource()) {  // the chosen value(s) alone
    if (condition_.Operand1.typeId() != QMetaType::QVariantList) return condition_.Operand1.toString();
    QStringList values;
    for (const QVariant& v : condition_.Operand1.toList()) values << QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    return values.join(QLatin1Char(','));
  }
  QString text = ConditionText(condition_.Operator1, condition_.Operand1);
  // The second operator and operand count only when a relation joins them to the first.
  if (condition_.Relation == foAndGx || condition_.Relation == foOrGx) {
    text += QLatin1Char(' ') + QString::fromLatin1(FilterOperatorTexts[condition_.Relation]) + QLatin1Char(' ') +
            ConditionText(condition_.Operator2, condition_.Operand2);
  }
  return text;
}

bool TSTColumnFilterGx::ShowsDropDownButton() const {
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  return ListSource() != nullptr || (grid && grid->UsesMemTableInterface());
}

QStringList TSTColumnFilterGx::ValueList() {
  const QString name = ListField.isEmpty() ? column_->FieldName() : ListField;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  // The memory table is asked only when no list source is set, since an explicit source takes
  // precedence.
  if (!ListSource() && grid && grid->DataLink()->Active()) {
    if (IMemTableGx* table = grid->MemTable()) return table->FieldValueList(name);
  }
  platform::db::DataSet* ds = ListSource() ? ListSource()->GetDataSet() : nullptr;
  if (!ds || !ds->Active()) return {};
  if (!ds->FindField(name)) return {};
  // The helper is made on first use and kept. It is pointed at the data set and field again on
  // each call, as either may have changed.
  if (!values_) values_ = std::make_unique<TDatasetFieldValueListGx>();
  values_->AssignDataSet(ds);
  values_->AssignFieldName(name);
  return values_->Values();
}

// A lookup field's condition compares keys, so it applies to the KeyFields of the grid's data and
// not to the displayed field. An explicit DataField overrides this.
QString TSTColumnFilterGx::ConditionFieldName() const {
  if (!DataField.isEmpty()) return DataField;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  const Field* f = column_->BoundField();
  if (grid && grid->DataLink()->Active() && f && f->Kind() == platform::db::FieldKind::Lookup) return f->KeyFields;
  return column_->FieldName();
}

// Copies the setup only: the typed text, the condition and the collected lists stay as they are.
// The field names go before the source because FillListStrings needs them if attaching an open
// data set triggers it.
void TSTColumnFilterGx::Assign(const TSTColumnFilterGx& source) {
  DataField = source.DataField;
  KeyField = source.KeyField;
  ListField = source.ListField;
  SetListSource(source.ListSource());
  SetVisible(source.visible_);
}

void TSTDBGridGxFilter::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Hiding the row ends a running filter edit before the grid is told of the change.
  if (!visible) grid_->EndFilterEdit();
  grid_->FilterRowShown();
}

void TSTDBGridGxFilter::Assign(const TSTDBGridGxFilter& source) {
  Local = source.Local;
  SetVisible(source.visible_);
}

}  // namespace grid
