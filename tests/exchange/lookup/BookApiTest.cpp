/*
 * Checks how book API answers are cut into fields, on a saved answer and on short strings, and how
 * the request address is put together.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "exchange/lookup/BookApi.h"
#include "support/ProgramFolder.h"

using namespace exchange::lookup;

TEST(BookApi, MainAnswerIsReadPieceByPieceAsTheCatalogueExpects) {
  QFile file(testing_support::FixturePath("lookup/book_api_answer.json"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const TBookApiAnswer a = ParseBookApiAnswer(QString::fromUtf8(file.readAll()).trimmed());
  EXPECT_EQ(a.title, "Effective C++");  // cut at the comma inside the value; subtitle ignored
  EXPECT_EQ(a.image, "https://img.example/view/subject/m/public/lpic123.jpg");
  EXPECT_EQ(a.publisher, "Addison-Wesley");
  EXPECT_EQ(a.pubdate, "2005-5");
  EXPECT_EQ(a.binding, "Paperback");
  EXPECT_EQ(a.pages, "320");
  EXPECT_EQ(a.price, "USD 49.99");
  EXPECT_EQ(a.catalog, "Contents");
}

TEST(BookApi, SingleFieldAnswersAndAddresses) {
  // The quoted names of an array come back as one text joined by a comma, without brackets or
  // quotes.
  EXPECT_EQ(BookApiSingleValue(R"({"author":["Scott Meyers","Someone Else"]})"),
            "Scott Meyers,Someone Else");
  // With the flag set, the escaped slashes of the JSON text are turned back into plain ones, which
  // makes the address usable.
  EXPECT_EQ(BookApiSingleValue(R"({"image":"https:\/\/x\/mpic\/1.jpg"})", true), "https://x/mpic/1.jpg");
  EXPECT_EQ(BookApiSingleValue("no colon"), "no colon");
  // When the mark is not found, the third argument is returned in place of a part of the text.
  EXPECT_EQ(TextAfter("abc", ':', "kept"), "kept");
  EXPECT_EQ(BookApiUrl("http://127.0.0.1:1", "9780321334879", "&fields=author"),
            "http://127.0.0.1:1/v2/book/isbn/9780321334879?apikey=5eb206714694d6bbdaf7d97ec6b892dc"
            "&fields=author");
}
