/*
 * Holds what the add forms share between filling a record's fields and saving it. Field access
 * goes through Record(), so the helpers work on whatever query the derived form returns and do
 * nothing when there is none. Typing in the class code fills classBasis_, typing in a dependent
 * edit marks that part in typedParts_, and DeriveClassAgain uses the result at the save before
 * clearing both. The checks tell the user what is wrong and return false, so that the caller can
 * stop.
 */
#include "catalogue/AddForm.h"

#include "catalogue/Publishers.h"
#include "catalogue/ClassTree.h"
#include "platform/ui/Dialogs.h"
#include "shell/MoneyAmount.h"
#include "shell/helpers/Pinyin.h"

namespace catalogue {

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::Query;

bool TAddForm::Editing() const {
  const Query* q = Record();
  return q && (q->State() == DataSetState::Insert || q->State() == DataSetState::Edit);
}

void TAddForm::SetField(const QString& name, const QVariant& value) {
  if (Query* q = Record())
    if (platform::db::Field* f = q->FindField(name)) f->SetValue(value);
}

QString TAddForm::FieldText(const QString& name) const {
  const Query* q = Record();
  const platform::db::Field* f = q ? q->FindField(name) : nullptr;
  return f ? f->AsString() : QString();
}

// An empty `found` gives no source field for any name, so with clearMissing all the listed columns
// become null, and without it nothing changes.
void TAddForm::CopyColumns(const Query& found, const QStringList& columns, bool clearMissing) {
  for (const QString& name : columns) {
    const platform::db::Field* from = found.IsEmpty() ? nullptr : found.FindField(name);
    if (from) SetField(name, from->Value());
    else if (clearMissing) SetField(name, QVariant());
  }
}

void TAddForm::WatchClassCode(TDBEdit* code, shell::NewRecordKind kind, TDBEdit* name, TDBEdit* species,
                              TDBEdit* callNumber) {
  classKind_ = kind;
  // Typed input reaches the field only when the edit is left: the record still holds the code
  // its class values were given for.
  connect(code, &QLineEdit::textEdited, this, [this] {
    const Query* q = Record();
    // The first key takes the snapshot and later keys find classBasis_ set: going from A to AB to
    // ABC still keeps what belonged to A.
    if (!q || classBasis_ || !Editing()) return;
    classBasis_ = shell::ClassDerivedOf(*q, classKind_);
    // Parts typed before the code was touched are emptied here, or the snapshot would count them
    // as derived from the old code.
    for (auto part : typedParts_) ((*classBasis_).*part).reset();
  });
  const std::pair<TDBEdit*, std::optional<QString> shell::ClassDerived::*> parts[] = {
      {name, &shell::ClassDerived::name},
      {species, &shell::ClassDerived::species},
      {callNumber, &shell::ClassDerived::callNumber}};
  for (const auto& [edit, part] : parts)
    if (edit) connect(edit, &QLineEdit::textEdited, this, [this, part] { PartTyped(part); });
}

void TAddForm::PartTyped(std::optional<QString> shell::ClassDerived::*part) {
  // Remembered even without a snapshot, so the order of typing does not matter: name then code, or
  // code then name, both leave the name empty in classBasis_.
  typedParts_.push_back(part);
  if (classBasis_) ((*classBasis_).*part).reset();
}

void TAddForm::ClassChosen() {
  classBasis_.reset();
  typedParts_.clear();
}

// The name is not marked, so DeriveClassAgain can still replace it while these two stay as chosen.
void TAddForm::CallNumberChosen() {
  PartTyped(&shell::ClassDerived::species);
  PartTyped(&shell::ClassDerived::callNumber);
}

void TAddForm::DeriveClassAgain() {
  Query* q = Record();
  if (q && classBasis_ && Editing()) shell::DeriveFromClassAgain(*q, classKind_, *classBasis_);
  // Cleared even when nothing was derived, so the next record does not start with this one's
  // snapshot.
  ClassChosen();
}

void TAddForm::KeepPinyin(const QString& title) {
  if (!Editing()) return;
  const QString pinyin = shell::helpers::PinyinInitials(title);
  if (FieldText(QStringLiteral("拼音")) != pinyin) SetField(QStringLiteral("拼音"), pinyin);
}

// Must run before the Place functions and HiddenField, which read these values while creating a
// control; controls already placed keep theirs.
void TAddForm::SetFieldLayout(platform::db::DataSource* source, int labelWidth, int offset) {
  source_ = source;
  labelWidth_ = labelWidth;
  offset_ = offset;
}

void TAddForm::PlaceLabel(QWidget* parent, const char* text, int x, int y) const {
  (new TLabel(parent, QString::fromUtf8(text)))->SetBounds(x, y + 4, labelWidth_, 18);
}

TDBEdit* TAddForm::HiddenField(QWidget* parent, const QString& column) const {
  auto* e = new TDBEdit(parent);
  e->SetDataField(column);
  e->SetDataSource(source_);
  e->SetVisible(false);
  return e;
}

void TAddForm::SplitClass(const QString& caption, QString* code, QString* name) {
  *code = CaptionCode(caption);
  *name = CaptionName(caption);
}

const Query* TAddForm::PickPublisher() {
  if (!frmchubanshe) return nullptr;
  frmchubanshe->Button1->SetVisible(true);
  frmchubanshe->ShowModal();
  if (!frmchubanshe->Confirmed || frmchubanshe->ADOQuery1.IsEmpty()) return nullptr;
  const Query& p = frmchubanshe->ADOQuery1;
  SetField(QStringLiteral("出版社名"), p.FieldByName("出版社名称")->Value());
  SetField(QStringLiteral("出版地点"), p.FieldByName("出版地")->Value());
  // Points into the picker's own query at its current row, so read it before the picker is used
  // again.
  return &p;
}

bool TAddForm::HasRequired(std::initializer_list<Required> required) {
  // The order of the list decides the message: with the first and third columns empty, the user
  // hears of the first only.
  for (const Required& r : required) {
    if (!FieldText(QString::fromUtf8(r.column)).isEmpty()) continue;
    Warn(QString::fromUtf8(r.message), r.focus);
    return false;
  }
  return true;
}

void TAddForm::TrimNumberAndTitle(shell::ItemKind kind) {
  if (Query* q = Record())
    shell::TrimNumbersAndNames(*q, kind == shell::ItemKind::Book         ? shell::NewRecordKind::Book
                                : kind == shell::ItemKind::Periodical ? shell::NewRecordKind::Periodical
                                                                      : shell::NewRecordKind::AudioVisual);
}

bool TAddForm::NumberFree(shell::ItemKind kind, const QString& noun, QWidget* focus) {
  const platform::db::Query* record = Record();
  if (!record) return true;
  const platform::db::Field* id = record->FindField(QStringLiteral("ID"));
  // A record without an ID yet passes 0; a stored one passes its own ID, so that its unchanged
  // number does not count as taken.
  const qint64 self = id && !id->IsNull() ? id->AsLargeInt() : 0;
  const QString number = FieldText(shell::TablesOf(kind).number);
  if (number.isEmpty() || !shell::AccessionNumberTaken(*record->GetConnection(), kind, number, self)) return true;
  Warn(noun + QStringLiteral("编号已经存在！请重新输入！"), focus);
  return false;
}

bool TAddForm::PriceAccepted(shell::ItemKind kind, QWidget* focus) {
  const platform::db::Query* record = Record();
  const platform::db::Field* price = record ? record->FindField(shell::TablesOf(kind).price) : nullptr;
  if (!price || price->IsNull()) return true;
  // A new record has no stored price to fall back on, so its price is judged in any case; an
  // edited one is judged only after a change, say from 20 to 25.
  if (record->State() != platform::db::DataSetState::Insert && price->Value() == price->OldValue()) return true;
  const QString refusal = shell::MoneyAmountRefusal(price->AsMoney(), price->FieldName());
  if (refusal.isEmpty()) return true;
  Warn(refusal, focus);
  return false;
}

bool TAddForm::CopiesAccepted(shell::NewRecordKind kind) {
  platform::db::Query* record = Record();
  QString column;
  const QString refusal = record ? shell::CopiesRefusal(*record, kind, &column) : QString();
  if (refusal.isEmpty()) return true;
  Warn(refusal);
  record->FieldByName(column)->FocusControl();
  return false;
}

void TAddForm::SavedAndClose() {
  Inform(QStringLiteral("保存成功！"));
  Close();
}

bool TAddForm::SavedAddAnother() {
  if (AskYesNo(QStringLiteral("保存成功！是否继续添加？（Y/N）"), MB_ICONINFORMATION)) return true;
  Close();
  return false;
}

}  // namespace catalogue
