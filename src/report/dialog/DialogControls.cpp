/*
 * Wraps window controls as report objects, so that a dialog page can be designed, stored in a
 * template, drawn and shown with live widgets. WrappedControl makes the widget on first use and
 * pushes the stored values into it; until then setters only store. From then on, values the user
 * can change are read back from the widget, so getters and SaveToStream see what was entered.
 * PlaceOnForm lends the widget to a form and TakeOffForm takes it back. Derived classes add
 * properties to a shared base list, and LoadFromStream must read fields in the order SaveToStream
 * writes them.
 */
#include "report/dialog/DialogControls.h"

#include <QPainter>
#include <QPixmap>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "report/Report.h"
#include "report/Stream.h"
#include "report/script/DataSets.h"

namespace report {

using namespace platform::ui;

namespace {

// Splits after turning \r\n into \n, so both line endings work. Empty text gives one empty item,
// and a trailing break adds an empty item at the end: "a\r\nb\n" becomes "a", "b" and "".
QStringList Lines(const QString& text) {
  QString t = text;
  t.replace("\r\n", "\n");
  return t.split('\n');
}

// A list to choose from, without free text.
TComboBox* DropDownList() {
  auto* box = new TComboBox(nullptr);
  box->SetStyle(csDropDownList);
  return box;
}

}  // namespace

// ---- TrpControl ----

TrpControl::TrpControl() {
  FillColor = 0xFF00000F;
  FrameTyp = 0;
}

// The QPointer turns null when Qt destroys the widget first, for example along with its parent, so
// this deletes only a widget that still exists.
TrpControl::~TrpControl() { delete control_.data(); }

QWidget* TrpControl::WrappedControl() {
  if (!control_) {
    // control_ must be set before ApplyToControl runs, because the overrides call WrappedControl
    // again and would otherwise make widget after widget without end. The new widget is hidden
    // because it has no parent and would show as a window of its own.
    control_ = MakeControl();
    control_->setVisible(false);
    ApplyToControl();
  }
  return control_;
}

// Overrides return the widget type that the other methods of their class static_cast to, so the
// two must change together.
QWidget* TrpControl::MakeControl() { return new TPanel(nullptr); }

void TrpControl::PlaceOnForm(TForm& form) {
  QWidget* c = WrappedControl();
  if (auto* control = dynamic_cast<TControl*>(c)) control->SetName(Name);
  // BeforeShow comes first so that the control has its current content before it joins the form.
  // setVisible comes last because QWidget::setParent hides the widget.
  BeforeShow();
  c->setParent(form.Client());
  c->setGeometry(Left, Top, Width, Height);
  c->setVisible(Visible);
}

// Detaching keeps the form from deleting the widget as its child. The widget itself is kept, so
// what was entered can still be read after the window has gone, and the next showing uses the same
// widget.
void TrpControl::TakeOffForm() {
  if (!control_) return;
  control_->setVisible(false);
  control_->setParent(nullptr);
}

// Returns a new list by value, so a derived class can append its own properties and keep the
// result in a static that is built on the first call of Declarations.
PropDecls TrpControl::ControlDeclarations() {
  // A control lists only its name, place, visibility and restrictions of the view's properties.
  static const QStringList kept{"Name", "Left", "Top", "Width", "Height", "Visible", "Restrictions"};
  PropDecls out;
  for (PropDecl& d : ViewDeclarations())
    if (kept.contains(d.name)) out.push_back(d);
  return out;
}

const PropDecls& TrpControl::Declarations() const {
  static const PropDecls decls = ControlDeclarations();
  return decls;
}

void TrpControl::SetProperty(const QString& name, const QVariant& value) {
  TrpView::SetProperty(name, value);
  // A widget without a parent is left hidden, because showing it would open a separate window;
  // PlaceOnForm applies Visible when the widget goes on a form.
  if (control_ && name.compare(QLatin1String("VISIBLE"), Qt::CaseInsensitive) == 0 && control_->parentWidget())
    control_->setVisible(Visible);
}

void TrpControl::DrawToCanvas(QPainter& canvas) {
  PrepareDraw(&canvas);
  // The widget gets its size before BeginScaling, so PaintControl renders it at design size and
  // stretches the picture to the scaled place.
  WrappedControl()->resize(Width, Height);
  BeginScaling();
  PaintControl();
  EndScaling();
}

void TrpControl::PaintControl() {
  if (!DrawCanvas || FirstPassOnly) return;
  QWidget* c = WrappedControl();
  const QSize design = c->size();
  // One pixel larger than the widget each way, to match the target rectangle: at scale 1 a 60 by
  // 16 label goes from a 61 by 17 picture to a 61 by 17 rectangle, unstretched.
  QPixmap picture(design.width() + 1, design.height() + 1);
  picture.fill(ColorFromValue(0xFF00000F));
  // DrawChildren without DrawWindowBackground leaves the fill colour showing wherever the widget
  // paints nothing itself.
  c->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  // Drawn at the object's scaled place; the designer draws at scale 1.
  DrawCanvas->drawPixmap(QRect(Left, Top, Width + 1, Height + 1), picture);
}

// ---- one text ----

QString TrpTextControl::Text() const {
  // Once a widget exists it holds the text, since typing in it does not update text_. The
  // const_cast makes no widget here, because HasControl is checked first.
  return HasControl() ? const_cast<TrpTextControl*>(this)->ControlText() : text_;
}

void TrpTextControl::SetText(const QString& text) {
  text_ = text;
  if (HasControl()) ApplyToControl();
}

// Label and entry share these accessors and differ only in the property name, Caption or Text.
// Reading goes through Text, so the property gives what was typed.
PropDecls TrpTextControl::TextDeclarations(const QString& property) {
  PropDecls out = ControlDeclarations();
  PropBuilder<TrpTextControl> b{out};
  b.Add(property, rppkText, [](const TrpTextControl& c) { return QVariant(c.Text()); },
        [](TrpTextControl& c, const QVariant& v) { c.SetText(v.toString()); });
  return out;
}

void TrpTextControl::LoadFromStream(QIODevice& s) {
  TrpControl::LoadFromStream(s);
  SetText(StreamReadString(s));
}

void TrpTextControl::SaveToStream(QIODevice& s) {
  TrpControl::SaveToStream(s);
  StreamWriteString(s, Text());
}

TrpLabelControl::TrpLabelControl() {
  NamePrefix = QStringLiteral("Label");
  SetGeometry(0, 0, 60, 16);
  // No widget exists in the constructor, so this only stores the text and does not reach the
  // virtual SetControlText.
  SetText(QStringLiteral("Label"));
}

const PropDecls& TrpLabelControl::Declarations() const {
  static const PropDecls decls = TextDeclarations(QStringLiteral("Caption"));
  return decls;
}

QWidget* TrpLabelControl::MakeControl() { return new TLabel(nullptr); }
QString TrpLabelControl::ControlText() { return static_cast<TLabel*>(WrappedControl())->Caption(); }
void TrpLabelControl::SetControlText(const QString& text) { static_cast<TLabel*>(WrappedControl())->SetCaption(text); }

TrpEditControl::TrpEditControl() {
  NamePrefix = QStringLiteral("Edit");
  SetGeometry(0, 0, 121, 21);
}

const PropDecls& TrpEditControl::Declarations() const {
  static const PropDecls decls = TextDeclarations(QStringLiteral("Text"));
  return decls;
}

QWidget* TrpEditControl::MakeControl() { return new TEdit(nullptr); }
QString TrpEditControl::ControlText() { return static_cast<TEdit*>(WrappedControl())->Text(); }
void TrpEditControl::SetControlText(const QString& text) { static_cast<TEdit*>(WrappedControl())->SetText(text); }

// ---- check box ----

TrpCheckBoxControl::TrpCheckBoxControl() {
  NamePrefix = QStringLiteral("CheckBox");
  SetGeometry(0, 0, 97, 17);
  caption_ = QStringLiteral("CheckBox");
}

QWidget* TrpCheckBoxControl::MakeControl() { return new TCheckBox(nullptr); }

void TrpCheckBoxControl::ApplyToControl() {
  auto* box = static_cast<TCheckBox*>(WrappedControl());
  box->SetCaption(caption_);
  box->setChecked(checked_);
}

QString TrpCheckBoxControl::Caption() const { return caption_; }

void TrpCheckBoxControl::SetCaption(const QString& caption) {
  caption_ = caption;
  if (HasControl()) static_cast<TCheckBox*>(WrappedControl())->SetCaption(caption);
}

// The user can toggle the box, so a live widget is asked for its state. The caption changes only
// through SetCaption, so caption_ stays current and is returned and saved directly.
bool TrpCheckBoxControl::Checked() const {
  return HasControl() ? static_cast<TCheckBox*>(const_cast<TrpCheckBoxControl*>(this)->WrappedControl())->Checked()
                      : checked_;
}

void TrpCheckBoxControl::SetChecked(bool on) {
  checked_ = on;
  if (HasControl()) static_cast<TCheckBox*>(WrappedControl())->setChecked(on);
}

const PropDecls& TrpCheckBoxControl::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ControlDeclarations();
    PropBuilder<TrpCheckBoxControl> b{out};
    b.Add("Caption", rppkText, [](const TrpCheckBoxControl& c) { return QVariant(c.Caption()); },
          [](TrpCheckBoxControl& c, const QVariant& v) { c.SetCaption(v.toString()); });
    b.Add("Checked", rppkBoolean, [](const TrpCheckBoxControl& c) { return QVariant(c.Checked()); },
          [](TrpCheckBoxControl& c, const QVariant& v) { c.SetChecked(v.toBool()); });
    return out;
  }();
  return decls;
}

