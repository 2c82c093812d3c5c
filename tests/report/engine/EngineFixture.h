/*
 * Gives the engine tests a report wired to a temporary database file, a fixed printer catalogue
 * and a list that collects error messages. SetUp opens the connection, creates the book table and
 * links query, data set and report, so that a band can name rpDBDataSet1 as its source. A test
 * then fills the table with AddBooks, lays out a template by itself or through ListTemplate,
 * builds, and reads the result through PageTexts.
 */
#pragma once
// A report over a SQLite query of books, built with TemplateBuilder; no system printers.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/print/FixedCatalogue.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/script/DataSets.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    report::ResetEnginePrinter();
    report::SetErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
    platform::db::ConnectionSettings s;
    s.file = dir.filePath("database.db");
    ASSERT_TRUE(conn.Open(s));
    conn.Execute("create table [书籍] (ID INTEGER, 书籍名称 VARCHAR(50), 书籍价格 MONEY, 分类 VARCHAR(10))");
    rp.Name = "rpDBDataSet1";
    rp.SetDataSet(&query);
    rep.DataSets << &rp;
  }
  // The error hook captures this fixture, so it must be cleared before the fixture is destroyed.
  void TearDown() override {
    report::SetErrorBoxHook(nullptr);
    platform::print::SetCatalogue(nullptr);
    report::ResetEnginePrinter();
    report::ActiveReport = nullptr;
  }

  void AddBooks(int count) {
    // Row 1 costs 10.5 and row 2 costs 11. Integer division splits the categories: of 3 books, one
    // is A and two are B.
    for (int i = 1; i <= count; ++i)
      conn.Execute("insert into [书籍] values (?, ?, ?, ?)",
                   {i, QString("书%1").arg(i, 2, 10, QChar('0')), 10.0 + i / 2.0, i <= count / 2 ? "A" : "B"});
    query.SetSQL("select * from [书籍] order by ID");
  }

  // Page header, master data band over the query, page footer with the page number.
  report::TrpPage& ListTemplate(int dataHeight = 60) {
    report::TemplateBuilder b(rep);
    report::TrpPage& page = b.AddPage();
    b.AddBand(page, report::PageHeader, 20, 40);
    b.AddMemo(page, QRect(40, 25, 300, 24), {"图书清单"});
    b.AddBand(page, report::MasterData, 80, dataHeight, "rpDBDataSet1");
    b.AddMemo(page, QRect(40, 85, 300, 24), {"[书籍名称]"});
    b.AddMemo(page, QRect(360, 85, 200, 24), {"[书籍价格 #N0.00]"});
    b.AddBand(page, report::PageFooter, 900, 40);
    b.AddMemo(page, QRect(40, 905, 200, 24), {"第[PAGE#]页"});
    return page;
  }

  // The printed lines of every text object of a prepared page, marks removed, in print order.
  QStringList PageTexts(int index) {
    QStringList out;
    report::TrpPage* page = rep.PreparedPages().ObjectsToPage(index);
    for (int i = 0; i < page->Count(); ++i)
      out << page->At(i)->Memo.join("\n").remove(QChar(1));
    return out;
  }

  // Members are destroyed in reverse order: the query goes before the connection it points to, and
  // the connection before the directory holding its file.
  QTemporaryDir dir;
  platform::db::Connection conn;
  platform::db::Query query{&conn};
  report::script::TrpDBDataSet rp;
  report::TrpReport rep;
  QStringList errors;
};
