#pragma once
// Stateless helpers the grid, its editors and its import code share: integer helpers, searches,
// cell-text kinds, numbers and dates as typed, the line-break and quote conventions of the
// grid's text formats, name capitalisation and the gradient and progress painters.
// Text positions are 1-based; 0 means not found.
#include <QDate>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <utility>

#include "stringgrid/ProColors.h"

class QPainter;

namespace stringgrid {

// The separators the number and date routines read; Current() is the program's one setting.
struct TextLocale {
  QChar decimal = '.';
  QChar thousand = ',';
  QChar dateSeparator = '-';
  QString shortDateFormat = QStringLiteral("yyyy-mm-dd");
  static TextLocale Current();
};

int ClampToLimits(int value, int min, int max);
int LargerOf(int a, int b);
int SmallerOf(int a, int b);
TColor HalfBrightColor(TColor color);
// The grid rectangle is (left col, top row, right col, bottom row).
bool GridRectContains(const QRect& gridRect, int col, int row);

int IndexOfChar(QChar ch, const QString& text);
int FindSubstring(const QString& sub, const QString& text);
int PosInUpperCase(const QString& sub, const QString& text);
QString TakeToken(QString& text, const QString& delim);
int CountChar(QChar ch, const QString& text);

enum TCellTextKind { ctkPlain = 0, ctkHtml = 1, ctkRtf = 2, ctkFormula = 3, ctkWide = 5 };
int DetectCellTextKind(const QString& text, bool htmlEnabled);
bool ContainsUrlScheme(const QString& text);
void RemoveUrlScheme(QString& text);
// "R<row>C<col>" to (col, row).
bool ParseCellReference(const QString& text, QPoint& point);
// The grid's wide-text form: "|\" then two bytes per UTF-16 unit, high byte first.
QString WideToCellText(const QString& wide);
QString CellTextToWide(const QString& text);

bool IsDigitChar(QChar c);
bool IsIntegerChar(QChar c);
bool IsNumericChar(QChar c, const TextLocale& loc = TextLocale::Current());
bool IsFloatChar(QChar c);
bool IsSignedNumericChar(QChar c, const TextLocale& loc = TextLocale::Current());
QString NormalizeNumberText(const QString& text, const TextLocale& loc = TextLocale::Current());
// 0 integer, 1 float, 2 not a number, 5 exponent form.
int NumberTextKind(const QString& text, const TextLocale& loc = TextLocale::Current());
// A number through a C-style format of one conversion ("%.2f", "%5d", "%x", "Total %g%%"):
// integer conversions take the value rounded toward zero. A format with no conversion, more
// than one, or one of another kind (a string, a pointer) gives an empty text and *ok false.
QString FormatNumberText(const QString& format, double value, bool* ok = nullptr);

// Two-digit years: up to 25 is 20xx. An invalid QDate when a field does not convert;
// throws std::invalid_argument for an impossible date.
QDate ParseMonthDayYear(const QString& text);
QDate ParseDayMonthYear(const QString& text);
bool LooksLikeDate(const QString& text, const TextLocale& loc = TextLocale::Current());
QDate NextSeriesDate(int yearStep, int monthStep, int dayStep, int stepDays, const QDate& date);

QString ExpandNewlineEscapes(const QString& text);
void MaskText(QString& text, QChar ch);
QString EncodeLineBreaks(const QString& text);
QString DecodeLineBreaks(const QString& text, bool multiLine);
QString ExtractFirstLine(QString& text, bool keepRest);
int CountTextLines(const QString& text, bool multiLine);
QString RemoveCarriageReturns(const QString& text);
QString UnquoteText(QChar q, const QString& text);
void QuoteMultilineCell(QString& text);
void VerticalTabsToLineBreaks(QString& text);
void TildesToLineBreaks(QString& text);
int FindQuoteTerminator(QChar q, const QString& text);
int CountQuoteTerminators(QChar q, QString text);

QString NameCase(const QString& text);
// Where a change put new characters into `before` to make `after`: the start and length in
// `after` of what lies between the parts the two share at the start and at the end.
std::pair<qsizetype, qsizetype> ChangedSpan(const QString& before, const QString& after);

// Gradient from one colour to another in `steps` bands, left to right or top to bottom.
void FillGradientRect(QPainter& p, const QRect& r, TColor from, TColor to, int steps,
                      bool horizontal);
// Upper half from..to, lower half mirrorFrom..mirrorTo (one gradient when mirrorFrom is clNone).
void FillMirrorGradient(QPainter& p, const QRect& r, TColor from, TColor to, TColor mirrorFrom,
                        TColor mirrorTo);
// The fill of the fixed-cell looks: a solid colour, one gradient, or two halves (upper and lower
// when vertical, else left and right) from colour and mirror colour; then the border colour as a
// frame, or only as the left and right lines.
void FillMirrorGradient(QPainter& p, const QRect& r, TColor color, TColor colorTo, TColor mirrorColor,
                        TColor mirrorColorTo, TColor borderColor, bool fill, bool borderSidesOnly, bool vertical);

struct ProgressLook {
  TColor Level0Color = 0x00FF00, Level0ColorTo = 14811105, Level1Color = 0x00FFFF,
         Level1ColorTo = 13303807, Level2Color = 5483007, Level2ColorTo = 11064319,
         Level3Color = 0x0000FF, Level3ColorTo = 13290239;
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = 0;
  bool ShowBorder = false, Stacked = false, ShowPercentage = true;
  QFont Font;
  bool CompletionSmooth = true, ShowGradient = true;
  int Steps = 11;
  TColor Background = clWhite;
  bool Vertical = false;
  // The colour of the percentage text (a font carries none here).
  TColor FontColor = 0;
};
void DrawLevelProgress(QPainter& p, const QRect& r, int percent, const ProgressLook& look);
// Plain bar: filled part in `color`, the rest in `backColor`, the label over it in `fontColor`,
// or in `unfilledFontColor` over the unfilled part when that is not clNone.
void DrawTextProgressBar(QPainter& p, const QRect& r, int percent, TColor color, TColor backColor,
                         TColor fontColor, const QString& label, TColor unfilledFontColor = clNone);

}  // namespace stringgrid
