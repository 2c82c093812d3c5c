#pragma once
// The object inspector: rows of property name and value for the selected objects (or the page),
// edited as text, picked from a drop-down, cycled by double-click, or through the property's own
// editor. It knows nothing of report objects: the designer fills the rows and applies changes.
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/Controls.h"

class QListWidget;
class QPainter;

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
  bool HasEnumCodes() const;
  // The position of the code in EnumCodes; -1 when it is not there.
  int IndexOfEnumCode(const QVariant& code) const;
};

// The carrier of the rows inside the scroll box: it paints nothing, the rows do.
class TInspPanel : public QWidget {
 public:
  explicit TInspPanel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// The value drop-down: a borderless window holding one list.
class TrpPopupListBox : public QWidget {
 public:
  TrpPopupListBox();
  QListWidget* LB1;
};

class TrpInspForm : public QWidget {
  Q_OBJECT
 public:
  explicit TrpInspForm(QWidget* parent);
  ~TrpInspForm() override;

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
  // Shows no rows, no value box and no buttons, and takes no input (while a preview runs).
  void SetPropertiesHidden(bool hidden);
  bool PropertiesHidden = false;
  int SelectedIndex = -1;
  int SplitPos = 75;
  int LineHeight = 16;
  int PaintWidth = 0;  // the width of PaintBox1
  QString CurrentObjectName;
  QString CurrentClassName;
  QString LastPropertyName;  // the row last selected, selected again after a refill
  qint64 LastRowClickTime = 0;
  bool SplitDragging = false;
  // Re-entrancy: InRefresh while rows are re-sized or the drop-down opens (no painting, no
  // commit on leaving); InCommit while the designer rebuilds the rows for a committed value.
  bool InRefresh = false;
  bool InCommit = false;

  std::function<void(int index)> OnPropertyChanged;
  std::function<void()> OnHeightChanged;
  std::function<void(const QString& name)> OnSelectObject;
  std::function<void(QStringList& items)> OnFillObjectList;

  platform::ui::TComboBox* CB1;
  platform::ui::TScrollBox* Box;
  TInspPanel* RowPanel;
  QWidget* PaintBox1;
  platform::ui::TEdit* Edit1;
  platform::ui::TPanel *EditPanel, *ComboPanel;
  platform::ui::TSpeedButton* ComboBtn;
  platform::ui::TSpeedButton* EditBtn;
  TrpPopupListBox* PopupList;
  QImage Buffer;  // the rows drawn off screen, then copied to PaintBox1

  void PaintBox1Paint(QPainter& canvas);
  void DrawRow(QPainter& canvas, int i);
  // Double click on the value: the editor, the colour dialog, or the next value.
  void Edit1DblClick();
  void ComboBtnClick();
  void EditBtnClick();
  void LB1Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TrpInspRows;
  void PlaceEditor();
  void SizeRowPanel();
  void RowsMousePress(const QPoint& at);
  void RowsMouseMove(const QPoint& at);

  std::vector<TProp> rows_;
  bool fillingObjects_ = false;
};

}  // namespace report::designer