void TrpCheckBoxControl::LoadFromStream(QIODevice& s) {
  TrpControl::LoadFromStream(s);
  SetCaption(StreamReadString(s));
  SetChecked(StreamReadByte(s) != 0);
}

void TrpCheckBoxControl::SaveToStream(QIODevice& s) {
  TrpControl::SaveToStream(s);
  StreamWriteString(s, caption_);
  StreamWriteByte(s, Checked() ? 1 : 0);
}

// ---- combo box ----

TrpComboBoxControl::TrpComboBoxControl() {
  NamePrefix = QStringLiteral("ComboBox");
  SetGeometry(0, 0, 145, 21);
}

QWidget* TrpComboBoxControl::MakeControl() { return DropDownList(); }

void TrpComboBoxControl::ApplyToControl() {
  auto* box = static_cast<TComboBox*>(WrappedControl());
  box->SetItems(items_);
  // Set after the items, because the index refers to them.
  box->SetItemIndex(itemIndex_ < items_.size() ? itemIndex_ : -1);
}

void TrpComboBoxControl::SetItems(const QStringList& items) {
  items_ = items;
  // An index that no longer fits is dropped: with index 3 and a new list of two items it becomes
  // -1, nothing chosen. An index that still fits is kept, even if it now names another item.
  if (itemIndex_ >= items_.size()) itemIndex_ = -1;
  if (HasControl()) ApplyToControl();
}

