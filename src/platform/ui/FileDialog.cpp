#include "platform/ui/FileDialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace platform::ui {

namespace {

// The file system model's columns: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// The model formats its dates by the machine's locale ("15 Dec 2026 13:48:11" on a machine set
// to none); the dialog shows them as the program writes dates.
class DatesAsTheProgramWrites : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
        return files->lastModified(mapToSource(index)).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return QIdentityProxyModel::data(index, role);
  }
};

// The names of file types follow the toolkit's default language; the machine's may be none.
// The dialog's model and the thread that reads the folder live only inside this scope.
class ChineseWhileOpen {
 public:
  ChineseWhileOpen() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
  ~ChineseWhileOpen() { QLocale::setDefault(before_); }
  ChineseWhileOpen(const ChineseWhileOpen&) = delete;
  ChineseWhileOpen& operator=(const ChineseWhileOpen&) = delete;

 private:
  const QLocale before_;
};

}  // namespace

QStringList RunFileDialog(QWidget* parent, const FileDialogOptions& options, QString* chosenFilter) {
  const ChineseWhileOpen chinese;  // outlives the dialog
  QFileDialog dialog(parent, options.caption, options.start, options.filter);
  dialog.setFileMode(options.mode);
  dialog.setAcceptMode(options.accept);
  if (options.mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
  auto* dates = new DatesAsTheProgramWrites(&dialog);
  dialog.setProxyModel(dates);
  // Whenever the rows change (a folder read, the types of its files found, another type chosen)
  // the size, type and date columns widen to what they show, and the dialog so that the list
  // shows every column. Changes come in bursts: one fit follows each burst.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    auto* fit = new QTimer(&dialog);
    fit->setSingleShot(true);
    QObject::connect(fit, &QTimer::timeout, &dialog, [&dialog, details] {
      QHeaderView* header = details->header();
      for (int column = kSizeColumn; column <= kDateColumn; ++column) {
        const int wanted = std::max(static_cast<QAbstractItemView*>(details)->sizeHintForColumn(column),
                                    header->sectionSizeHint(column));
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
      }
      const int missing = header->length() - details->viewport()->width();
      if (missing > 0) dialog.resize(dialog.width() + missing, dialog.height());
    });
    const auto later = [fit] { fit->start(0); };
    QAbstractItemModel* rows = details->model();
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(rows, &QAbstractItemModel::layoutChanged, fit, later);
    QObject::connect(rows, &QAbstractItemModel::modelReset, fit, later);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, fit, later);
    QObject::connect(&dialog, &QFileDialog::filterSelected, fit, later);
  }
  if (!options.selectedFilter.isEmpty()) dialog.selectNameFilter(options.selectedFilter);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
  return accepted ? dialog.selectedFiles() : QStringList();
}

}  // namespace platform::ui
