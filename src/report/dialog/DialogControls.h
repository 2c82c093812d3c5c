#pragma once
// The controls of a dialog page: report objects that each wrap one window control. They are
// read from and written to templates like any add-in object, drawn on the design surface as the
// control looks, and placed on the page's window when the dialog is shown during a build.
// Scripts and [Object.Property] texts read what the librarian entered through their properties.
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include "report/RpView.h"

namespace platform::ui {
class TForm;
}

namespace report {

class TrpControl : public TrpView {
 public:
  TrpControl();
  ~TrpControl() override;
  QString ClassName() const override { return QStringLiteral("TrpControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpControl>(); }
  bool IsDialogControl() const override { return true; }

  // The window control, made on first use (templates are read where no window may exist yet).
  QWidget* WrappedControl();
  bool HasControl() const { return !control_.isNull(); }
  // Puts the control on the form's client area at the object's place.
  void PlaceOnForm(platform::ui::TForm& form);
  // Takes the control back from the form before the form goes.
  void TakeOffForm();

  void DrawToCanvas(QPainter& canvas) override;
  // Paints the control as it looks at the object's place on DrawCanvas (after BeginScaling).
  void PaintControl();
  void SetProperty(const QString& name, const QVariant& value) override;

 protected:
  const PropDecls& Declarations() const override;
  static PropDecls ControlDeclarations();
  virtual QWidget* MakeControl();
  // Gives a freshly made control the object's values.
  virtual void ApplyToControl() {}
  // Just before the control goes on a shown window.
  virtual void BeforeShow() {}

 private:
  QPointer<QWidget> control_;
};

// A control with one text (a label's caption, an entry's text), kept in templates; once the
// control is made its text is the truth.
class TrpTextControl : public TrpControl {
 public:
  QString Text() const;
  void SetText(const QString& text);
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;

 protected:
  // The control's declarations with the text under that property name.
  static PropDecls TextDeclarations(const QString& property);
  void ApplyToControl() override { SetControlText(text_); }
  virtual QString ControlText() = 0;
  virtual void SetControlText(const QString& text) = 0;

 private:
  QString text_;
};

// A fixed text.
class TrpLabelControl : public TrpTextControl {
 public:
  TrpLabelControl();
  QString ClassName() const override { return QStringLiteral("TrpLabelControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpLabelControl>(); }
  QString Caption() const { return Text(); }
  void SetCaption(const QString& caption) { SetText(caption); }

 protected:
  const PropDecls& Declarations() const override;
  QWidget* MakeControl() override;
  QString ControlText() override;
  void SetControlText(const QString& text) override;
};

// A one-line entry.
class TrpEditControl : public TrpTextControl {
 public:
  TrpEditControl();
  QString ClassName() const override { return QStringLiteral("TrpEditControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpEditControl>(); }

 protected:
  const PropDecls& Declarations() const override;
  QWidget* MakeControl() override;
  QString ControlText() override;
  void SetControlText(const QString& text) override;
};

// A check box with its caption.
class TrpCheckBoxControl : public TrpControl {
 public:
  TrpCheckBoxControl();
  QString ClassName() const override { return QStringLiteral("TrpCheckBoxControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpCheckBoxControl>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  QString Caption() const;
  void SetCaption(const QString& caption);
  bool Checked() const;
  void SetChecked(bool on);

 protected:
  const PropDecls& Declarations() const override;
  QWidget* MakeControl() override;
  void ApplyToControl() override;

 private:
  QString caption_;
  bool checked_ = false;
};

// A drop-down list of fixed items; Text is the chosen one.
class TrpComboBoxControl : public TrpControl {
 public:
  TrpComboBoxControl();
  QString ClassName() const override { return QStringLiteral("TrpComboBoxControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpComboBoxControl>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  int ItemIndex() const;
  void SetItemIndex(int index);
  QString Text() const;

 protected:
  const PropDecls& Declarations() const override;
  QWidget* MakeControl() override;
  void ApplyToControl() override;

 private:
  QStringList items_;
  int itemIndex_ = -1;
};

// A push button; a ModalResult other than 0 closes the dialog with that result, Default answers
// Enter and Cancel answers Esc.
class TrpButtonControl : public TrpControl {
 public:
  TrpButtonControl();
  QString ClassName() const override { return QStringLiteral("TrpButtonControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpButtonControl>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  int ModalResult = 0;
  bool Default = false;
  bool Cancel = false;

 protected:
  const PropDecls& Declarations() const override;
  QWidget* MakeControl() override;
  void ApplyToControl() override;

 private:
  QString caption_;
};

// A drop-down list of the rows of one of the report's data sets: ListSource names the data set,
// ListField the field shown, KeyField the field whose value KeyValue answers for the chosen row.
class TrpDBLookupControl : public TrpControl {
 public:
  TrpDBLookupControl();
  QString ClassName() const override { return QStringLiteral("TrpDBLookupControl"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpDBLookupControl>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;
  // The key of the chosen row (Null while none is chosen); setting it chooses the row.
  QVariant KeyValue() const;
  void SetKeyValue(const QVariant& key);
  QString Text() const;
  QString ListSource, KeyField, ListField;

 protected:
  const PropDecls& Declarations() const override;
  QWidget* MakeControl() override;
  void BeforeShow() override;

 private:
  int ChosenRow() const;
  QVariantList keys_;
  QVariant key_;
};

// Registers the dialog controls as add-in object classes (once per process).
void RegisterDialogControls();

}  // namespace report
