#pragma once
// An edit with a button inside its frame (F4 clicks it) and the unit edit, whose button shows
// the unit and offers the other units in a menu.
#include <QLineEdit>
#include <QStringList>
#include <functional>

namespace stringgrid {

class TEditBtnButton;

class TEditBtn : public QLineEdit {
  Q_OBJECT
 public:
  explicit TEditBtn(QWidget* parent = nullptr);
  QString ButtonCaption() const { return caption_; }
  void SetButtonCaption(const QString& caption);
  int ButtonWidth = 18;
  std::function<void(TEditBtn*)> OnClickBtn;
  virtual void ClickButton();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  TEditBtnButton* button_;
  QString caption_ = QStringLiteral("...");
};

class TUnitEditBtn : public TEditBtn {
  Q_OBJECT
 public:
  explicit TUnitEditBtn(QWidget* parent = nullptr);
  QStringList Units;
  QString Unit() const { return unit_; }
  void SetUnit(const QString& unit);
  // Digits and separators to the value, everything else to the unit: "12.5 kg" gives
  // "12.5" and " kg".
  void SplitText(const QString& cellText);
  QString JoinedText() const { return text() + unit_; }
  void ClickButton() override;

 private:
  QString unit_;
};

}  // namespace stringgrid
