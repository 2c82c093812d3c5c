// The XML template as a standard XML reader sees it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "report/MemoView.h"
#include "report/Report.h"
#include "report/TemplateBuilder.h"
#include "report/XmlTemplate.h"

using namespace report;

TEST(XmlTemplateReader, AStandardReaderReadsTheDeclaredEncodingBack) {
  TrpReport r;
  TemplateBuilder b(r);
  TrpPage& page = b.AddPage();
  b.AddBand(page, MasterData, 80, 40, "rpDBDataSet1");
  const QString text = QStringLiteral("图书馆 <馆藏> & \"借阅\"\r\n第二行");
  TrpMemoView& memo = b.AddMemo(page, QRect(page.PrintAreaLeft() + 22, 85, 200, 24), text.split("\r\n"));
  memo.Name = "Memo1";
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteXMLTemplate(r, out));
  EXPECT_TRUE(out.data().startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"));

  QXmlStreamReader xml(out.data());
  QString memoText, memoLeft, reportElement;
  QStringList elements;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    elements << xml.name().toString();
    if (xml.name() == QLatin1String("TrpMemoView")) {
      memoText = xml.attributes().value("Memo.text").toString();
      memoLeft = xml.attributes().value("Left").toString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(elements, (QStringList{"TrpReport", "TrpReportPage", "TrpMasterData", "TrpMemoView"}));
  EXPECT_EQ(memoText, text);
  EXPECT_EQ(memoLeft, "22");  // relative to the print area
}

// A character beyond the code page (a rare character in a name) is one reference to its code
// point: a reference to half of it is not XML, and a reader refuses the file.
TEST(XmlTemplateReader, ACharacterBeyondTheCodePageReadsBackAsItself) {
  TrpReport r;
  TemplateBuilder b(r);
  TrpPage& page = b.AddPage();
  const QString text = QString::fromUtf8("读者：𠮷祥 €");
  b.AddMemo(page, QRect(page.PrintAreaLeft(), 40, 200, 24), {text}).Name = "Memo1";
  QTemporaryDir dir;
  const QString file = dir.filePath("rare.rpx");
  ASSERT_TRUE(SaveXMLTemplateFile(r, file));
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_TRUE(bytes.contains("&#134071;")) << bytes.toStdString();

  QXmlStreamReader xml(bytes);
  QString memoText;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("TrpMemoView"))
      memoText = xml.attributes().value("Memo.text").toString();
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(memoText, text);
}
