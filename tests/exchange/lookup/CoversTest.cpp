/*
 * Checks how a cover is found, fetched, saved under bookpic and put into the row being appended. A
 * local server plays both the cover site and the JSON API, and it serves a red picture under lpic
 * and a blue one under mpic, so the saved bytes tell which address was fetched. The handlers take
 * the book's number from the shared LookupIsbn, so a test that calls them directly sets it first.
 * The cover mode in shell::dm decides which source is asked.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "../../platform/web/LocalServer.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/CatalogueFixture.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/Covers.h"
#include "platform/db/Field.h"
#include "support/ProgramFolder.h"
#include "support/Drive.h"

using namespace catalogue;
using namespace exchange::lookup;
using testing_web::HttpAnswer;
using testing_web::HttpRequestSeen;

namespace {

// Encodes a tiny picture in memory. The fixture keeps the resulting bytes, so saved files and
// record fields can be compared with them byte for byte.
QByteArray Jpeg(QColor colour) {
  QImage image(8, 12, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

// Puts the line at index "before", counted from zero: Lines(10, x) has ten filler lines at 0 to 9
// and x at index 10, the first one that CoverLinkFromPage looks at.
QString Lines(int before, const QString& line) { return QString("<p>\n").repeated(before) + line + "\n</body>"; }

TEST(CoverPage, PictureLinkIsTakenFromTheMainPictureLineOnly) {
  const QString withLink = R"(<div id="mainpic" class=""><a href="http://img/lpic/s1.jpg" title="x">)";
  // The second case shows that upper-case tags and an unquoted id are accepted. The last three
  // have the line in reach but give no link: the site's default picture, a picture without an
  // anchor, and an anchor in another block.
  const struct {
    QString html;
    const char* link;
  } cases[] = {
      {Lines(10, withLink), "http://img/lpic/s1.jpg"},
      {Lines(10, R"(<DIV id=mainpic><A href="/a/lpic/2.jpg">)"), "/a/lpic/2.jpg"},
      {Lines(9, withLink), ""},  // before line 10: not looked at
      {Lines(12, R"(<div id="mainpic"><a href="/pics/book-default-medium.gif">)"), ""},
      {Lines(12, R"(<div id="mainpic"><img src="/s1.jpg">)"), ""},
      {Lines(12, R"(<div id="info"><a href="/other.jpg">)"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CoverLinkFromPage(c.html), QString::fromUtf8(c.link)) << c.html.toStdString();
}

// The add-book window over a new list row; a local server stands in for the cover site and the
// book JSON API.
class CoverTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    catalogue::CreateLongLivedForms(&db());
    exchange::lookup::CreateLongLivedForms();
    InstallLookups();
    QFile page(testing_support::FixturePath("lookup/cover_page.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    pageHtml = page.readAll();
    server.SetHandler([this](const HttpRequestSeen& r) -> HttpAnswer {
      if (r.target == "/isbn/9787111123453/") return {200, "text/html; charset=utf-8", pageHtml};
      // A book the site does not know still gets status 200, with a page that has no picture line.
      // That is a different miss from the 404 at the end.
      if (r.target == "/isbn/9787000000002/")
        return {200, "text/html; charset=utf-8", QString("<p>暂时没有收录此书</p>").toUtf8()};
      if (r.target == "/view/subject/lpic/s101.jpg") return {200, "image/jpeg", small};
      if (r.target == "/view/subject/mpic/s101.jpg") return {200, "image/jpeg", big};
      // The picture address is built per request from the server's port, with slashes escaped as
      // JSON allows, so the look-up must unescape it before fetching.
      if (r.target.startsWith("/v2/book/isbn/9787111123453?"))
        return {200, "application/json", R"({"image":"http:\/\/127.0.0.1:)" + QByteArray::number(server.Port()) +
                                              R"(\/view\/subject\/mpic\/s101.jpg"})"};
      return {404, "text/plain", "no"};
    });
    SetCoverSiteBase(server.Url(""));
    SetBookApiBase(server.Url(""));
    shell::dm->SearchCoverWithIsbn = 1;
    // Mode 1 uses the cover site, mode 0 the JSON API, and mode 2 asks neither, as the tests below
    // show.
    shell::dm->CoverSearchMode = 1;
    // LookupIsbn outlives a test, so a number left by an earlier one would otherwise carry over.
    LookupIsbn.clear();
    frmbook->Show();
    frmbook->ADOQuery1.Append();
    form = frmAddBook;
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    frmbook->ADOQuery1.Cancel();
    // The two base addresses also outlive the fixture and would go on naming a server that is
    // gone.
    SetCoverSiteBase({});
    SetBookApiBase({});
    CatalogueTest::TearDown();
  }
  platform::db::Field* Field(const char* name) { return frmbook->ADOQuery1.FieldByName(QString::fromUtf8(name)); }
  // The marker text keeps a missing file apart from an empty one when a comparison fails.
  QByteArray FileBytes(const QString& relative) {
    QFile f(folder.file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  testing_web::LocalServer server;
  QByteArray pageHtml;
  const QByteArray small = Jpeg(Qt::red), big = Jpeg(Qt::blue);
  TfrmAddBook* form = nullptr;
};

TEST_F(CoverTest, SiteCoverIsSavedInBothSizesAndGoesIntoTheNewRecord) {
  form->Show();
  ASSERT_FALSE(form->SpeedButton15->isHidden());
  ASSERT_FALSE(form->SpeedButton12->isHidden());
  form->Edit2->setText(" 9787111123453 ");
  test_support::Click(form->SpeedButton15);
  // The lpic picture goes to bookpic itself and the mpic picture to its subfolder x, both named
  // after the trimmed number. The record gets the lpic bytes and the bare file name.
  EXPECT_EQ(FileBytes("bookpic/9787111123453.jpg"), small);
  EXPECT_EQ(FileBytes("bookpic/x/9787111123453.jpg"), big);
  EXPECT_EQ(LookupIsbn, "9787111123453");
  EXPECT_EQ(Field("图片")->AsString(), "9787111123453.jpg");
  EXPECT_EQ(Field("bookimage")->AsBytes(), small);
  EXPECT_FALSE(form->Image1->Picture().isNull());
}

TEST_F(CoverTest, MissesAndOtherModesLeaveTheCoverAsItWas) {
  // An old name and a picture are set beforehand, so a miss that cleared or replaced either would
  // show.
  Field("图片")->SetValue("old.jpg");
  form->Image1->SetPicture(QImage(4, 4, QImage::Format_RGB32));
  LookupIsbn = "9787000000002";  // the site knows no such book
  SpeedButton15Click(*form);
  LookupIsbn = "9787111999999";  // no page at all
  SpeedButton15Click(*form);
  // The request count is taken before the mode changes. The number used next is one the site does
  // know, so only the mode can keep it from being asked.
  const qsizetype asked = server.Seen().size();
  shell::dm->CoverSearchMode = 2;
  LookupIsbn = "9787111123453";
  SpeedButton15Click(*form);
  EXPECT_EQ(server.Seen().size(), asked);  // mode 2 asks nobody
  EXPECT_EQ(Field("图片")->AsString(), "old.jpg");
  EXPECT_FALSE(form->Image1->Picture().isNull());
  EXPECT_FALSE(QFile::exists(folder.file("bookpic/9787000000002.jpg")));
}

TEST_F(CoverTest, MissingCoverSiteIsToldOnlyWhenTheCoverIsAskedFor) {
  SetCoverSiteBase({});
  LookupIsbn = "9787111123453";
  Button1Click(*form);  // after a look-up: silent
  // Queued only after the silent call, so it belongs to the button press that follows.
  boxes.Expect(platform::ui::RequestKind::Message, QString::fromUtf8("未设置封面图片网站的地址"),
               platform::ui::Answer::Button(platform::ui::idOK));
  SpeedButton15Click(*form);
  EXPECT_TRUE(boxes.Done());
  EXPECT_TRUE(server.Seen().isEmpty());
}

TEST_F(CoverTest, LoadingTheCoverFile) {
  // Browse state: shown, not stored.
  frmbook->ADOQuery1.Cancel();
  // QFile creates a file but not its folder, so the folder has to be made first.
  QDir().mkpath(folder.file("bookpic"));
  QFile f(folder.file("bookpic/9787111123453.jpg"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(small);
  f.close();
  LookupIsbn = "9787111123453";
  Button2Click(*form);
  EXPECT_FALSE(form->Image1->Picture().isNull());
  EXPECT_EQ(frmbook->ADOQuery1.State(), platform::db::DataSetState::Browse);

  // A file that is no picture clears the cover and keeps the record's values.
  frmbook->ADOQuery1.Append();
  Field("图片")->SetValue("old.jpg");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("<html>not a picture</html>");
  f.close();
  Button2Click(*form);
  EXPECT_TRUE(form->Image1->Picture().isNull());
  EXPECT_EQ(Field("图片")->AsString(), "old.jpg");

  // A number that would leave the picture folder names no file outside it.
  LookupIsbn = "../../set_ini/x";
  // Both checks are needed: a path that starts in bookpic could still climb out of it through
  // "..".
  EXPECT_TRUE(CoverFile(LookupIsbn).startsWith(folder.file("bookpic/")));
  EXPECT_FALSE(CoverFile(LookupIsbn).contains(".."));
}

TEST_F(CoverTest, JsonApiCoverUsesTheLargePictureAddress) {
  shell::dm->CoverSearchMode = 0;
  LookupIsbn = "9787111123453";
  Button1Click(*form);
  // The answer's escaped address names mpic; the large picture (lpic) is fetched.
  EXPECT_EQ(FileBytes("bookpic/9787111123453.jpg"), small);
  EXPECT_EQ(Field("bookimage")->AsBytes(), small);

  // No answer: the cover is cleared, the record keeps its picture.
  LookupIsbn = "9787000000002";
  // A miss on the API clears the shown cover, whereas a miss on the cover site leaves it alone.
  // Neither touches the picture in the record.
  Button14Click(*form);
  EXPECT_TRUE(form->Image1->Picture().isNull());
  EXPECT_EQ(Field("bookimage")->AsBytes(), small);
}

TEST_F(CoverTest, CoverButtonsShowOnlyWithCoverSearchesOn) {
  shell::dm->SearchCoverWithIsbn = 0;
  // FormShow is where the setting is applied, so it is called again after the change. isHidden()
  // reports the button's own state, while isVisible() would also be false just because the window
  // is not shown.
  form->FormShow();
  EXPECT_TRUE(form->SpeedButton15->isHidden());
  EXPECT_TRUE(form->SpeedButton12->isHidden());
}

}  // namespace