int TrpComboBoxControl::ItemIndex() const {
  return HasControl() ? static_cast<TComboBox*>(const_cast<TrpComboBoxControl*>(this)->WrappedControl())->ItemIndex()
                      : itemIndex_;
}

void TrpComboBoxControl::SetItemIndex(int index) {
  // Values outside the list become -1, no choice: with three items, 2 is kept and 3 is not.
  itemIndex_ = index >= 0 && index < items_.size() ? index : -1;
  if (HasControl()) static_cast<TComboBox*>(WrappedControl())->SetItemIndex(itemIndex_);
}

QString TrpComboBoxControl::Text() const {
  int i = ItemIndex();
  return i >= 0 && i < items_.size() ? items_[i] : QString();
}

const PropDecls& TrpComboBoxControl::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ControlDeclarations();
    PropBuilder<TrpComboBoxControl> b{out};
    b.Add("Items", rppkText, [](const TrpComboBoxControl& c) { return QVariant(c.Items().join("\r\n")); },
          [](TrpComboBoxControl& c, const QVariant& v) { c.SetItems(Lines(v.toString())); });
    b.Add("ItemIndex", rppkInteger, [](const TrpComboBoxControl& c) { return QVariant(c.ItemIndex()); },
          [](TrpComboBoxControl& c, const QVariant& v) { c.SetItemIndex(v.toInt()); });
    // Setting Text chooses the first item that matches exactly, case included. Unknown text makes
    // indexOf give -1, which clears the choice.
    b.Hidden("Text", [](const TrpComboBoxControl& c) { return QVariant(c.Text()); },
             [](TrpComboBoxControl& c, const QVariant& v) { c.SetItemIndex(static_cast<int>(c.Items().indexOf(v.toString()))); });
    return out;
  }();
  return decls;
}

void TrpComboBoxControl::LoadFromStream(QIODevice& s) {
  TrpControl::LoadFromStream(s);
  // The items are read before the index, since SetItemIndex checks against items_ and would turn
  // the index into -1 while the list is empty.
  items_ = StreamReadMemo(s);
  SetItemIndex(StreamReadInt(s));
}

