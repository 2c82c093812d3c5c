#include "grid/ColumnFilterGx.h"

#include <QDateTime>
#include <QLocale>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace grid {

namespace {

QString ValueText(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return dt.time() == QTime(0, 0) ? QLocale().toString(dt.date(), QLocale::ShortFormat)
                                      : QLocale().toString(dt, QLocale::ShortFormat);
    }
    default: return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
  }
}

QString ConditionText(TSTFilterOperatorGx op, const QVariant& operand) {
  const QString opText = QString::fromLatin1(FilterOperatorTexts[op]);
  switch (op) {
    case foNullGx: return QStringLiteral("=") + opText;
    case foNotNullGx: return QStringLiteral("<>") + opText;
    case foInGx:
    case foNotInGx: {
      QStringList values;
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

void TSTColumnFilterGx::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) grid->InvalidateGrid();
}

void TSTColumnFilterGx::SetExpressionText(const QString& text) {
  TSTFilterExpressionGx parsed = condition_;
  if (const Field* f = column_->BoundField()) parsed.ExpressionType = FieldTypeValueKind(f->DataType());
  ParseColumnFilterExpression(text, parsed);  // raises before anything changes
  condition_ = parsed;
  expressionText_ = text;
  if (TCustomDBGridGx* grid = column_->OwnerGrid()) {
    grid->InvalidateGrid();
    if (grid->FilterEditing()) grid->PlaceFilterEditor(false);
  }
}

QString TSTColumnFilterGx::RenderExpression() const {
  if (condition_.ExpressionType == fvkNoneGx || condition_.Operator1 == foNonGx) return {};
  QString text = ConditionText(condition_.Operator1, condition_.Operand1);
  if (condition_.Relation == foAndGx || condition_.Relation == foOrGx) {
    text += QLatin1Char(' ') + QString::fromLatin1(FilterOperatorTexts[condition_.Relation]) + QLatin1Char(' ') +
            ConditionText(condition_.Operator2, condition_.Operand2);
  }
  return text;
}

QStringList TSTColumnFilterGx::ValueList() {
  platform::db::DataSet* ds = ListSource ? ListSource->GetDataSet() : nullptr;
  if (!ds || !ds->Active()) return {};
  const QString name = ListField.isEmpty() ? column_->FieldName() : ListField;
  if (!ds->FindField(name)) return {};
  if (!values_) values_ = std::make_unique<TDatasetFieldValueListGx>();
  values_->AssignDataSet(ds);
  values_->AssignFieldName(name);
  return values_->Values();
}

QString TSTColumnFilterGx::ConditionFieldName() const {
  if (!DataField.isEmpty()) return DataField;
  const TCustomDBGridGx* grid = column_->OwnerGrid();
  const Field* f = column_->BoundField();
  if (grid && grid->DataLink()->Active() && f && !f->KeyFields.isEmpty()) return f->KeyFields;
  return column_->FieldName();
}

void TSTColumnFilterGx::Assign(const TSTColumnFilterGx& source) {
  DataField = source.DataField;
  ListField = source.ListField;
  ListSource = source.ListSource;
  SetVisible(source.visible_);
}

void TSTDBGridGxFilter::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible) grid_->EndFilterEdit();
  grid_->FilterRowShown();
}

void TSTDBGridGxFilter::Assign(const TSTDBGridGxFilter& source) {
  Local = source.Local;
  SetVisible(source.visible_);
}

}  // namespace grid
