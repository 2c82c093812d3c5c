#pragma once
// The data-aware check box: shows and edits one field (or its own value when unbound) as
// unchecked, checked or grayed. Boolean fields map directly; other fields through the texts of
// ValueChecked and ValueUnchecked (";"-separated lists, case and surrounding blanks ignored).
// It paints its box with the edit buttons' check face; a toggle is written to the field when the
// record is saved or the check box is left.
#include <QShortcut>

#include "grid/DBEditGx.h"

namespace grid {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
// The side of the caption: only left or right (taCenter is taken as right).
using TLeftRight = platform::ui::TAlignment;

class TCustomDBCheckBoxGx : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TCustomDBCheckBoxGx(QWidget* parent, const QString& caption = {});
  ~TCustomDBCheckBoxGx() override;

  platform::db::DataSource* DataSource() const { return link_.GetDataSource(); }
  void SetDataSource(platform::db::DataSource* source);
  QString DataField() const { return link_.FieldName(); }
  void SetDataField(const QString& name);
  platform::db::Field* Field() const { return link_.Field(); }
  TFieldDataLinkGx& DataLink() { return link_; }
  bool ReadOnly() const { return link_.ReadOnly(); }
  void SetReadOnly(bool on) { link_.SetReadOnly(on); }

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  // taRightJustify (default): the caption to the right of the box.
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight a);
  // The box's border even when the mouse is away and the focus elsewhere (seen on a flat box).
  bool AlwaysShowBorder() const;
  void SetAlwaysShowBorder(bool on);
  QString ValueChecked() const { return valueChecked_; }
  void SetValueChecked(const QString& v);
  QString ValueUnchecked() const { return valueUnchecked_; }
  void SetValueUnchecked(const QString& v);

  TCheckBoxState State() const { return state_; }
  // Bound: the data set goes into Edit and the state is written at once.
  void SetState(TCheckBoxState state);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
  bool Modified() const { return modified_; }

  int DialogCodes() const override;
  void CommitPending() override { link_.UpdateRecord(); }
  void Toggle();
  // No data source: the check box holds its own value.
  virtual bool IsUnbound() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  virtual void Paint(QPainter& p);
  virtual void DrawCheckBox(QPainter& p, TCheckBoxState state, bool focused, bool pressed, bool hot);
  virtual void DrawCaption(QPainter& p, const QRect& rect, bool focused);
  virtual void DrawBox(QPainter& p, const QRect& rect, TCheckBoxState state, bool pressed, bool hot,
                       bool focused);
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  TCheckBoxState FieldState() const;
  void LoadState();
  void SetStateInternal(TCheckBoxState state);
  void PostValueToField();
  static bool ValueMatch(const QString& list, const QString& value);

  TFieldDataLinkGx link_{this};
  QString caption_;
  bool allowGrayed_ = false;
  bool flat_ = false;
  bool alwaysShowBorder_ = false;
  TLeftRight alignment_ = platform::ui::taRightJustify;
  QString valueChecked_ = QStringLiteral("True");
  QString valueUnchecked_ = QStringLiteral("False");
  TCheckBoxState state_ = cbUnchecked;
  bool modified_ = false;
  bool dataPosting_ = false;
  bool spacePressed_ = false;
  bool mousePressed_ = false;
  bool hot_ = false;
  QShortcut* accelerator_ = nullptr;
};

class TDBCheckBoxGx : public TCustomDBCheckBoxGx {
  Q_OBJECT
 public:
  using TCustomDBCheckBoxGx::TCustomDBCheckBoxGx;
};

}  // namespace grid
