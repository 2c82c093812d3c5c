// Reading skin archives and item files: what loads, what is refused and with which message.
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "support/ProgramFolder.h"
#include "SkinFixture.h"
#include "platform/ui/Guard.h"
#include "skin/SkinArchive.h"
#include "skin/SkinItems.h"
#include "skin/SkinReader.h"

using namespace skin;
using namespace skintest;
using platform::ui::Exception;

namespace {

// Returns the message of a refused load, or an empty string when nothing was thrown. A missing
// file throws nothing either, so an empty result means a loaded skin only if the file exists. A
// refusal must also leave the reader unloaded.
QString LoadError(const QString& file, const QString& password = {}) {
  TskSkinReader reader;
  try {
    reader.LoadSkinFile(file, password);
  } catch (const Exception& e) {
    EXPECT_FALSE(reader.Loaded());
    return e.Message();
  }
  return QString();
}

}  // namespace

TEST(SkinArchive, GeneratedSkinLoadsItemsByGroupAndIndex) {
  SkinFiles files;
  TskSkinReader reader;
  int announced = 0;
  // Counts the announcements, to show that each load gives exactly one, a load of a missing file
  // included.
  reader.OnLoaded = [&](TskSkinReader*) { ++announced; };
  reader.LoadSkinFile(files.Shipped(0), {});
  ASSERT_TRUE(reader.Loaded());
  EXPECT_EQ(announced, 1);
  // Shipped(0) and ShippedSkins().at(0) use the same index, so the scheme supplies the colours to
  // expect from the file.
  const skinmaker::SkinScheme scheme = skinmaker::ShippedSkins().at(0);
  EXPECT_EQ(reader.GetQColor(SKIN2_FORMCOLOR), scheme.form);
  EXPECT_EQ(reader.GetColor(SKIN2_TRANSCOLOR), 0xFF00FF);
  // An absent item is no error: colours and metrics answer -1, bitmaps a null pointer and booleans
  // false. Callers have to check for these values.
  EXPECT_EQ(reader.GetColor(SKIN2_SIDECHANNELCOLOR), -1);  // absent
  ASSERT_TRUE(reader.GetBitmap(SKIN2_TITLEBUTTONS));
  EXPECT_EQ(reader.GetBitmap(SKIN2_TITLEBUTTONS)->width() % 18, 0);
  EXPECT_EQ(reader.GetBitmap(SKIN2_TITLEBAR1)->height(), 26);
  EXPECT_EQ(reader.GetBitmap(SKIN2_SIDECHANNELBAR), nullptr);
  EXPECT_EQ(reader.GetMetric(SKIN2_TITLEBARCAPTIONTOP), 6);
  EXPECT_EQ(reader.GetMetric(SKIN2_BOTTOMREGIONMINY), -1);
  EXPECT_TRUE(reader.GetBoolean(SKIN2_TITLEBARNEEDREGION));
  EXPECT_FALSE(reader.GetBoolean(SKIN2_TITLEFIVESECT));
  // The track bar's transparent pixels took the form colour when the skin was loaded.
  EXPECT_EQ(reader.GetBitmap(SKIN2_TRACKBAR)->pixelColor(0, 0), scheme.form);

  // A file that is not there empties the reader and still announces the load.
  reader.LoadSkinFile(files.Path(QStringLiteral("none.skz")), {});
  // Nothing of the earlier skin may remain: the getters go back to the answers for absent items.
  EXPECT_FALSE(reader.Loaded());
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(reader.GetColor(SKIN2_FORMCOLOR), -1);
  EXPECT_FALSE(reader.GetBoolean(SKIN2_TITLEBARNEEDREGION));
  EXPECT_EQ(reader.GetBitmap(SKIN2_TITLEBAR1), nullptr);
}

TEST(SkinArchive, EveryShippedSkinLoads) {
  SkinFiles files;
  for (int i = 0; i < skinmaker::ShippedSkins().size(); ++i) {
    TskSkinReader reader;
    reader.LoadSkinFile(files.Shipped(i), {});
    EXPECT_TRUE(reader.Loaded()) << i;
  }
}

