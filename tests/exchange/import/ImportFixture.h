#pragma once
// A fresh program folder and library database, a scripted responder whose unexpected requests
// fail the test, and ISO 2709 records built with the MARC record class.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include "exchange/marc/UMarc.h"
#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "support/Consistency.h"
#include "support/Engines.h"
#include "support/ProgramFolder.h"

// Fields of one test record: tag, indicators (or a control field's text), subfields.
struct FieldSpec {
  QString tag;
  QString head;
  QList<QPair<QChar, QString>> subfields;
};

inline QByteArray BuildRecord(const QList<FieldSpec>& fields) {
  exchange::marc::TMarc marc;
  marc.SetMarcType(exchange::marc::TMarcCategory::mcCNMarc);
  marc.SetLDR(QStringLiteral("00000nam0 2200000   450 "));
  for (const FieldSpec& f : fields) {
    if (f.subfields.isEmpty()) {
      marc.AddFieldText(f.tag, f.head);
      continue;
    }
    marc.AddField(f.tag, f.head.size() > 0 ? f.head[0] : QChar(u' '), f.head.size() > 1 ? f.head[1] : QChar(u' '));
    for (const auto& [code, value] : f.subfields) marc.AddSubfield(code, value);
  }
  return platform::text::ToGbk(marc.EncodeRecord());
}

using FieldList = QList<QPair<QString, QString>>;

// An ISO 2709 record counted in GBK bytes, or UTF-8 bytes when `utf8`; `leader9` is leader
// position 10. Written by hand, not by the record class under test.
inline QByteArray RawRecord(const FieldList& fields, char leader9 = ' ', bool utf8 = false) {
  QByteArray directory, data;
  for (const auto& [tag, text] : fields) {
    const QByteArray bytes = (utf8 ? text.toUtf8() : platform::text::ToGbk(text)) + char(0x1E);
    directory += tag.toLatin1() + QByteArray::number(bytes.size()).rightJustified(4, '0') +
                 QByteArray::number(data.size()).rightJustified(5, '0');
    data += bytes;
  }
  const QByteArray rest = directory + char(0x1E) + data + char(0x1D);
  return QByteArray::number(24 + rest.size()).rightJustified(5, '0') + "nam " + leader9 + "22" +
         QByteArray::number(24 + directory.size() + 1).rightJustified(5, '0') + "   450 " + rest;
}

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    test_support::ChooseEngine(engine(), folder);
    platform::ui::Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    shell::KindFields = QStringLiteral("书籍名称,出版社名,作者信息,标准ISBN");
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    platform::ui::Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    QApplication::processEvents();
  }
  virtual test_support::Engine engine() const { return test_support::Engine::Embedded; }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }
  int64_t Exec(const QString& sql, const QVariantList& params = {}) { return db().Execute(sql, params); }
  // Every row of the select, its columns joined by "|", as another workstation sees it.
  QStringList Rows(const QString& sql, const QVariantList& params = {}) { return seen.Rows(sql, params); }
  test_support::SecondLook seen{[]() -> const platform::db::Connection& { return shell::dm->ADOConnection1; }};
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(folder.file(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
  }

  // The disk under the database is full: the embedded file may not grow by a page; the server
  // answers every new book as it answers when its disk is full (SQLSTATE 53100).
  void FillTheDisk() {
    if (engine() == test_support::Engine::Embedded) {
      Exec("pragma max_page_count=1");  // held at the file's present size
      return;
    }
    Exec("create function disk_full() returns trigger language plpgsql as $$ begin raise exception "
         "'could not extend file \"base/16384/16385\": No space left on device' using errcode = 'disk_full'; end $$");
    Exec("create trigger disk_full before insert on \"书籍资料\" for each row execute function disk_full()");
  }
  // What a full disk is said in: what is wrong and where the database is, no record blamed.
  void ExpectFullDiskSaid(const QString& head) {
    boxes.Expect(platform::ui::RequestKind::Message, [this, head](const platform::ui::Request& r) {
      const QString where = engine() == test_support::Engine::Embedded
                                ? QStringLiteral("数据库所在的磁盘已满，无法保存（数据库文件：") + db().Settings().file
                                : QStringLiteral("数据库服务器的磁盘已满，无法保存（服务器：");
      EXPECT_TRUE(r.text.startsWith(head)) << r.text.toStdString();
      EXPECT_TRUE(r.text.contains(where)) << r.text.toStdString();
      EXPECT_FALSE(r.text.contains(QRegularExpression(QStringLiteral("第\\d+[行条]|disk|space")))) << r.text.toStdString();
      return platform::ui::Answer::Button(platform::ui::idOK);
    });
  }

  testing_support::ProgramFolder folder;
  platform::ui::ScriptedResponder boxes;
};
