#pragma once
// The new-book form over the book list, on each engine, as 添加新书 opens it.
#include <QTest>

#include "CatalogueFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/Transaction.h"
#include "support/Engines.h"

class AddBookFixture : public test_support::OnEngines<CatalogueTest> {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    Exec("delete from [书籍资料]");
    catalogue::CreateLongLivedForms(&db());
    catalogue::frmbook->Show();
  }
  void TearDown() override {
    if (catalogue::frmAddBook) catalogue::frmAddBook->Close();
    CatalogueTest::TearDown();
  }
  // The form over a new row, shown, as 添加新书 leaves it.
  static catalogue::TfrmAddBook* ShowNew() {
    using namespace catalogue;
    PrepareNewBook(*frmbook);
    frmAddBook->SetCaption("添加新书籍资料");
    frmAddBook->Show();
    return frmAddBook;
  }
};
