/*
 * Loads and checks reader rows, finds reader numbers by other details, reads ID cards, and turns
 * database fields and numbers into the texts the desks show. An empty string has two meanings
 * here: from LoadReader it means the reader passed, from the other look-ups that nothing was
 * found. The field helpers treat a missing column like a null value, so callers need no test of
 * their own.
 */
#include "circulation/desks/DeskHelpers.h"

#include <cmath>
#include <cstdio>

#include "platform/clock/Clock.h"
#include "platform/devices/IdCardReader.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"
#include "shell/LibraryRules.h"
#include "shell/Login.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Query;

// Both settings fall back to 0 while the form or data module that holds them does not exist.
int ReturnMode() { return shell::frmlogin ? shell::frmlogin->ReturnMode : 0; }
int RemindRelend() { return shell::dm ? shell::dm->RemindRelend : 0; }

// The lowest byte is red, the reverse of the usual web notation: 0xC6FBFB gives red 0xFB, green
// 0xFB and blue 0xC6, a pale yellow.
QColor Bgr(unsigned value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

namespace {

QString TextOf(const Query& q, const char* field) {
  const platform::db::Field* f = q.FindField(QString::fromUtf8(field));
  return f && !f->IsNull() ? f->AsString() : QString();
}

// The column name becomes part of the statement, so it must be a fixed name from the code; only
// the value is bound. There is no ordering, so among several matches the database decides which
// comes first.
QString FirstReaderWhere(const QString& column, const QString& value) {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select [读者编号] from [读者资料] where [%1]=?").arg(column));
  q.SetParams({value});
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields().front()->AsString();
}

}  // namespace

// Checks run in order and the first refusal wins; reader is filled only after all have passed.
// returning lifts just the two status refusals, while testExpiry switches both the date check and
// the reader-type check.
QString LoadReader(const QString& number, bool testExpiry, ReaderInfo& reader, bool* found, bool returning) {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select * from [读者资料] where [读者编号]=?"));
  q.SetParams({number});
  q.Open();
  if (found) *found = !q.IsEmpty();
  if (q.IsEmpty()) return QStringLiteral("没有找到该读者编号！");
  const QString status = TextOf(q, "读者状态");
  if (status == QStringLiteral("挂失") && !returning) return QStringLiteral("该读者已经挂失！");
  if (status == QStringLiteral("注销") && !returning) return QStringLiteral("该读者已经注销！");
  // Only an explicit 否 leads to the date check, and a null end date does not expire. A card ending
  // on 10 May passes on the 10th and is refused from the 11th.
  if (testExpiry && TextOf(q, "无限制") == QStringLiteral("否")) {
    const platform::db::Field* until = q.FindField(QStringLiteral("截止日期"));
    // The last day of the card still counts.
    if (until && !until->IsNull() && until->AsDate() < platform::clock::Today())
      return QStringLiteral("该读者已经过期！");
  }
  if (const QString r = testExpiry ? shell::LendingTypeRefusal(Library(), TextOf(q, "读者类型")) : QString(); !r.isEmpty()) return r;
  reader.number = TextOf(q, "读者编号");
  reader.name = TextOf(q, "读者姓名");
  reader.sex = TextOf(q, "读者性别");
  reader.type = TextOf(q, "读者类型");
  reader.idNumber = TextOf(q, "身份证号");
  const platform::db::Field* image = q.FindField(QStringLiteral("Image"));
  reader.photo = image && !image->IsNull() ? DecodePhoto(image->AsBytes()) : QImage();
  return {};
}

QString ReaderByIdNumber(const QString& idNumber) {
  return FirstReaderWhere(QStringLiteral("身份证号"), idNumber);
}
QString ReaderByName(const QString& name) { return FirstReaderWhere(QStringLiteral("读者姓名"), name); }

QString ReadIdCardNumber() {
  const platform::devices::IdCardRead read = platform::devices::ReadIdCard(
      platform::devices::IdCard(), [] { Beep(4000, 200); });
  if (!read.error.isEmpty()) Warn(read.error);
  // The outcome decides, not the absence of an error text, so a read that ended without data gives
  // an empty string.
  return read.outcome == platform::devices::IdCardRead::Read ? read.message.idNumber : QString();
}

QString FieldText(const Query& q, const char* name) {
  return FieldText(q, QString::fromUtf8(name));
}

QString FieldText(const Query& q, const QString& name) {
  const platform::db::Field* f = q.FindField(name);
  return f && !f->IsNull() ? f->AsString() : QString();
}

QString FieldMoneyText(const Query& q, const QString& name) {
  const platform::db::Field* f = q.FindField(name);
  return f && !f->IsNull() ? platform::text::MoneyText(f->AsFloat()) : QString();
}

QString FieldDateText(const Query& q, const char* name) {
  const platform::db::Field* f = q.FindField(QString::fromUtf8(name));
  return f && !f->IsNull()
             ? platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd"), f->AsDate())
             : QString();
}

// The whole trimmed text must be an integer: " 5 " gives 5, while "5.5" and an empty text give 0.
// Callers cannot tell a stored 0 from an unreadable value.
int IntOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// The zero test also catches negative zero, which would print as "-0". Fifteen digits hide binary
// rounding, so 0.1 + 0.2 gives "0.3"; from 1e15 on the text turns to exponent form.
QString FloatText(double value) {
  if (value == 0) return QStringLiteral("0");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return QString::fromLatin1(buffer);
}

// The picture format is detected from the data itself, and a failed load leaves the image null.
QImage DecodePhoto(const QByteArray& blob) {
  QImage image;
  if (!blob.isEmpty()) image.loadFromData(blob);
  return image;
}

}  // namespace circulation::desks
