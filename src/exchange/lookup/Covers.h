#pragma once
// Cover pictures for the add-book window: fetched by ISBN from the cover site's book page or
// from the book JSON API, saved under bookpic/, and loaded into the window and the record.
#include <QString>

#include "platform/ui/Form.h"

namespace catalogue {
class TfrmAddBook;
}
namespace platform::ui {
class TLabel;
}

namespace exchange::lookup {

// Scheme and host of the cover site (pages at base + "/isbn/<number>/"); empty: not reachable.
void SetCoverSiteBase(const QString& base);

// The small "searching for a cover" window shown while a cover page loads.
class TfrmDaochu1 : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmDaochu1();
  platform::ui::TLabel* Label1;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// The picture link of a cover page: from line 10 on, the first line starting with the main
// picture's div gives the href after it; empty for the placeholder picture or no link.
QString CoverLinkFromPage(const QString& html);

// program folder + "bookpic/" + number + ".jpg", the number kept to the characters of an ISBN.
QString CoverFile(const QString& isbn);

// Downloads `url` into `file` (written whole or not at all); false on any failure.
bool DownloadUrlToFile(const QString& url, const QString& file);

enum class CoverResult { Found, NotFound };
// Loads the cover page of `isbn` and downloads its picture into smallDir and, at the second
// size, into bigDir (folders with a trailing "/"). Download failures still count as Found.
CoverResult FetchCoverFromSite(const QString& isbn, const QString& smallDir, const QString& bigDir);

// bookpic/<LookupIsbn>.jpg into the window's cover, and into the record when it is being edited.
void Button2Click(catalogue::TfrmAddBook& form);
// Cover search by the source Tdm.CoverSearchMode names (1 site, 0 JSON API, else nothing).
// A missing cover site is told only when the librarian asked for the cover, not after every
// look-up.
void Button1Click(catalogue::TfrmAddBook& form, bool asked = false);
// The JSON API's image field only.
void Button14Click(catalogue::TfrmAddBook& form);
// The cover buttons: the typed ISBN, when there is one, becomes the search term.
void SpeedButton15Click(catalogue::TfrmAddBook& form);

}  // namespace exchange::lookup
