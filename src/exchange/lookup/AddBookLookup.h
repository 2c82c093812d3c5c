#pragma once
// The add-book and add-periodical windows' on-line look-ups, the pickers they use, and the
// hooks that connect them (with the camera and the number formats) to those windows.
#include <QString>

namespace catalogue {
class TfrmAddBook;
}
namespace catalogue::periodicals {
class TfrmAddqikan;
}

namespace exchange::lookup {

// The ISBN of the last ISBN search (names the cover file).
extern QString LookupIsbn;

// Scheme and host of the book JSON API; empty means the API is not reachable.
void SetBookApiBase(const QString& base);
QString BookApiBase();

void SpeedButton8Click(catalogue::TfrmAddBook& form);   // ISBN: own books, then one source
void Button8Click(catalogue::TfrmAddBook& form);        // remote catalogue by ISBN
void SpeedButton16Click(catalogue::TfrmAddBook& form);  // remote catalogue by title
void Button12Click(catalogue::TfrmAddBook& form);       // book JSON API

void SpeedButton3Click(catalogue::periodicals::TfrmAddqikan& form);  // periodical routing
void QikanButton8Click(catalogue::periodicals::TfrmAddqikan& form);  // remote by ISSN
void QikanButton1Click(catalogue::periodicals::TfrmAddqikan& form);  // remote by title
// Z39.50 by ISSN on a worker thread; the found records are uploaded to the remote catalogue,
// then one is picked and copied. Stopped when the window is hidden.
void QikanButton9Click(catalogue::periodicals::TfrmAddqikan& form);

// The pickers, made at start-up by the program block.
void CreateLongLivedForms();
// Connects the look-ups, the camera and the number formats to the two add windows.
void InstallLookups();

}  // namespace exchange::lookup
