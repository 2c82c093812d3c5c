#pragma once
// The mini-HTML cell text engine: lays a marked-up text out in a rectangle and, in the same
// run, paints it, measures it and hit-tests one point against its anchors, images and form
// controls. The text operations below strip tags, convert entities and rewrite CONTROL tags.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "stringgrid/ProColors.h"

class QPainter;
class QWidget;

namespace stringgrid {

struct HtmlRenderParams {
  QPoint hit{-1, -1};
  TColor shadowColor = clGray;
  int shadowOffset = 1;
  TColor linkColor = clBlue;
  TColor hoverTextColor = clNone;
  TColor hoverBackColor = clNone;
  bool hoverOnlyMode = false;
  int hoverAnchor = 0;   // 1-based
  int focusAnchor = -1;  // 0-based, -1 none
  bool wordWrap = true;
  bool blinkOn = true;
  bool keepColors = false;
  bool measureOnly = false;
  bool noPaint = false;
  bool buttonPressed = false;
  QString controlId;
  // The window whose platform style draws the form controls (the application's when none).
  const QWidget* window = nullptr;
  double imageScale = 1.0;
  // Looks up a picture by its IMG source (container names, "FILE://", "RES://", "IDX:n").
  std::function<QImage(const QString&)> picture;
};

// One drawn piece of text as laid out.
struct HtmlRun {
  QString text;
  QFont font;
  QColor color;
  QColor background;  // invalid: transparent
  QRect rect;
  int anchor = 0;  // 1-based anchor number, 0 outside anchors
};

struct HtmlRenderResult {
  bool hit = false;
  int width = 0;
  int height = 0;
  QString plainText;
  QString hitAnchor;
  QRect anchorRect;
  int anchorIndex = -1;
  int anchorCount = 0;
  QString anchorTitle;
  QString focusHref;
  QString controlType, controlValue, controlId;
  QRect controlRect;
  std::vector<HtmlRun> runs;
};

// Paints unless `painter` is null or the params ask only to measure. `font` is the base font
// and `textColor` the base colour.
HtmlRenderResult RenderHtmlText(QPainter* painter, const QString& text, const QRect& rect,
                                const QFont& font, const QColor& textColor,
                                const HtmlRenderParams& params = {});

TColor HtmlColorByName(const QString& name);
TColor HtmlColorFromHex(const QString& text);
int HexByteValue(const QString& two);
int LeadingIntValue(const QString& text);
bool ReplaceFirstNoCase(const QString& oldText, const QString& newText, QString& text);
QString LineBreaksToBreakTags(const QString& text, bool useTags);
QString UnbracketHashTags(const QString& text);
QString StarMask(const QString& text);
// Text drawn between the two is turned by `angle` degrees counter-clockwise about `origin`.
void SelectRotatedFont(QPainter* canvas, int angle, const QPoint& origin);
void RestoreRotatedFont(QPainter* canvas);
// The bitmap stretched to fill `rect`.
void StretchBitmapBits(QPainter* canvas, const QRect& rect, const QImage& bitmap);

QString HtmlToPlainText(const QString& text);
// What a markup shows, as plain text: its tags dropped (<BR> and <HR> ending lines) and its
// entities read as the painter reads them. The editors and the plain hints open on it.
QString HtmlShownText(const QString& text);
QString RemoveWellFormedTags(const QString& text);
QString DecodeHtmlEntities(const QString& text);
QString EncodeHtmlEntities(const QString& text);
int MarkupIndexOfVisible(const QString& text, int n);
QString WrapMatchesInTag(const QString& text, const QString& find, const QString& tag,
                         bool caseSensitive);
// The same with the text's kind given: `markup` when it is drawn as markup, else it is drawn as it
// stands (a grid that draws no markup shows the letters of a tag).
QString WrapMatchesInTag(const QString& text, bool markup, const QString& find, const QString& tag,
                         bool caseSensitive);
QString RemoveTagPair(const QString& text, const QString& tag);
bool ContainsControlTag(const QString& text);

struct ControlAttributes {
  QString type, id, value, width, prop, maxLen;
};
ControlAttributes ReadControlAttributes(const QString& tagText);
QString NextEditableControlId(const QString& text, const QString& afterId);
QString GetControlProp(const QString& text, const QString& id);
int GetControlMaxLen(const QString& text, const QString& id);
bool SetControlValue(QString& text, const QString& id, const QString& value);
// Every CONTROL tag of the text, in order.
std::vector<ControlAttributes> ControlTags(const QString& text);

// The desktop's icon of a file, folder or file type (a number: one of the style's standard
// pictures), 16 or 32 pixels square.
QImage ShellIconImage(const QString& source, bool large);
// Draws it at the rectangle's corner (or stretched into it) and tells its size.
QSize DrawShellIcon(QPainter* canvas, const QRect& rect, const QString& source, bool large, bool stretch);
// 1-based position of `sub` in `text` regardless of case; 0 when absent.
int PosIgnoreCase(const QString& sub, const QString& text);
// `sub` searched after the first `offset` characters; `pos` and the result are the 1-based
// position found, or 0.
int FindFromOffset(const QString& sub, const QString& text, int offset, int& pos, bool caseSensitive);

}  // namespace stringgrid
