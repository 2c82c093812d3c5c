/*
 * Prepares the database that the derived tests run against: SetUp opens a file in a temporary
 * directory and creates the tables, then test bodies add rows with AddBook and read single values
 * back with Scalar.
 */
#pragma once
// A fresh SQLite file per test with a few tables shaped like the library's.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Printers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace dbtest {

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef LIBRARY_SMALL_ROW_WINDOW
    platform::db::DataSet::SetWindow({2, 1});
#endif
    // A failed ASSERT here returns from SetUp, and the test body is then not run.
    ASSERT_TRUE(dir_.isValid());
    platform::db::ConnectionSettings s;
    s.file = dir_.filePath("database.db");
    ASSERT_TRUE(conn_.Open(s)) << conn_.LastError().toStdString();
    conn_.Execute(
        "create table [书籍资料] (ID integer primary key autoincrement, 书籍编号 varchar(50), "
        "书籍名称 TEXT, 书籍价格 MONEY, 藏书总量 INTEGER, 入库时间 DATE, 选中 BOOLEAN default 0, "
        "bookimage BLOB, 内容简介 MEMO)");
    conn_.Execute("create table [读者资料] (读者编号 varchar(20) unique, 读者姓名 TEXT, 押金金额 MONEY, 选中 BOOLEAN)");
    conn_.Execute(
        "create table [书籍借阅清单] (序号 AUTOINC primary key, 读者索引 TEXT, 书籍索引 INTEGER, "
        "借阅日期 DATE, 应还日期 DATE)");
    // Key-less one-row settings table.
    conn_.Execute("create table [系统信息] (图书馆名称 TEXT, 编号值 INTEGER, 编号宽度 INTEGER)");
    conn_.Execute("insert into [系统信息] values ('市图书馆', 7, 6)");
  }

  // ID is left out so the engine numbers the rows; in a fresh file the first book gets 1.
  void AddBook(const QString& number, const QString& title, double price, int copies,
               const QString& date = "2024-03-01") {
    conn_.Execute("insert into [书籍资料] (书籍编号,书籍名称,书籍价格,藏书总量,入库时间) values (?,?,?,?,?)",
                  {number, title, price, copies, date});
  }

  // First column of the first row, or a null QVariant when there are no rows.
  QVariant Scalar(const QString& sql) {
    platform::db::Query q(&conn_);
    q.SetSQL(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields()[0]->Value();
  }

  // Declared before conn_, so the connection is destroyed before the directory is removed.
  QTemporaryDir dir_;
  platform::db::Connection conn_;
};

}  // namespace dbtest