void TrpComboBoxControl::SaveToStream(QIODevice& s) {
  TrpControl::SaveToStream(s);
  StreamWriteMemo(s, items_);
  StreamWriteInt(s, ItemIndex());
}

// ---- button ----

TrpButtonControl::TrpButtonControl() {
  NamePrefix = QStringLiteral("Button");
  SetGeometry(0, 0, 75, 25);
  caption_ = QStringLiteral("Button");
}

QWidget* TrpButtonControl::MakeControl() { return new TButton(nullptr); }

void TrpButtonControl::ApplyToControl() {
  auto* button = static_cast<TButton*>(WrappedControl());
  button->SetCaption(caption_);
  button->SetModalResult(ModalResult);
  button->SetDefault(Default);
  button->SetCancel(Cancel);
}

void TrpButtonControl::SetCaption(const QString& caption) {
  caption_ = caption;
  if (HasControl()) ApplyToControl();
}

const PropDecls& TrpButtonControl::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ControlDeclarations();
    PropBuilder<TrpButtonControl> b{out};
    // The inner lambdas capture the member pointer by value, because they live on in the static
    // declarations after this helper has gone.
    auto flag = [&](const QString& name, bool TrpButtonControl::*field) {
      b.Add(name, rppkBoolean, [field](const TrpButtonControl& c) { return QVariant(c.*field); },
            [field](TrpButtonControl& c, const QVariant& v) {
              c.*field = v.toBool();
              if (c.HasControl()) c.ApplyToControl();
            });
    };
    b.Add("Caption", rppkText, [](const TrpButtonControl& c) { return QVariant(c.Caption()); },
          [](TrpButtonControl& c, const QVariant& v) { c.SetCaption(v.toString()); });
    PropDecl& result = b.Add("ModalResult", rppkEnum, [](const TrpButtonControl& c) { return QVariant(c.ModalResult); },
                             [](TrpButtonControl& c, const QVariant& v) {
                               c.ModalResult = v.toInt();
                               if (c.HasControl()) c.ApplyToControl();
                             });
    // Names and values pair by position, so choosing mrCancel stores 2.
    result.enumNames = "mrNone;mrOk;mrCancel";
    result.enumValues = QVariantList{0, 1, 2};
    flag("Default", &TrpButtonControl::Default);
    flag("Cancel", &TrpButtonControl::Cancel);
    return out;
  }();
  return decls;
}

void TrpButtonControl::LoadFromStream(QIODevice& s) {
  TrpControl::LoadFromStream(s);
  caption_ = StreamReadString(s);
  ModalResult = StreamReadInt(s);
  Default = StreamReadByte(s) != 0;
  Cancel = StreamReadByte(s) != 0;
  // The fields are filled directly and handed to an existing widget once, when all four are known.
  if (HasControl()) ApplyToControl();
}

void TrpButtonControl::SaveToStream(QIODevice& s) {
  TrpControl::SaveToStream(s);
  StreamWriteString(s, caption_);
  StreamWriteInt(s, ModalResult);
  StreamWriteByte(s, Default ? 1 : 0);
  StreamWriteByte(s, Cancel ? 1 : 0);
}

// ---- data look-up ----

TrpDBLookupControl::TrpDBLookupControl() {
  NamePrefix = QStringLiteral("DBLookup");
  SetGeometry(0, 0, 145, 21);
}

QWidget* TrpDBLookupControl::MakeControl() { return DropDownList(); }

// Fills the list and keys_ from the data set named by ListSource, opening it if needed, then
// chooses the row of key_. PlaceOnForm calls this and DrawToCanvas does not, so drawing the
// control does not scan the data. If the data set or one of the fields is not found, the list and
// keys_ stay empty.
void TrpDBLookupControl::BeforeShow() {
  // The rows as they are now; the data set's own position is kept.
  auto* box = static_cast<TComboBox*>(WrappedControl());
  QStringList texts;
  keys_.clear();
  platform::db::DataSet* data = nullptr;
  if (auto* db = dynamic_cast<script::TrpDBDataSet*>(script::FindReportComponent(ListSource))) data = db->DataSet();
  if (data) {
    if (!data->Active()) data->Open();
    platform::db::Field* key = data->FindField(KeyField);
    platform::db::Field* shown = data->FindField(ListField.isEmpty() ? KeyField : ListField);
    if (key && shown) {
      // The bookmark is taken before the scan moves the position. The exception from an empty data
      // set is caught below so that EnableControls is still reached.
      data->DisableControls();
      const platform::db::Bookmark at = data->GetBookmark();
      for (data->First(); !data->Eof(); data->Next()) {
        // Keys and texts grow together, so row i of the list belongs to keys_[i]; KeyValue relies
        // on this.
        keys_ << key->Value();
        texts << shown->DisplayText();
      }
      try {
        data->GotoBookmark(at);
      } catch (const std::exception&) {  // an empty data set had no row to go back to
      }
      data->EnableControls();
    }
  }
  box->SetItems(texts);
  // With keys 10, 20, 30 and key_ 20 this chooses row 1. A key that is not among the rows gives
  // -1, as does an unset key.
  box->SetItemIndex(key_.isValid() ? static_cast<int>(keys_.indexOf(key_)) : -1);
}

