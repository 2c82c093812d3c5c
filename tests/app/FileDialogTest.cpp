// The toolkit's file dialog as the program opens it: its words in Chinese, dates in the program's
// form, and each column wide enough to show what it holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/Program.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "report/export/ExportFilter.h"
#include "support/Pictures.h"

using namespace platform::ui;

namespace {

// The detail view's texts of the row named `name`: name|size|type|date ("" while not listed).
QString RowTexts(const QTreeView& view, const QString& name) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
    if (model->index(row, 0, view.rootIndex()).data().toString() != name) continue;
    QStringList cells;
    for (int column = 0; column < 4; ++column) cells << model->index(row, column, view.rootIndex()).data().toString();
    return cells.join(u'|');
  }
  return {};
}

// Whether each of the size, type and date columns shows its texts whole, all inside the list.
bool ColumnsShowTheirTextsWhole(QTreeView& view) {
  for (int column = 1; column <= 3; ++column)
    if (view.header()->sectionSize(column) < static_cast<QAbstractItemView&>(view).sizeHintForColumn(column)) return false;
  return view.header()->length() <= view.viewport()->width();
}

}  // namespace

TEST(FileDialogTest, AFoldersTypeAFilesTypeAndItsDateReadInChineseAndWhole) {
  Application::Reset();
  app::StartApplication();
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("backup")));
  const QString file = folder.filePath(QStringLiteral("database.db"));
  {
    QFile db(file);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(QByteArray("SQLite format 3", 16).leftJustified(1024, '\0'));
  }
  {
    QFile db(file);
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    ASSERT_TRUE(db.setFileTime(QDateTime(QDate(2024, 5, 20), QTime(9, 30)), QFileDevice::FileModificationTime));
  }

  QString folderRow, fileRow;
  bool whole = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (view) {
      // The folder is read, and the rows' types found, by the dialog's own thread.
      QTest::qWaitFor([&] {
        folderRow = RowTexts(*view, QStringLiteral("backup"));
        fileRow = RowTexts(*view, QStringLiteral("database.db"));
        whole = ColumnsShowTheirTextsWhole(*view);
        return !folderRow.section(u'|', 2, 2).isEmpty() && !fileRow.section(u'|', 2, 2).isEmpty() && whole;
      });
    }
    if (dialog) {
      test_support::KeepPicture(dialog->grab().toImage(), QStringLiteral("file-dialog"));
      dialog->reject();
    }
  });
  Request open;
  open.kind = RequestKind::OpenFile;
  open.caption = QStringLiteral("打开");
  open.initialDir = folder.path();
  open.filter = QStringLiteral("所有文件|*");
  EXPECT_FALSE(DefaultResponder().Respond(open).accepted);

  EXPECT_EQ(folderRow.section(u'|', 2), QStringLiteral("文件夹|") + QFileInfo(folder.filePath("backup"))
                                                                        .lastModified()
                                                                        .toString(QStringLiteral("yyyy-MM-dd hh:mm")));
  EXPECT_EQ(fileRow.section(u'|', 2), QStringLiteral("SQLite3 数据库|2024-05-20 09:30"));
  EXPECT_TRUE(whole) << "a size, type or date cut short";
  Application::Reset();
}

// Every type in a save or open box names its patterns once, however the caller wrote it: with the
// patterns in its name already, without them, or as the patterns alone.
TEST(FileDialogTest, EachTypeNamesItsPatternsOnce) {
  Application::Reset();
  app::StartApplication();
  auto shown = [](RequestKind kind, const QString& filter) {
    QStringList types;
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        types = dialog->nameFilters();
        dialog->reject();
      }
    });
    Request box;
    box.kind = kind;
    box.caption = QStringLiteral("保存");
    box.filter = filter;
    DefaultResponder().Respond(box);
    return types;
  };
  const struct {
    RequestKind kind;
    QString filter;
    QStringList types;
  } cases[] = {
      {RequestKind::SaveFile, QStringLiteral("PDF文件 (*.pdf)|*.pdf"), {QStringLiteral("PDF文件 (*.pdf)")}},
      {RequestKind::SaveFile, QStringLiteral("Excel文件(*.xls)|*.xls"), {QStringLiteral("Excel文件 (*.xls)")}},
      {RequestKind::OpenFile, QStringLiteral("图片文件(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png"),
       {QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png)")}},
      {RequestKind::OpenFile, QStringLiteral("MARC文件|*.iso;*.mrc;*.marc;*.dat|所有文件|*"),
       {QStringLiteral("MARC文件 (*.iso *.mrc *.marc *.dat)"), QStringLiteral("所有文件 (*)")}},
      {RequestKind::OpenFile, QStringLiteral("*.db|*.db"), {QStringLiteral("*.db")}},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.kind, c.filter), c.types) << c.filter.toStdString();

  // The preview's save box: the report file and every export type.
  const QStringList types = shown(RequestKind::SaveFile, report::SaveDialogFilter());
  ASSERT_FALSE(types.isEmpty());
  EXPECT_TRUE(types.first().endsWith(QStringLiteral("文件 (*.rpp)"))) << types.first().toStdString();
  EXPECT_EQ(types.size(), int(report::ExportFilters().size()) + 1);
  for (const QString& type : types) EXPECT_EQ(type.count(u'('), 1) << type.toStdString();
  Application::Reset();
}

// 导入Excel数据's open box over workbooks with long Chinese names: the size, type and date columns
// show their texts whole when the folder is read and again after the other type is chosen, whose
// rows say more.
TEST(FileDialogTest, TheSizeTypeAndDateStayWholeForEitherWorkbookType) {
  Application::Reset();
  app::StartApplication();
  QTemporaryDir folder;
  const struct {
    const char* name;
    int size;
  } files[] = {{"二〇二四年度城南图书馆新购图书清单第一批次.xls", 2600},
               {"2.xls", 100},
               {"二〇二四年度城南图书馆新购图书清单第二批次补充目录.xlsx", 1250000},
               {"城南图书馆读者名单.XLSX", 12000}};
  for (const auto& f : files) {
    QFile file(folder.filePath(QString::fromUtf8(f.name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(f.size, 'x'));
  }
  QStringList wholeAt;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    auto* types = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
    if (view && types) {
      // Rows listed with their types, then the type a user picks with the keys.
      auto shown = [&](const char* name) {
        return QTest::qWaitFor([&] {
          return RowTexts(*view, QString::fromUtf8(name)).section(u'|', 2, 2).size() > 0 && ColumnsShowTheirTextsWhole(*view);
        });
      };
      if (shown(files[0].name)) wholeAt << types->currentText();
      test_support::KeepPicture(dialog->grab().toImage(), QStringLiteral("excel-open-xls"));
      types->setFocus();
      QTest::keyClick(types, Qt::Key_Down);
      if (shown(files[2].name)) wholeAt << types->currentText();
      test_support::KeepPicture(dialog->grab().toImage(), QStringLiteral("excel-open-xlsx"));
    }
    if (dialog) dialog->reject();
  });
  Request open;
  open.kind = RequestKind::OpenFile;
  open.caption = QStringLiteral("打开");
  open.initialDir = folder.path();
  open.filter = QStringLiteral("Excel|*.XLS|Excel|*.XLSX");  // as 导入Excel数据 asks
  EXPECT_FALSE(DefaultResponder().Respond(open).accepted);
  EXPECT_EQ(wholeAt, (QStringList{QStringLiteral("Excel (*.XLS)"), QStringLiteral("Excel (*.XLSX)")}));
  Application::Reset();
}
