#pragma once
// What the add forms of books, periodicals and audio-visual items share: the record they edit,
// their labelled data fields placed from tables, the class and publisher pickers, and the steps
// of saving. Each form describes only what differs (its columns, texts and places).
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/db/DBControls.h"
#include "platform/ui/Form.h"
#include "shell/LibraryRules.h"
#include "shell/NewRecords.h"

namespace catalogue {

// One labelled field: the control's name, its label and its column.
struct LabelledField {
  const char* name;
  const char* label;
  const char* column;
};

// A field with the member it fills.
template <class Control>
struct FieldPlace {
  Control** control;
  LabelledField field;
};

class TAddForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  using TForm::TForm;
  // The record being added or changed (the list window's query), or none.
  virtual platform::db::Query* Record() const = 0;
  bool Editing() const;
  void SetField(const QString& name, const QVariant& value);
  QString FieldText(const QString& name) const;

 protected:
  // The columns of `found`'s row set on the record; one it lacks (or no row) is emptied with
  // `clearMissing`, otherwise left as it is.
  void CopyColumns(const platform::db::Query& found, const QStringList& columns, bool clearMissing);
  // Keeps 拼音 the initials of `title` while editing.
  void KeepPinyin(const QString& title);

  // Labels `labelWidth` wide; each control `offset` pixels right of its label's left.
  void SetFieldLayout(platform::db::DataSource* source, int labelWidth, int offset);
  void PlaceLabel(QWidget* parent, const char* text, int x, int y) const;
  template <class Control>
  Control* PlaceField(QWidget* parent, const LabelledField& field, int x, int y, int width) const {
    PlaceLabel(parent, field.label, x, y);
    auto* c = new Control(parent);
    c->SetName(QString::fromLatin1(field.name));
    c->SetBounds(x + offset_, y, width, 24);
    c->SetDataField(QString::fromUtf8(field.column));
    c->SetDataSource(source_);
    return c;
  }
  // A column of fields from (x, top), one every `step` pixels.
  template <class Control>
  void PlaceColumn(QWidget* parent, std::initializer_list<FieldPlace<Control>> fields, int x, int top,
                   int step, int width) const {
    for (const FieldPlace<Control>& f : fields) {
      *f.control = PlaceField<Control>(parent, f.field, x, top, width);
      top += step;
    }
  }
  // A data edit kept out of sight, bound to `column`.
  platform::ui::TDBEdit* HiddenField(QWidget* parent, const QString& column) const;

  // The class picker (a tree window with Confirmed): the chosen class's code and name.
  template <class Picker>
  static bool PickClass(Picker* picker, QString* code, QString* name) {
    if (!picker) return false;
    picker->ShowModal();
    platform::ui::TTreeNode* node = picker->TreeView1->Selected();
    if (!picker->Confirmed || !node) return false;
    SplitClass(node->Text(), code, name);
    return true;
  }
  // The publisher picker: sets 出版社名 and 出版地点 and returns the chosen row, or null.
  const platform::db::Query* PickPublisher();

  // A class code typed over in `code` without its Enter leaves the name (and a book's numbers)
  // of the code before: what the record held for that code is kept from the first key on, and
  // DeriveClassAgain derives it anew at the save, but for the parts typed by hand in their edits.
  void WatchClassCode(platform::ui::TDBEdit* code, shell::NewRecordKind kind, platform::ui::TDBEdit* name,
                      platform::ui::TDBEdit* species = nullptr, platform::ui::TDBEdit* callNumber = nullptr);
  // What follows from the class was chosen for the code the record holds now (its Enter, the
  // picker, a new record).
  void ClassChosen();
  // The species and call numbers were chosen by hand (the species number's Enter).
  void CallNumberChosen();
  // Before a save, with the typed input in the record.
  void DeriveClassAgain();

  // Saving: false, with the message and the focus on its control, while one of the required
  // columns is empty.
  struct Required {
    const char* column;
    const char* message;
    QWidget* focus;
  };
  bool HasRequired(std::initializer_list<Required> required);
  // Stores the record's number (书籍编号, 期刊编号, 编号) and title without blanks around them
  // (shell::TrimNumbersAndNames): the desks look a number up as it is scanned or typed, so
  // "B001 " would never be found there.
  void TrimNumberAndTitle(shell::ItemKind kind);
  // False, with "<noun>编号已经存在！请重新输入！" and the focus on `focus`, when another item of
  // this kind already carries the record's number in `column`.
  bool NumberFree(shell::ItemKind kind, const QString& noun, QWidget* focus);
  // False, with the reason and the focus on `focus`, when the price typed for the item is one no
  // amount a librarian types may be (shell/MoneyAmount.h): below zero, below the fen or above
  // the ceiling every charge keeps, since a loss fine is filled from it. A stored price left
  // as it was is not judged again.
  bool PriceAccepted(shell::ItemKind kind, QWidget* focus);
  // False, with the reason and the focus on its box, when a count of copies is below zero.
  bool CopiesAccepted(shell::NewRecordKind kind);
  // "保存成功！" and the form closes.
  void SavedAndClose();
  // "保存成功！是否继续添加？": true for another record, otherwise the form closes.
  bool SavedAddAnother();

 private:
  static void SplitClass(const QString& caption, QString* code, QString* name);

  // A part typed by hand is not the other code's: empty in the basis.
  void PartTyped(std::optional<QString> shell::ClassDerived::*part);
  std::optional<shell::ClassDerived> classBasis_;
  std::vector<std::optional<QString> shell::ClassDerived::*> typedParts_;
  shell::NewRecordKind classKind_ = shell::NewRecordKind::Book;
  platform::db::DataSource* source_ = nullptr;
  int labelWidth_ = 72;
  int offset_ = 72;
};

}  // namespace catalogue
