#include <QBuffer>
#include <QFont>
#include <QTemporaryFile>
#include <functional>
#include <gtest/gtest.h>

#include "report/EngineState.h"
#include "platform/text/Gbk.h"
#include "report/Stream.h"

using namespace report;

namespace {

QByteArray Written(const std::function<void(QIODevice&)>& write) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  write(b);
  return b.data();
}

// Reads the same bytes through each kind of device the readers meet: a memory stream and a
// buffer read straight from the bytes, a file through the device.
void OnEveryDevice(QByteArray& bytes, const std::function<void(QIODevice&)>& read) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  ASSERT_EQ(file.write(bytes), bytes.size());
  ASSERT_TRUE(file.seek(0));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  MemoryStream memory(&bytes);
  memory.open(QIODevice::ReadOnly);
  const char* names[] = {"memory stream", "buffer", "file"};
  QIODevice* devices[] = {&memory, &buffer, &file};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    read(*devices[i]);
  }
}

}  // namespace

TEST(Stream, StringListsUseCountedLayoutAndReadBack) {
  EXPECT_EQ(Written([](QIODevice& s) { StreamWriteMemo(s, {}); }), QByteArray("\0\0\0", 3));
  EXPECT_EQ(Written([](QIODevice& s) { StreamWriteMemo(s, {"ab", "", "书"}); }),
            QByteArray("\3\0\2\0ab\r\0\0\r\2\0\xCA\xE9\0", 15));
  for (const QStringList& lines : {QStringList{}, QStringList{""}, QStringList{"a", "", "b"}, QStringList{"书名"}}) {
    QByteArray bytes = Written([&](QIODevice& s) { StreamWriteMemo(s, lines); });
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(StreamReadMemo(b), lines);
    EXPECT_TRUE(b.atEnd());
  }
}

TEST(Stream, OldZeroTerminatedLayoutsReadByVersion) {
  QByteArray bytes("a\r\rb\0x\ny\0", 10);
  QBuffer b(&bytes);
  b.open(QIODevice::ReadOnly);
  StreamVersion = 22;
  EXPECT_EQ(ReadVersionedMemo(b), (QStringList{"a", "", "b"}));
  // Line feeds belong to the line; at the end only a non-empty pending text is a line.
  EXPECT_EQ(ReadVersionedMemo(b), QStringList{"x\ny"});
  StreamVersion = 25;
}

TEST(Stream, ShortStreamsRaiseInsteadOfReadingPastTheEnd) {
  for (QByteArray bytes : {QByteArray("\5\0ab", 4), QByteArray("\2\0", 2), QByteArray("\1", 1)}) {
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    EXPECT_THROW(StreamReadMemo(b), StreamError);
  }
  QByteArray noZero("abc");
  QBuffer b(&noZero);
  b.open(QIODevice::ReadOnly);
  EXPECT_THROW(StreamReadOldString(b), StreamError);
}

// Memory streams and buffers are read straight from their bytes, any other device through the
// device: all read the same fields, follow a seek, stop at the same place when a field is cut
// short, and a general read afterwards goes on from there.
TEST(Stream, MemoryStreamsBuffersAndFilesReadAlike) {
  QByteArray bytes = Written([](QIODevice& s) {
    StreamWriteByte(s, 7);
    StreamWriteWord(s, 0xBEEF);
    StreamWriteInt(s, -5);
    StreamWriteDouble(s, 2.5);
    StreamWriteString(s, "书名");
    StreamWriteMemo(s, {"a", "", "b"});
  });
  bytes += QByteArray("\3\0a", 3);  // a string three bytes long with one left
  OnEveryDevice(bytes, [](QIODevice& s) {
    EXPECT_EQ(StreamReadByte(s), 7);
    EXPECT_EQ(StreamReadWord(s), 0xBEEF);
    StreamSeek(s, 1);
    EXPECT_EQ(StreamReadWord(s), 0xBEEF);
    EXPECT_EQ(StreamReadInt(s), -5);
    EXPECT_EQ(StreamReadDouble(s), 2.5);
    EXPECT_EQ(StreamReadString(s), "书名");
    EXPECT_EQ(StreamReadMemo(s), (QStringList{"a", "", "b"}));
    const qint64 cut = s.pos();
    EXPECT_THROW(StreamReadString(s), StreamError);
    EXPECT_EQ(s.pos(), cut + 2);  // the length was read, nothing of the text
    EXPECT_EQ(s.read(5), "a");
    EXPECT_TRUE(s.atEnd());
  });
}

