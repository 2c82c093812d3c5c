#pragma once
// What the reader windows share beyond the program's helper set: reader look-ups by a typed
// number, photos, the ID-card read and typed amounts.
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "shell/HelperSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/devices/IdCardReader.h"
#include "grid/DBGridGx.h"
#include "platform/ui/Controls.h"

namespace circulation::readers {

using namespace shell::common;

// The picker button of a reader-number row: the chosen reader's number into `edit`, then
// `lookUp`; nothing when none was chosen.
void PickReaderInto(platform::ui::TEdit* edit, const std::function<void()>& lookUp);

// The validity years of the login window (0 before a login).
int ValidYears();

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
// The 读身份证 button of a reader-number row: the card's reader number into `edit`, then
// `lookUp`; nothing when no card was read or nobody has it.
void ReadCardReaderInto(platform::db::Connection& connection, platform::ui::TEdit* idEdit,
                        platform::ui::TEdit* edit, const std::function<void()>& lookUp);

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

// A looked-up field the librarian reads but does not type into: its label at (left, top + 4)
// and the read-only edit `name` 72 pixels further right.
platform::ui::TEdit* MakeShownField(QWidget* box, const char* name, const QString& label, int left, int top,
                                    int width);

// The reader's photo: a lowered panel `panelName` with the picture Image1 inside, two pixels
// in, stretched and centred.
struct PhotoFrame {
  platform::ui::TPanel* panel;
  platform::ui::TImage* image;
};
PhotoFrame MakePhotoFrame(QWidget* parent, const char* panelName, const QString& caption, int left, int top,
                          int width, int height);

// True when `edit` still holds `shownNumber`, the reader on display; otherwise says a changed
// number must be looked up first and puts the focus there.
bool StillShown(platform::ui::TEdit* edit, const QString& shownNumber);

}  // namespace circulation::readers