TEST(SkinArchive, RefusedArchivesNameTheirFault) {
  SkinFiles files;
  // The standard archive, from which most cases differ in a single respect, so that the refusal
  // can be traced to that one change.
  const QByteArray good = Archive(Items());
  QByteArray pk = good;
  pk[0] = 'P';
  skinmaker::ArchiveOptions comment;
  comment.comment = "a comment";
  skinmaker::ArchiveOptions stored;
  stored.stored = true;
  // A well-formed archive whose entry has another name: the reader looks for its item file by name
  // and does not take whatever entry it finds.
  skinmaker::ArchiveOptions otherEntry;
  otherEntry.entryName = QStringLiteral("OTHER.SK2");
  skinmaker::ArchiveOptions locked;
  locked.password = "secret";
  // Two messages are told apart: one for a password that is missing or wrong, the other for the
  // remaining faults.
  const QString failed = QStringLiteral("Failed to read skin file!");
  const QString password = QStringLiteral("Wrong password!");
  const struct {
    const char* what;
    QByteArray bytes;
    QString pass;
    QString message;
  } cases[] = {
      {"archive comment", Archive(Items(), comment), {}, failed},
      {"trailing bytes", good + QByteArray("x"), {}, failed},
      {"plain zip signature", pk, {}, failed},
      {"no item file", Archive(Items(), otherEntry), {}, failed},
      {"too short", QByteArray("SK"), {}, failed},
      {"encrypted, no password", Archive(Items(), locked), {}, password},
      {"encrypted, wrong password", Archive(Items(), locked), QStringLiteral("guess"), password},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadError(files.Write(QStringLiteral("bad.skz"), c.bytes), c.pass), c.message) << c.what;

  // The item file is always inflated: a stored one does not read as a skin.
  EXPECT_FALSE(LoadError(files.Write(QStringLiteral("stored.skz"), Archive(Items(), stored))).isEmpty());
  // The same locked archive loads with the right password, so the two password refusals above are
  // not caused by the encryption as such.
  EXPECT_TRUE(LoadError(files.Write(QStringLiteral("ok.skz"), Archive(Items(), locked)),
                        QStringLiteral("secret")).isEmpty());
  // The entry name is matched without regard to case.
  skinmaker::ArchiveOptions lower;
  lower.entryName = QStringLiteral("skindata.sk2");
  EXPECT_TRUE(LoadError(files.Write(QStringLiteral("lower.skz"), Archive(Items(), lower))).isEmpty());
}

TEST(SkinArchive, ItemChainRules) {
  // A record of an unknown kind is stepped over; a 64-byte name without a zero is taken whole.
  const QByteArray longName(64, 'N');
  // The unknown kind stands between two readable items, so the reader has to follow the chain past
  // it to reach the third. That item's data is given with an explicit length of 4, since it
  // contains zero bytes; the lowest byte comes first, so 05 00 00 00 reads as 5.
  QList<skinmaker::SkinItem> items = {
      skinmaker::IntegerItem("FIRST", 7),
      skinmaker::SkinItem{"ODD", 7, QByteArray("xx")},
      skinmaker::SkinItem{longName, 1, QByteArray("\x05\0\0\0", 4)},
  };
  Tsk2SkinFileReader reader;
  reader.LoadItemFile(skinmaker::ItemFile(items));
  // Stored as FIRST and asked for in small letters: item names are looked up without regard to
  // case.
  EXPECT_EQ(reader.ReadInteger(QStringLiteral("first")), 7);
  EXPECT_EQ(reader.ReadInteger(QString::fromLatin1(longName)), 5);
  // A skipped record answers exactly like an absent one.
  EXPECT_EQ(reader.ReadInteger(QStringLiteral("ODD")), -1);

  // Two items and the terminator: the terminator carries no item.
  Tsk2SkinFileReader two;
  two.LoadItemFile(skinmaker::ItemFile({skinmaker::IntegerItem("A", 1), skinmaker::IntegerItem("B", 2)}));
  // B is the last real item; a reader that stopped one record early would lose it.
  EXPECT_EQ(two.ReadInteger(QStringLiteral("B")), 2);
  EXPECT_EQ(two.ReadInteger(QStringLiteral("END")), -1);
}

TEST(SkinArchive, DamagedItemFilesAreRefused) {
  const QByteArray file = skinmaker::ItemFile({skinmaker::IntegerItem("A", 1), skinmaker::IntegerItem("B", 2)});
  // Returns a copy of the file with v written over four bytes at the given offset, lowest byte
  // first: 25 becomes 19 00 00 00. As each call copies, the cases do not add up.
  auto patched = [&](int at, uint32_t v) {
    QByteArray b = file;
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    return b;
  };
  // Offset 101, where the second record starts: a 24-byte header and one 77-byte record come
  // before it. Within a record the cases patch the data position at 65, the data length at 69 and
  // the position of the next record at 73. Writing 24 into that last field sends the chain back to
  // the first record. The two huge values lie near the top of the signed and unsigned 32-bit
  // ranges, where a careless sum of position and length wraps round to a small number: 0xFFFFFFF0
  // + 16 gives 0.
  const int second = 24 + 77;
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"header length", patched(12, 25)},
      {"first record past the end", patched(20, 5000)},
      {"chain loop", patched(second + 73, 24)},
      {"data past the end", patched(second + 65, 0x7FFFFFF0)},
      {"length past the end", patched(second + 69, 0xFFFFFFF0)},
      {"cut short", file.left(second + 40)},
  };
  for (const auto& c : cases) {
    Tsk2SkinFileReader reader;
    try {
      reader.LoadItemFile(c.bytes);
      // Reached only if the load returned. A chain loop that was followed for ever would show up
      // as a test that hangs instead.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Failed to read skin file!")) << c.what;
    }
  }
}

