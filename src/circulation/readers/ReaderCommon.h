#pragma once
// What the reader windows share: the library connection, the login state they read, building
// controls, reader look-ups by a typed number, photos and the ID-card read.
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/devices/IdCardReader.h"
#include "grid/DBGridGx.h"
#include "platform/ui/Controls.h"

namespace circulation::readers {

// The library connection the windows made on demand use (the data module's unless set).
platform::db::Connection* Library();
void SetLibrary(platform::db::Connection* connection);

// Shows the program's reader picker under `edit`; the chosen number, or empty.
QString PickReader(platform::ui::TEdit* edit);

// The operator's name and validity years of the login window (empty / 0 before a login).
QString OperatorName();
int ValidYears();
// Today as yyyy-mm-dd.
QString TodayText();

// A named control at its place on a parent.
template <class T, class... Args>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
  T* c = new T(parent, std::forward<Args>(args)...);
  c->SetName(QString::fromUtf8(name));
  c->SetBounds(left, top, width, height);
  return c;
}
platform::ui::TLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top);

// A grid column of a list window; footer as the list shows it.
grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title = {},
                           int width = 80, grid::TFooterValueType footer = grid::fvtNon,
                           const QString& format = {});
// A read-only whole-row grid with one footer row, aligned to the client.
grid::TDBGridGx* MakeListGrid(QWidget* parent);

// Opens the reader row whose number is `number` exactly (bound, as typed); true when found.
bool OpenReader(platform::db::Query& query, const QString& number);

// The JPEG photo in a blob field; a null picture when the field is null or not a picture.
QImage DecodePhoto(const platform::db::Field* field);
// A picture as JPEG bytes (quality 75).
QByteArray EncodePhoto(const QImage& picture);

// The 读身份证 read with its messages; the card's fields when a card was read.
std::optional<platform::devices::IdCardMessage> ReadIdCardWithMessages();
// The number of the reader with this ID number; empty when none.
QString ReaderNumberOfIdCard(platform::db::Connection& connection, const QString& idNumber);
// Reads an ID card into `idEdit`; the number of its reader, "" when nothing was read or nobody
// has that card.
QString ReaderOfIdCardInto(platform::db::Connection& connection, platform::ui::TEdit* idEdit);

// The reader-number row of the look-up panels, built in tab order: Edit1 (Enter looks the reader
// up), the picker, 读身份证 and the hidden 查询 button.
struct ReaderNumberRow {
  platform::ui::TEdit* edit;
  platform::ui::TSpeedButton* picker;
  platform::ui::TSpeedButton* readCard;
  platform::ui::TSpeedButton* lookUp;
};
ReaderNumberRow MakeReaderNumberRow(QWidget* box, std::function<void()> lookUp,
                                    std::function<void()> pick, std::function<void()> readCard);

// A message box captioned "提示" with the exclamation / information icon.
void Warn(const QString& text);
// True when `edit` still holds `shownNumber`, the reader on display; otherwise says a changed
// number must be looked up first and puts the focus there.
bool StillShown(platform::ui::TEdit* edit, const QString& shownNumber);
void Inform(const QString& text);
bool AskYesNo(const QString& text, unsigned icon);

// A text is a plain number ("12", "-5", "0.0"); the value in *value.
bool ParseAmount(const QString& text, double* value);

}  // namespace circulation::readers
