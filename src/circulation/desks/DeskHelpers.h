#pragma once
// The free helpers of the circulation desks beyond the program's helper set: the login
// settings only desks read, the reader checks, photos, the ID-card road, field texts.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include "shell/HelperSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace circulation::desks {

using namespace shell::common;

int ReturnMode();    // 1: the book number finds its borrower
int RemindRelend();

// A Windows colour value written $BBGGRR.
QColor Bgr(unsigned value);

// The reader row a look-up found, as the desks show it.
struct ReaderInfo {
  QString number;  // as stored
  QString name, sex, type, idNumber;
  QImage photo;  // null when there is none or the blob is not a picture
};

// Reads 读者资料 by number and applies the desk's checks. Returns the refusal text ("" when the
// reader passes); `found` says whether a row exists. `returning`: a lost or cancelled card still
// brings its items back, so its status is no refusal.
QString LoadReader(const QString& number, bool testExpiry, ReaderInfo& reader,
                   bool* found = nullptr, bool returning = false);

// The reader number of the first reader with this ID-card number ("" when none).
QString ReaderByIdNumber(const QString& idNumber);
// The first reader whose name is this one ("" when none).
QString ReaderByName(const QString& name);

// The 读身份证 read: shows the device messages itself; the card's ID number, or "" when
// nothing was read.
QString ReadIdCardNumber();

// A field's text; "" when the field is missing or null.
QString FieldText(const platform::db::Query& q, const char* name);
QString FieldText(const platform::db::Query& q, const QString& name);
// A money field as the program shows money ("￥20.00"); "" when the field is missing or null.
QString FieldMoneyText(const platform::db::Query& q, const QString& name);
// A date field as yyyy-mm-dd; "" when the field is missing or null.
QString FieldDateText(const platform::db::Query& q, const char* name);

// An integer out of a limit field ("1000", "5"); 0 when it is not one.
int IntOf(const QString& text);
// A number as the desks write amounts: the shortest text of at most 15 significant digits.
QString FloatText(double value);
// A JPEG (or any picture) blob; null when it is not a picture.
QImage DecodePhoto(const QByteArray& blob);

}  // namespace circulation::desks