int TrpDBLookupControl::ChosenRow() const {
  return HasControl() ? static_cast<TComboBox*>(const_cast<TrpDBLookupControl*>(this)->WrappedControl())->ItemIndex() : -1;
}

QVariant TrpDBLookupControl::KeyValue() const {
  int row = ChosenRow();
  // Without a chosen row this answers the key last set, even if no row has it. So a key set before
  // the list is filled can be read back at once.
  return row >= 0 && row < keys_.size() ? keys_[row] : key_;
}

void TrpDBLookupControl::SetKeyValue(const QVariant& key) {
  key_ = key;
  // While keys_ is empty there is no row to choose; the key waits in key_ until BeforeShow has
  // read the rows.
  if (HasControl() && !keys_.isEmpty())
    static_cast<TComboBox*>(WrappedControl())->SetItemIndex(static_cast<int>(keys_.indexOf(key)));
}

QString TrpDBLookupControl::Text() const {
  return HasControl() ? static_cast<TComboBox*>(const_cast<TrpDBLookupControl*>(this)->WrappedControl())->Text() : QString();
}

const PropDecls& TrpDBLookupControl::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ControlDeclarations();
    PropBuilder<TrpDBLookupControl> b{out};
    auto text = [&](const QString& name, QString TrpDBLookupControl::*field) {
      b.Add(name, rppkText, [field](const TrpDBLookupControl& c) { return QVariant(c.*field); },
            [field](TrpDBLookupControl& c, const QVariant& v) { c.*field = v.toString(); });
    };
    text("ListSource", &TrpDBLookupControl::ListSource);
    text("KeyField", &TrpDBLookupControl::KeyField);
    text("ListField", &TrpDBLookupControl::ListField);
    b.Hidden("KeyValue", [](const TrpDBLookupControl& c) { return c.KeyValue(); },
             [](TrpDBLookupControl& c, const QVariant& v) { c.SetKeyValue(v); });
    // Passes no setter, since the shown text follows from the chosen row; KeyValue is the way to
    // change it.
    b.Hidden("Text", [](const TrpDBLookupControl& c) { return QVariant(c.Text()); }, nullptr);
    return out;
  }();
  return decls;
}

void TrpDBLookupControl::LoadFromStream(QIODevice& s) {
  TrpControl::LoadFromStream(s);
  ListSource = StreamReadString(s);
  KeyField = StreamReadString(s);
  ListField = StreamReadString(s);
}

// Only the three names are stored. The rows and the chosen key are not, so the list is read afresh
// at each showing.
void TrpDBLookupControl::SaveToStream(QIODevice& s) {
  TrpControl::SaveToStream(s);
  StreamWriteString(s, ListSource);
  StreamWriteString(s, KeyField);
  StreamWriteString(s, ListField);
}

// The constructors only store values and make no widgets, so registering these objects needs no
// window.
void RegisterDialogControls() {
  RegisterAddInView(std::make_unique<TrpLabelControl>(), QStringLiteral("标签"));
  RegisterAddInView(std::make_unique<TrpEditControl>(), QStringLiteral("编辑框"));
  RegisterAddInView(std::make_unique<TrpButtonControl>(), QStringLiteral("按钮"));
  RegisterAddInView(std::make_unique<TrpCheckBoxControl>(), QStringLiteral("复选框"));
  RegisterAddInView(std::make_unique<TrpComboBoxControl>(), QStringLiteral("组合框"));
  RegisterAddInView(std::make_unique<TrpDBLookupControl>(), QStringLiteral("数据查找框"));
}

}  // namespace report
