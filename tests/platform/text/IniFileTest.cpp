/*
 * Runs TIniFile against real files, checking both the values it reads and the exact bytes it
 * leaves on disk. Most tests lay down raw content or start with no file, act through one or more
 * objects on the same path, then compare. Together they pin down name matching, default values,
 * the preservation of untouched lines and the behaviour when a file is absent or cannot be
 * written.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "support/ProgramFolder.h"

using namespace platform::text;

namespace {

// Every test gets its own temporary folder, removed with the fixture, so no file carries over from
// one test to the next.
class IniFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("set_ini/init_ini.ini")) const {
    return dir_.path() + "/" + name;
  }
  // The void return type is what lets ASSERT_TRUE be used here; a failed open leaves only this
  // helper, and the calling test goes on. The file is closed on return, so the bytes are on disk
  // before the test reads them.
  void WriteRaw(const QByteArray& data, const QString& name = QStringLiteral("set_ini/init_ini.ini")) {
    QDir().mkpath(QFileInfo(Path(name)).path());
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // Opened without text translation, so line ends arrive as stored. A file that cannot be opened
  // gives empty bytes, the same as an empty file.
  QByteArray ReadRaw() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
};

}  // namespace

TEST_F(IniFileTest, WritesKeepEverythingElseInPlace) {
  WriteRaw(
      "; settings\r\n"
      "[setnet]\r\n"
      "net=0\r\n"
      "  sn = server1  \r\n"
      "\r\n"
      "[SetCard]\r\n"
      "ComPost=3\n"  // a bare LF line end is read as well
      "odd line\r\n");
  TIniFile ini(Path());
  ini.WriteInteger("SETNET", "Net", 1);        // existing key, other spelling
  ini.WriteString("setnet", "dn", "lybook");   // new key: after the last key, before the blank
  ini.WriteString("skin", "s", "DiamondBlue.skz");
  // The changed key keeps its spelling from the file, net rather than Net, and the blanks around
  // sn stay. The section that did not exist goes to the end. Only the bare LF after ComPost=3
  // differs among the untouched lines: it comes back as CR LF.
  EXPECT_EQ(ReadRaw(),
            "; settings\r\n"
            "[setnet]\r\n"
            "net=1\r\n"
            "  sn = server1  \r\n"
            "dn=lybook\r\n"
            "\r\n"
            "[SetCard]\r\n"
            "ComPost=3\r\n"
            "odd line\r\n"
            "[skin]\r\n"
            "s=DiamondBlue.skz\r\n");
}

TEST_F(IniFileTest, ReadsTrimmedValuesByCaseInsensitiveNames) {
  WriteRaw(ToGbk(QStringLiteral(
      "[ SetUserInfo ]\r\n"
      "Name = 管理员 \r\n"
      "quoted=\" a b \"\r\n"
      "empty=\r\n"
      "[pw]\r\n"
      "pw=1\r\n"
      "[pw]\r\n"
      "pw=2\r\n")));
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("setuserinfo", "NAME", "x"), QStringLiteral("管理员"));
  // Blanks outside the quotes are trimmed and the quotes removed, while the blanks between them
  // stay.
  EXPECT_EQ(ini.ReadString("SetUserInfo", "quoted", "x"), " a b ");
  EXPECT_EQ(ini.ReadString("SetUserInfo", "empty", "x"), "");  // present, though empty
  EXPECT_EQ(ini.ReadString("SetUserInfo", "missing", "x"), "x");
  EXPECT_EQ(ini.ReadString("nosection", "Name", "x"), "x");
  EXPECT_EQ(ini.ReadInteger("pw", "pw", 0), 1);  // the first of two same-named sections
  EXPECT_EQ(ini.ReadSections(), QStringList({"SetUserInfo", "pw"}));
  EXPECT_EQ(ini.ReadSection("SETUSERINFO"), QStringList({"Name", "quoted", "empty"}));
  EXPECT_TRUE(ini.ValueExists("setuserinfo", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("setuserinfo", "nope"));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
  WriteRaw(
      "[k]\r\n"
      "a=12\r\nb= 7 \r\nc=abc\r\nd=\r\ne=0x1F\r\nf=1.5\r\n"
      "t=1\r\nz=0\r\nn=2\r\nw=yes\r\n");
  TIniFile ini(Path());
  // No key holds -9, so that result can only be the default. A fraction such as 1.5 is not cut to
  // 1, and the empty value of d counts as malformed, although ReadString would return it as
  // present.
  const struct {
    const char* key;
    int expected;
  } ints[] = {{"a", 12}, {"b", 7}, {"c", -9}, {"d", -9}, {"e", 31}, {"f", -9}, {"missing", -9}};
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("k", c.key, -9), c.expected) << c.key;

  EXPECT_TRUE(ini.ReadBool("k", "t", false));
  EXPECT_FALSE(ini.ReadBool("k", "z", true));
  EXPECT_TRUE(ini.ReadBool("k", "n", false));
  EXPECT_TRUE(ini.ReadBool("k", "w", true));  // malformed: the default
  EXPECT_FALSE(ini.ReadBool("k", "w", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("k", "f", 0), 1.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("k", "c", 2.5), 2.5);

  ini.WriteBool("k", "t", false);
  ini.WriteBool("k", "new", true);
  // The line ends on both sides make this match the whole line, not the tail of a longer key.
  EXPECT_TRUE(ReadRaw().contains("\r\nt=0\r\n"));
  EXPECT_TRUE(ReadRaw().contains("\r\nnew=1\r\n"));
}

TEST_F(IniFileTest, EveryReadSeesTheLatestWriteOfAnyObject) {
  TIniFile login(Path());
  TIniFile settings(Path());
  // Reading before the file exists would expose an object that keeps its first view, since the
  // next read must see what the other object wrote.
  EXPECT_FALSE(login.ReadBool("OpenCard", "IsOpenCard", false));
  settings.WriteBool("OpenCard", "IsOpenCard", true);
  EXPECT_TRUE(login.ReadBool("OpenCard", "IsOpenCard", false));
  login.WriteString("skin", "s", QStringLiteral("无"));
  settings.WriteInteger("SetCard", "ComPost", 2);
  EXPECT_EQ(login.ReadInteger("setcard", "compost", 0), 2);
  // The write of ComPost through settings came after login added skin; had it started from older
  // contents, this key would be gone.
  EXPECT_EQ(settings.ReadString("skin", "s", ""), QStringLiteral("无"));
}

TEST_F(IniFileTest, GbkOnDiskAndUnreadableBytesSurviveARewrite) {
  // A line that is not valid GBK must come back byte for byte after another key is written.
  WriteRaw("[a]\r\nbad=\x81\x20\xFF\r\n");
  TIniFile ini(Path());
  ini.WriteString("a", "name", QStringLiteral("图书馆"));
  // Decoding the whole file and encoding it again would turn the bad bytes into question marks, so
  // the untouched line has to be carried over as raw bytes.
  const QByteArray raw = ReadRaw();
  EXPECT_TRUE(raw.contains(QByteArray("bad=\x81\x20\xFF\r\n")));
  EXPECT_TRUE(raw.contains("name=" + ToGbk(QStringLiteral("图书馆")) + "\r\n"));
  EXPECT_EQ(ini.ReadString("a", "name", ""), QStringLiteral("图书馆"));
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndFirstWriteCreatesIt) {
  TIniFile ini(Path("new/deeper/x.ini"));
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  ini.DeleteKey("s", "k");
  ini.EraseSection("s");
  EXPECT_FALSE(QFile::exists(Path("new/deeper/x.ini")));  // nothing to change, nothing written
  // Creates both missing folders along with the file.
  ini.WriteString("s", "k", "v");
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "v");
}

TEST_F(IniFileTest, EraseAndDelete) {
  WriteRaw("[a]\r\nx=1\r\ny=2\r\n; note\r\n[b]\r\nz=3\r\n[empty]\r\n");
  TIniFile ini(Path());
  EXPECT_TRUE(ini.SectionExists("A"));
  EXPECT_FALSE(ini.SectionExists("empty"));  // a section counts once it holds a key
  EXPECT_FALSE(ini.SectionExists("none"));
  ini.DeleteKey("a", "X");
  EXPECT_EQ(ini.ReadSection("a"), QStringList({"y"}));
  // Takes the header, the remaining key and the note with it, up to the next section header.
  ini.EraseSection("a");
  EXPECT_EQ(ReadRaw(), "[b]\r\nz=3\r\n[empty]\r\n");
}

TEST_F(IniFileTest, LineBreaksInAValueCannotForgeKeys) {
  TIniFile ini(Path());
  ini.WriteString("s", "k", "a\r\nforged=1");
  EXPECT_EQ(ini.ReadSection("s"), QStringList({"k"}));
  // CR and LF each become one space, hence the two blanks; the rest stays part of the value of k.
  EXPECT_EQ(ini.ReadString("s", "k", ""), "a  forged=1");
}

TEST_F(IniFileTest, FailedWriteThrowsAndChangesNothing) {
  // An ordinary file stands where the folder would have to be, so the path below it cannot be
  // created.
  WriteRaw("not a folder", "blocker");
  TIniFile ini(Path("blocker/x.ini"));
  EXPECT_THROW(ini.WriteString("s", "k", "v"), IniFileError);
  QFile f(Path("blocker"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "not a folder");
}

TEST(IniFileName, RelativeNamesLiveInTheProgramFolder) {
  testing_support::ProgramFolder folder;
  TIniFile ini(QStringLiteral("set_ini\\test.ini"));
  // The relative name is resolved to a full path and its backslash becomes a forward slash.
  EXPECT_EQ(ini.FileName(), folder.file("set_ini/test.ini"));
  ini.WriteInteger("s", "k", 5);
  EXPECT_TRUE(QFile::exists(folder.file("set_ini/test.ini")));
}
