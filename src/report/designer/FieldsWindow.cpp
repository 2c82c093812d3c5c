/*
 * Shows the report's data sets above and the chosen set's fields below, and turns a field into
 * drag text. FormShow fills the upper list, and a change of its row refills the lower one through
 * DatasetsLBClick. When a drag starts, the field list calls back into the form, which builds the
 * text. The chosen data set is kept outside the form in LastDataset, so it outlives a window that
 * is freed on close, while the split position goes to the user settings.
 */
#include "report/designer/FieldsWindow.h"

#include <QMimeData>
#include <QMouseEvent>

#include "platform/base/UserSettings.h"
#include "report/Report.h"
#include "report/designer/DataLists.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DesignerTexts.h"

namespace report::designer {

using namespace platform::ui;

QString& LastDataset() {
  static QString last;
  return last;
}

namespace {
platform::UserSettings Store() {
  return platform::UserSettings(DesignerSettingsKey() + "/Form/TrpInsFieldsForm");
}
}  // namespace

TrpFieldList::TrpFieldList(QWidget* parent) : QListWidget(parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

QStringList TrpFieldList::mimeTypes() const { return {QString::fromLatin1(kFieldMime)}; }

QMimeData* TrpFieldList::mimeData(const QList<QListWidgetItem*>&) const {
  QString field = OnStartDrag ? OnStartDrag() : QString();
  // Without a field there is no data object, and Qt then starts no drag.
  if (field.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kFieldMime), field.toUtf8());
  return data;
}

TrpInsFieldsForm::TrpInsFieldsForm(report::TrpReport* report) : Report(report) {
  setObjectName(QStringLiteral("TrpInsFieldsForm"));
  SetCaption(Lang(53450, "数据库字段"));
  SetBorderStyle(bsSizeToolWin);
  SetKeyPreview(true);
  DatasetsLB = new QListWidget(Client());
  DatasetsLB->setObjectName(QStringLiteral("DatasetsLB"));
  Splitter = new TPanel(Client());
  Splitter->SetName(QStringLiteral("Splitter"));
  Splitter->SetBevelOuter(bvNone);
  Splitter->setCursor(Qt::SplitVCursor);
  Splitter->installEventFilter(this);
  FieldsLB = new TrpFieldList(Client());
  FieldsLB->setObjectName(QStringLiteral("FieldsLB"));
  FieldsLB->OnStartDrag = [this] { return FieldsLBStartDrag(); };
  QObject::connect(DatasetsLB, &QListWidget::itemClicked, this, [this] { DatasetsLBClick(); });
  QObject::connect(DatasetsLB, &QListWidget::currentRowChanged, this, [this] { DatasetsLBClick(); });
  platform::UserSettings s = Store();
  DatasetsLB->setFixedHeight(std::max(0, s.ReadInteger("SplitterPos", 120)));
  resize(184, std::max(233, DatasetsLB->height() + 113));
  ExpandedHeight = height() < 30 ? 300 : height();
}

void TrpInsFieldsForm::Arrange() {
  // Hidden means collapsed; a list not yet on screen (the window not shown) still takes its room.
  int w = Client()->width(), top = DatasetsLB->isHidden() ? 0 : DatasetsLB->height();
  DatasetsLB->setGeometry(0, 0, w, DatasetsLB->height());
  Splitter->setGeometry(0, top, w, 2);
  // With 300 of client height and an upper list of 120, the splitter sits at 120 and the fields
  // take 178 from 122 down.
  FieldsLB->setGeometry(0, top + 2, w, std::max(0, Client()->height() - top - 2));
}

void TrpInsFieldsForm::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  Arrange();
}

bool TrpInsFieldsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Splitter) {
    // Only mouse events are mouse events: the splitter also sees paints, shows and resizes.
    const auto y = [event] { return static_cast<QMouseEvent*>(event)->position().toPoint().y(); };
    if (event->type() == QEvent::MouseButtonPress) {
      SplitterDragging = true;
      DragStartY = y();
    } else if (event->type() == QEvent::MouseMove && SplitterDragging) {
      // Positions are relative to the splitter, which Arrange moves along with the mouse. So
      // DragStartY stays as it was: pressed at 1 and moved to 6, the list grows by 5 and the mouse
      // is at 1 again.
      int dy = y() - DragStartY;
      DatasetsLB->setFixedHeight(std::max(0, DatasetsLB->height() + dy));
      Arrange();
    } else if (event->type() == QEvent::MouseButtonRelease) {
      SplitterDragging = false;
    }
  }
  return TForm::eventFilter(watched, event);
}

void TrpInsFieldsForm::FormShow() {
  DatasetsLB->clear();
  FieldsLB->clear();
  if (!Report) return;
  DatasetsLB->addItems(ListDataSets(*Report));
  if (DatasetsLB->count() == 0) return;
  // MatchFixedString compares whole names without regard to case; a data set that is gone falls
  // back to the first row.
  auto found = DatasetsLB->findItems(LastDataset(), Qt::MatchFixedString);
  DatasetsLB->setCurrentRow(found.isEmpty() ? 0 : DatasetsLB->row(found.first()));
  DatasetsLBClick();
}

void TrpInsFieldsForm::DatasetsLBClick() {
  FieldsLB->clear();
  // Clearing the upper list can also lead here, with no current item; the field list then stays
  // empty.
  if (!Report || !DatasetsLB->currentItem()) return;
  FieldsLB->addItems(ListFields(*Report, DatasetsLB->currentItem()->text()));
}

void TrpInsFieldsForm::UpdateLists() {
  // Saved first, because FormShow clears the list and then selects by this name.
  if (DatasetsLB->currentItem()) LastDataset() = DatasetsLB->currentItem()->text();
  FormShow();
}

void TrpInsFieldsForm::Expand() {
  resize(width(), ExpandedHeight);
  DatasetsLB->show();
  Arrange();
  if (OnHeightChanged) OnHeightChanged();
}

QString TrpInsFieldsForm::FieldsLBStartDrag() {
  TakeDraggedField();
  return DraggedField;
}

void TrpInsFieldsForm::TakeDraggedField() {
  // The data set goes first, since the text is built from it: Orders and Total give
  // Orders."Total". DraggedField changes only when a field is selected.
  if (DatasetsLB->count() > 0 && DatasetsLB->currentItem()) LastDataset() = DatasetsLB->currentItem()->text();
  if (FieldsLB->currentItem() && FieldsLB->currentItem()->isSelected())
    DraggedField = LastDataset() + ".\"" + FieldsLB->currentItem()->text() + "\"";
}

void TrpInsFieldsForm::FormHide() {
  Store().WriteInteger("SplitterPos", DatasetsLB->height());
  TakeDraggedField();
  // Comes last, because the owner drops its pointer to this window here.
  if (OnHidden) OnHidden();
}

void TrpInsFieldsForm::FormClose(TCloseAction& Action) { Action = caFree; }

}  // namespace report::designer
