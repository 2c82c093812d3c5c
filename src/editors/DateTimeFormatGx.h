#pragma once
// The engine behind the date-time editor: edit formats ("YYYY/MM/DD", "HH:NN:SS") compiled into
// an edit mask and a section layout, typed text parsed into parts, parts checked, completed and
// merged into a value, sections stepped up and down. Free routines without state; positions are
// 1-based into the edit text. A value is a null QVariant or a QDateTime.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <array>

#include "platform/ui/Guard.h"

namespace editors {

// A malformed edit format or a text that is no date.
class EDateTimeFormatError : public platform::ui::Exception {
 public:
  using platform::ui::Exception::Exception;
};

// Y, M, D, H, N, S in this order.
enum TDateTimeSectionKindGx { dsYear, dsMonth, dsDay, dsHour, dsMinute, dsSecond };

struct TDateTimeSectionGx {
  int Pos = -1, Len = -1;
  bool Present = false;
};
using TDateTimeSectionsGx = std::array<TDateTimeSectionGx, 6>;
// -1: the part has no value.
using TDateTimePartsGx = std::array<int, 6>;

inline constexpr int TwoDigitYearWindow = 60;

int LocalYear();
int ExpandTwoDigitYear(int year);
int MonthLength(int year, int month);
// 0 month-day-year, 1 day-month-year, 2 year-month-day.
int DateOrderOfFormat(const QString& format);
QString DefaultDateEditFormat(bool fourDigitYear);
QString DefaultTimeEditFormat();

struct TCompiledEditFormatGx {
  TDateTimeSectionsGx Layout;
  QString Mask;
};
// Throws EDateTimeFormatError on a malformed format.
TCompiledEditFormatGx CompileEditFormat(const QString& format);
QString EditFormatToDisplayFormat(const QString& format);
QString EditFormatToSectionLetters(const QString& format);

int ParseSectionNumber(const QString& text);
TDateTimePartsGx ParseTextToParts(const QString& text, const TDateTimeSectionsGx& layout);
void FixDateParts(int& y, int& m, int& d);
void FixTimeParts(int& h, int& n, int& s);
bool TryPartsToDateTime(const TDateTimePartsGx& parts, QDateTime& result);
bool PartsToValue(TDateTimePartsGx parts, const TDateTimeSectionsGx& layout, QVariant& value,
                  bool fix);
TDateTimePartsGx DateTimeToParts(const QDateTime& value);
TDateTimePartsGx ValueToParts(const QVariant& value);
// The whole days of `date` with the time of day of `other`.
QDateTime CombineDateTime(const QDateTime& date, const QDateTime& other);
// Steps the section at pos (1-based) of text; pos and len return the stepped section.
QString StepSectionText(const QString& text, const QString& letters, bool increment, int& pos,
                        int& len);
void SectionAfterSeparator(int& pos, int& len, bool fourDigitYear);

// A value as the editor holds it: null, or a QDateTime (a QDate becomes midnight).
QVariant ToDateTimeValue(const QVariant& v);

}  // namespace editors
