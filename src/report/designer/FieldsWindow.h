#pragma once
// The floating "DB fields" window: the report's data sets above, the chosen one's fields below;
// a field dragged onto a report page becomes a text object holding it in square brackets.
#include <QListWidget>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace report {
class TrpReport;
}

namespace report::designer {

// The drag format a field travels in: DataSet."Field".
inline constexpr const char* kFieldMime = "application/x-report-field";

// A list whose drag carries the text its owner hands it when the drag starts.
class TrpFieldList : public QListWidget {
  Q_OBJECT
 public:
  explicit TrpFieldList(QWidget* parent);
  std::function<QString()> OnStartDrag;

 protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
};

class TrpInsFieldsForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TrpInsFieldsForm(report::TrpReport* report);

  void FormShow() override;
  void FormHide() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void UpdateLists();
  void Expand();
  void TakeDraggedField();
  // A drag from the field list carries DataSet."Field".
  QString FieldsLBStartDrag();
  void DatasetsLBClick();

  report::TrpReport* Report;
  QString DraggedField;
  int ExpandedHeight = 300;
  std::function<void()> OnHeightChanged;
  std::function<void()> OnHidden;

  QListWidget* DatasetsLB;
  platform::ui::TPanel* Splitter;
  TrpFieldList* FieldsLB;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Arrange();
  bool SplitterDragging = false;
  int DragStartY = 0;
};

// The data set selected when the window was last hidden or a drag last started (per run).
QString& LastDataset();

}  // namespace report::designer
