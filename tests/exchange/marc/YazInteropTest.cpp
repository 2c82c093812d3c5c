/*
 * Has an independent program, yaz-marcdump, read records that TMarc encoded. A CNMARC and a US
 * MARC record are encoded, converted to GBK and written to one file. Our own decoder reads the
 * same encoded text back, and AsLines prints the result in the peer's layout, so the test passes
 * when both readers agree on leader, tags, indicators and subfields.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "MarcTestRecords.h"
#include "exchange/marc/UMarc.h"
#include "support/Peers.h"

using namespace exchange::marc;
using namespace marc_test;

namespace {

// The record's fields in the line layout the peer prints.
QString AsLines(const TMarc& m) {
  QString out = m.LDR() + "\n";
  for (const TField& f : m.Fields()) {
    out += f.Tag() + " ";
    if (m.IsControlField(f.Tag())) {
      out += f.Text();
    } else {
      // A data field prints as in "245 10 $a Fortress besieged /": both indicators together, then
      // a space before each subfield mark.
      out += QString(f.Ind1()) + f.Ind2();
      for (const TSubField& s : f.Subfields()) out += QString(" $") + s.Code() + " " + s.Value();
    }
    out += "\n";
  }
  return out;
}

}  // namespace

TEST(MarcInterop, PeerReadsOurEncodedRecords) {
  const QString peer = QStandardPaths::findExecutable("yaz-marcdump");
  REQUIRE_PEER(!peer.isEmpty(), "yaz-marcdump");

  TMarc cn;
  cn.SetMarc(GbkRecord());
  cn.AddFieldText("606", QString(kSf) + "a小说" + kSf + "x长篇小说" + kSf + "y中国" + kSf + "z清代",
                  '0', ' ');
  TMarc us;
  us.SetMarcID("ocm00001");
  us.NewRecord(TMarcCategory::mcUSMarc);
  us.SetMarcType(TMarcCategory::mcUSMarc);
  us.AddField("245", '1', '0');
  us.AddSubfield('a', "Fortress besieged /");
  us.AddSubfield('c', "钱锺书.");

  QByteArray file;
  QString expected;
  for (TMarc* m : {&cn, &us}) {
    const QString record = m->EncodeRecord();
    ASSERT_FALSE(record.isEmpty());
    bool ok = false;
    file += platform::text::ToGbk(record, &ok);
    ASSERT_TRUE(ok);
    TMarc back;
    back.SetMarc(record);
    back.SetMarcType(m->MarcType());
    // The extra line end leaves the blank line that the peer prints after a record.
    expected += AsLines(back) + "\n";
  }
  QTemporaryDir dir;
  QFile out(dir.filePath("records.mrc"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(file);
  // Closing flushes the buffered bytes; the peer could otherwise read a short file.
  out.close();

  QProcess run;
  run.start(peer, {"-f", "GBK", "-t", "UTF-8", out.fileName()});
  ASSERT_TRUE(run.waitForFinished(10000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.readAllStandardError(), QByteArray());
  // The peer ends the leader line with a space.
  QString printed = QString::fromUtf8(run.readAllStandardOutput());
  printed.replace(" \n", "\n");
  // Trimmed the same way on our side, since our leader can end in a space too.
  expected.replace(" \n", "\n");
  EXPECT_EQ(printed, expected);
}
