// The designer's preview of the shipped book labels: what the screen shows is read back by a
// barcode reader, so the bars keep their quiet zone however the template places them.
#include <QApplication>
#include <QProcess>
#include <QScrollBar>
#include <QScopeGuard>

#include "support/ProgramFolder.h"
#include "DesignerFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "report/barcode/BarCodeView.h"
#include "report/preview/PreviewForm.h"
#include "report/script/DataSets.h"
#include "support/Pictures.h"

using namespace report;
using namespace platform::ui;

TEST_F(DesignerTest, ThePreviewOfTheShippedBookLabelsShowsBarsAReaderDecodes) {
  RegisterBarCodeView();
  InstallPreviewWindow();
  QTemporaryDir dir;
  platform::db::Connection conn;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("database.db");
  ASSERT_TRUE(conn.Open(settings));
  conn.Execute("create table [书籍资料] (书籍编号 VARCHAR(20), 书籍名称 VARCHAR(50))");
  const QStringList numbers = {"B1", "C22", "E000000004", "T0012345"};
  for (const QString& n : numbers) conn.Execute("insert into [书籍资料] values (?, ?)", {n, "红楼梦"});
  platform::db::Query query(&conn);
  query.SetSQL("select * from [书籍资料] order by 书籍编号");
  script::TrpDBDataSet data;
  data.Name = "rpDBDataSet1";
  data.SetDataSet(&query);
  rep.DataSets << &data;
  const auto detach = qScopeGuard([&] {
    rep.DataSets.clear();
    engine::SetPreviewWindowHook(nullptr);
  });
  ASSERT_TRUE(rep.OpenTemplateFile(testing_support::SourceDir() + "/resources/report/bookCode.rpf"));
  rep.OnGetValue = [](const QString& name, QVariant& value) {
    if (name == QStringLiteral("图书馆名称")) value = QStringLiteral("城南图书馆");
  };
  Open();

  QStringList decoded;
  bool shown = false;
  boxes.ExpectModal("rpPreviewForm", [&](TForm& f) {
    shown = true;
    auto& preview = static_cast<TrpPreviewForm&>(f);
    // Twice their size, so every module is two pixels or more; the labels to the right are
    // read after scrolling there, as a person would look at them.
    preview.ScrollBox1->SetZoomPercent(200);
    QScrollBar* across = nullptr;
    for (QScrollBar* bar : preview.ScrollBox1->findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Horizontal) across = bar;
    EXPECT_NE(across, nullptr);
    // The page at twice its size is wider than the view once the new size is laid out.
    if (across) EXPECT_TRUE(QTest::qWaitFor([&] { return across->maximum() > 0; }));
    for (int value : across ? QList<int>{across->minimum(), across->maximum()} : QList<int>{}) {
      across->setValue(value);
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents();
      const QString png = dir.filePath(QStringLiteral("preview-%1.png").arg(value));
      test_support::Picture(preview.ScrollBox1->PageBox(), QStringLiteral("designer-preview-labels-%1").arg(value)).save(png);
      QProcess reader;
      reader.start("zbarimg", {"--quiet", "--raw", png});
      EXPECT_TRUE(reader.waitForFinished(30000));
      for (const QString& code : QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        if (!decoded.contains(code)) decoded << code;
    }
    test_support::Click(preview.ExitBtn);
    return f.ModalResult();
  });
  QTest::mouseClick(form->FileBtn4, Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
  // Every label of the page decodes to its own book's number.
  decoded.sort();
  EXPECT_EQ(decoded, numbers);
}
