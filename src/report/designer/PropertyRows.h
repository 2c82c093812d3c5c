#pragma once
// The object inspector: rows of property name and value for the selected objects (or the page),
// edited as text, picked from a drop-down, cycled by double-click, or through the property's own
// editor. It knows nothing of report objects: the designer fills the rows and applies changes.
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/Controls.h"

namespace report::designer {

struct TProp {
  QString Name;
  QString ValueText;
  int Kind = 0;
  std::function<void()> EditorProc;
  QStringList EnumTexts;
  QVariant EnumCodes;
  void SetValue(const QVariant& value);
  QVariant GetValue() const;  // throws ConversionError
};

class TrpInspRows;

class TrpInspForm : public QWidget {
  Q_OBJECT
 public:
  explicit TrpInspForm(QWidget* parent);

  void ClearItems();
  void AddItem(const QString& name, const QVariant& value, std::function<void()> editor, const QVariant& enumCodes,
               const QStringList& enumTexts, int kind);
  void RefreshItems();
  // Shows the inspector (its dock with it) and, when it was folded up, opens it to
  // ExpandedHeight again, its rows refreshed and the focus in it.
  void ShowAndExpand();
  int ExpandedHeight = 300;
  QVariant ItemValue(int index) const { return rows_.at(index).GetValue(); }
  int Count() const { return static_cast<int>(rows_.size()); }
  const TProp& Row(int index) const { return rows_.at(index); }
  int IndexOf(const QString& name) const;
  // A row's caption: the property's alias when the locale asks for localized names.
  QString DisplayName(const QString& name) const;
  void LoadPropertyAliases();
  QHash<QString, QString> PropertyAliases;
  void SelectItem(int index);
  // Commits text into the selected row (what typing and Enter do).
  void CommitText(const QString& text);
  int SelectedIndex = -1;
  int SplitPos = 75;
  int LineHeight = 16;
  QString CurrentObjectName;
  QString CurrentClassName;

  std::function<void(int index)> OnPropertyChanged;
  std::function<void()> OnHeightChanged;
  std::function<void(const QString& name)> OnSelectObject;
  std::function<void(QStringList& items)> OnFillObjectList;

  platform::ui::TComboBox* CB1;
  platform::ui::TEdit* Edit1;
  platform::ui::TSpeedButton* ComboBtn;
  platform::ui::TSpeedButton* EditBtn;
  QWidget* PaintBox1;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TrpInspRows;
  void PlaceEditor();
  void ComboBtnClick();
  void EditBtnClick();
  void CycleValue();

  std::vector<TProp> rows_;
  QString lastPropertyName_;
  bool inCommit_ = false;
  bool fillingObjects_ = false;
};

}  // namespace report::designer