TEST(SkinArchive, SkinWithoutFrameBitmapIsRefused) {
  SkinFiles files;
  QList<skinmaker::SkinItem> items = Items();
  // The archive and its item chain stay well formed; just this one bitmap is left out. The refusal
  // therefore comes from the check of what a skin must contain, not from the unpacking.
  items.removeIf([](const skinmaker::SkinItem& i) { return i.name == "SKIN2_TITLEBUTTONS"; });
  EXPECT_EQ(LoadError(files.Write(QStringLiteral("partial.skz"), Archive(items))),
            QStringLiteral("Failed to read skin file!"));
}

// Random damage to a real archive and to its item file: every result is a skin or a message.
TEST(SkinArchive, MutatedArchivesNeverCrash) {
  const QByteArray archive = Archive(Items());
  const QByteArray itemFile = skinmaker::ItemFile(Items());
  // A fixed seed gives the same damage on every run, so a failing round can be repeated.
  QRandomGenerator random(1234);
  for (int round = 0; round < 1500; ++round) {
    // Even rounds damage the packed archive, odd rounds the bare item file. Without the odd
    // rounds, damage caught while unpacking would not reach the item reader.
    const bool whole = round % 2 == 0;
    QByteArray bytes = whole ? archive : itemFile;
    // One to eight edits, since bounded(8) gives 0 to 7.
    const int edits = 1 + int(random.bounded(8));
    for (int i = 0; i < edits; ++i) {
      const int at = int(random.bounded(qint64(bytes.size())));
      switch (random.bounded(3)) {
        case 0: bytes[at] = char(random.bounded(256)); break;
        // At least one byte is kept, because the next edit draws its position from the size and
        // needs a range that is not empty.
        case 1: bytes.truncate(std::max(1, at)); break;
        default: bytes.insert(at, char(random.bounded(256))); break;
      }
    }
    if (whole) {
      QByteArray out;
      const int r = ExtractArchiveEntry(bytes, QStringLiteral("SKINDATA.SK2"), QStringLiteral("pw"), &out);
      // When unpacking fails, the output must stay empty, so that no caller goes on with half an
      // entry.
      EXPECT_TRUE(r == erOk || out.isEmpty());
      if (r != erOk) continue;
      bytes = out;
    }
    Tsk2SkinFileReader reader;
    try {
      reader.LoadItemFile(bytes);
      // Loading alone is not enough: each known name is also looked up both as a bitmap and as a
      // number, since a damaged record may fail only when it is read.
      for (const char* name : SkinItemNames) {
        if (const QImage* b = reader.FindBitmap(QString::fromLatin1(name))) (void)b->pixel(0, 0);
        reader.ReadInteger(QString::fromLatin1(name));
      }
    } catch (const Exception&) {
    }
  }
}

TEST(SkinArchive, ShippedCaptionButtonsHaveNoFringeOfTheKeyColour) {
  // Every pixel of the caption buttons is either the key colour itself (see-through) or drawn:
  // none is a blend of a drawn edge and the key colour.
  const QString folder = testing_support::SourceDir() + "/resources/skin/";
  for (const skinmaker::SkinScheme& scheme : skinmaker::ShippedSkins()) {
    TskSkinReader reader;
    // Read from the resource folder of the source tree, not generated for the test: the pictures
    // under test are the ones delivered there.
    reader.LoadSkinFile(folder + scheme.file, {});
    ASSERT_TRUE(reader.Loaded()) << scheme.file.toStdString();
    const QImage* buttons = reader.GetBitmap(SKIN2_TITLEBUTTONS);
    ASSERT_TRUE(buttons);
    // In this format every pixel reads back with full alpha, as qRgb() also gives, so the
    // comparison with the key colour below is exact.
    const QImage image = buttons->convertToFormat(QImage::Format_RGB32);
    int fringe = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        // With red 200, green 40 and blue 190 the limit is 190 - 60 = 130, and 40 lies below it: a
        // fringe pixel. With green 150 the same pixel would pass as drawn.
        const QRgb c = image.pixel(x, y);
        if (c == qRgb(255, 0, 255)) continue;
        // Pinkish purple: much red and blue, little green.
        fringe += qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < qMin(qRed(c), qBlue(c)) - 60;
      }
    EXPECT_EQ(fringe, 0) << scheme.file.toStdString();
  }
}
