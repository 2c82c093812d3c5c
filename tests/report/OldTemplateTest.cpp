// Templates of older versions: written here field by field as older engines wrote them.
#include <QBuffer>

#include "ReportFixture.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/Stream.h"

using namespace report;

namespace {

void Text(QIODevice& s, int version, const QString& t) {
  if (version >= 23) {
    StreamWriteString(s, t);
  } else {
    s.write(t.toLatin1());
    StreamWriteByte(s, 0);
  }
}

// One page with two memos, in the layout of the given version (21: no version byte).
QByteArray OldTemplate(int version) {
  QBuffer s;
  s.open(QIODevice::ReadWrite);
  if (version > 21) StreamWriteByte(s, static_cast<quint8>(version));
  StreamWriteWord(s, 0);
  StreamWriteWord(s, 0);
  Text(s, version, "\x01");
  StreamWriteByte(s, 255);
  StreamWriteInt(s, 9);  // the paper size itself: no marker, no script
  StreamWriteInt(s, 2100);
  StreamWriteInt(s, 2970);
  for (int i = 0; i < 4; ++i) StreamWriteInt(s, 0);
  StreamWriteByte(s, 0);
  if (version <= 22) s.write(QByteArray(6, 0));
  StreamWriteWord(s, 0);
  StreamWriteWord(s, 0xFFFF);
  StreamWriteInt(s, 1);
  StreamWriteInt(s, 0);
  for (int m = 0; m < 2; ++m) {
    StreamWriteByte(s, 0);
    StreamWriteByte(s, 0);
    if (version == 23) Text(s, version, m == 0 ? "Title" : "Memo1");
    for (int v : {10, 20 + m * 30, 100, 20}) StreamWriteInt(s, v);
    StreamWriteWord(s, 1);  // stretched only
    StreamWriteWord(s, 0);
    StreamWriteInt(s, 1);
    StreamWriteInt(s, 0);
    StreamWriteWord(s, 0);
    StreamWriteInt(s, 0x1FFFFFFF);
    StreamWriteInt(s, 0);
    Text(s, version, "");
    if (version >= 23) {
      StreamWriteMemo(s, {"line"});
      StreamWriteMemo(s, {});
      StreamWriteWord(s, 0);  // invisible
    } else {
      Text(s, version, "line");
    }
    Text(s, version, "Arial");
    StreamWriteInt(s, 10);
    StreamWriteWord(s, 0);
    StreamWriteInt(s, 0);
    StreamWriteInt(s, 0);
    StreamWriteWord(s, 134);
    StreamWriteWord(s, 2);
    StreamWriteInt(s, 0);
    StreamWriteInt(s, 0xFFFFFF);
    Text(s, version, "");
  }
  StreamWriteByte(s, 252);
  return s.data();
}

}  // namespace

TEST_F(ReportTest, OlderTemplateVersionsLoad) {
  for (int version : {21, 22, 23}) {
    SCOPED_TRACE(version);
    QByteArray bytes = OldTemplate(version);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    TrpReport r;
    ASSERT_TRUE(r.ReadTemplate(b));
    ASSERT_EQ(r.Pages().Count(), 1);
    TrpPage& page = *r.Pages().PageAt(0);
    EXPECT_EQ(page.Name, "Page1");
    EXPECT_EQ(page.PaperBin, 0xFFFF);
    ASSERT_EQ(page.Count(), 2);
    auto& memo = dynamic_cast<TrpMemoView&>(*page.At(1));
    EXPECT_EQ(memo.Memo, QStringList{"line"});
    EXPECT_EQ(memo.LineSpacing, 2);
    if (version == 23) {
      EXPECT_EQ(page.At(0)->Name, "Title");
      EXPECT_FALSE(memo.Visible);
      EXPECT_EQ(memo.Font.charset, 134);
    } else {
      // No names in the records: generated ones; visible; the default character set.
      EXPECT_EQ(page.At(0)->Name, "Memo1");
      EXPECT_EQ(memo.Name, "Memo2");
      EXPECT_TRUE(memo.Visible);
      EXPECT_EQ(memo.Font.charset, 1);
    }
    // Version 21 turns word wrap on.
    EXPECT_EQ((memo.Flags & mfWordWrap) != 0, version == 21);
  }
}