// A number with fewer bytes left than it needs is refused whole, on every device: nothing of it
// is read, and what is left is still there to read.
TEST(Stream, ANumberCutAtTheStreamsEndIsRefused) {
  struct Number {
    const char* name;
    int size;
    std::function<void(QIODevice&)> read;
  };
  const Number numbers[] = {{"byte", 1, [](QIODevice& s) { StreamReadByte(s); }},
                            {"word", 2, [](QIODevice& s) { StreamReadWord(s); }},
                            {"integer", 4, [](QIODevice& s) { StreamReadInt(s); }},
                            {"extent", 4, [](QIODevice& s) { StreamReadExtent(s); }},
                            {"double", 8, [](QIODevice& s) { StreamReadDouble(s); }}};
  for (const Number& number : numbers) {
    SCOPED_TRACE(number.name);
    // One byte ahead of the number, then one byte short of it.
    QByteArray bytes = QByteArray(1, '\x11') + QByteArray(number.size - 1, '\x22');
    OnEveryDevice(bytes, [&](QIODevice& s) {
      EXPECT_EQ(StreamReadByte(s), 0x11);
      EXPECT_THROW(number.read(s), StreamError);
      EXPECT_EQ(s.pos(), 1);
      EXPECT_EQ(s.read(16), QByteArray(number.size - 1, '\x22'));
    });
  }
}

// What the record writers do: fields, a place held and filled in afterwards, then on at the end;
// and a stream opened to append goes on after the bytes already there.
TEST(Stream, MemoryStreamsWriteAsBuffers) {
  auto write = [](QIODevice& s) {
    StreamWriteString(s, "书名");
    const qint64 held = s.pos();
    StreamWriteInt(s, 0);
    StreamWriteMemo(s, {"a", "b"});
    const qint64 end = s.pos();
    StreamSeek(s, held);
    StreamWriteInt(s, static_cast<qint32>(end));
    StreamSeek(s, end);
    StreamWriteDouble(s, -1.5);
    s.write("xy", 2);
  };
  QByteArray expected("\x19", 1);
  QBuffer buffer(&expected);
  ASSERT_TRUE(buffer.open(QIODevice::ReadWrite | QIODevice::Append));
  write(buffer);
  QByteArray bytes("\x19", 1);
  MemoryStream memory(&bytes);
  ASSERT_TRUE(memory.open(QIODevice::ReadWrite | QIODevice::Append));
  EXPECT_EQ(memory.pos(), 1);
  write(memory);
  EXPECT_EQ(memory.pos(), expected.size());
  EXPECT_EQ(memory.size(), expected.size());
  EXPECT_TRUE(memory.atEnd());
  memory.close();
  EXPECT_EQ(bytes, expected);
  EXPECT_THROW(StreamWriteByte(memory, 1), StreamError);
}

TEST(Stream, PasswordHexBothWaysAndDamageIsReported) {
  EXPECT_EQ(PasswordToHex("abc"), "616263");
  EXPECT_EQ(PasswordToHex("密"), "C3DC");
  bool ok = false;
  EXPECT_EQ(HexToPassword("616263", &ok), "abc");
  EXPECT_TRUE(ok);
  EXPECT_EQ(HexToPassword("c3dc", &ok), "密");
  for (QString bad : {"616", "6G", "zz"}) {
    HexToPassword(bad, &ok);
    EXPECT_FALSE(ok) << bad.toStdString();
  }
}

TEST(Stream, TextHelpers) {
  EXPECT_EQ(SplitSemicolonList("a;;b;"), (QStringList{"a", "", "b"}));
  EXPECT_EQ(UnquoteText("\"a.b\""), "a.b");
  EXPECT_EQ(UnquoteText("\"\""), "\"\"");
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  for (const Case& c : {Case{"1,5", true, 1.5}, Case{" 2.25 ", true, 2.25}, Case{"-3", true, -3}, Case{"1,2,3", false, 0},
                        Case{"", false, 0}, Case{"五", false, 0}}) {
    double v = 0;
    EXPECT_EQ(StrToFloatAnySep(c.text, &v), c.ok) << c.text;
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

TEST(Stream, FontStylesBothWays) {
  for (int style = 0; style < 16; ++style) {
    QFont f;
    IntToFontStyles(style, f);
    EXPECT_EQ(f.italic(), bool(style & 1));
    EXPECT_EQ(f.bold(), bool(style & 2));
    EXPECT_EQ(f.strikeOut(), bool(style & 8));
    EXPECT_EQ(FontStylesToInt(f), style);
  }
}

// Texts written again and again (every record of a long report) come out as the first time,
// between others and once more texts have been written than are kept.
TEST(Stream, RepeatedTextsAreWrittenAsTheFirstTime) {
  QStringList texts = {"城南图书馆", "城南图书", "城南图书馆 ", "ab城", "ab"};
  for (int i = 0; i < 20; ++i) texts << QString("中国通史第%1卷").arg(i);
  texts << texts;  // each a second time, once the rest have passed
  texts << "城南图书馆" << "ab城";
  for (const QString& text : texts) {
    const QByteArray gbk = platform::text::ToGbk(text);
    EXPECT_EQ(Written([&](QIODevice& s) { StreamWriteString(s, text); }),
              QByteArray(1, char(gbk.size())) + '\0' + gbk + '\0')
        << text.toStdString();
  }
}
