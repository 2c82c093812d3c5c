/*
 * Saves a grid's columns as a tagged binary stream and loads them back. Writer emits property
 * paths followed by typed values, leaving out most properties that match their default. Reader
 * parses a stream into a tree of Value and Entries without touching a column. The Apply functions
 * then set those values on a scratch collection by path, and only a fully applied collection is
 * assigned to the grid's columns. A property added to WriteColumn or WriteFooter also needs a
 * branch in the matching Apply function, or the saved file will be refused on loading.
 */
#include "grid/output/ColumnsFileGx.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <map>
#include <variant>
#include <vector>

#include "grid/DBGridColumnsGx.h"
#include "grid/DBGridGx.h"
#include "platform/db/Field.h"
#include "platform/text/Gbk.h"

namespace grid {
namespace {

// The byte in front of each value, by which ReadValue decides how to parse what follows. The
// numbers are part of the file format and must not be renumbered. vaNull does double duty: besides
// being a value it closes lists, collections and the entry list of an item.
enum Tag : quint8 {
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
  vaCollection = 14, vaSingle = 15, vaCurrency = 16, vaDate = 17, vaWString = 18, vaInt64 = 19,
  vaUTF8String = 20,
};

// In the lists used with Enum and AsEnum a name's position is the numeric value of its enumerator,
// so the order must follow the enum declarations. taRightJustify stands at index 1 and is
// therefore written for, and read back as, alignment 1.
const QStringList kAlignments = {"taLeftJustify", "taRightJustify", "taCenter"};
const QStringList kLayouts = {"tlTop", "tlCenter", "tlBottom"};
const QStringList kBiDiModes = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"};
const QStringList kSortMarkers = {"smNoneGx", "smDownGx", "smUpGx"};
const QStringList kOrientations = {"tohHorizontal", "tohVertical"};
const QStringList kButtonStyles = {"cbsAuto", "cbsEllipsis", "cbsNone", "cbsUpDown", "cbsDropDown"};
// Used only to check names when a font is read; the order has no meaning here.
const QStringList kFontStyles = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const QStringList kImeModes = {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha",
                                "imHira", "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"};
// A name's position here is its bit number in the option mask: a mask of 5 has bits 0 and 2 and is
// written as dlgColumnResizeGx and dlgRowLinesGx.
const QStringList kLookupOptions = {"dlgColumnResizeGx", "dlgColLinesGx", "dlgRowLinesGx", "dlgAutoSortMarkingGx",
                                    "dlgMultiSortMarkingGx"};
const QStringList kEditButtonStyles = {"ebsDropDownGx", "ebsEllipsisGx", "ebsGlyphGx",
                                       "ebsUpDownGx",   "ebsPlusGx",     "ebsMinusGx"};
const QStringList kFooterValueTypes = {"fvtNon", "fvtSum", "fvtAvg", "fvtCount", "fvtFieldValue", "fvtStaticText"};

struct NamedValue {
  const char* name;
  qint64 value;
};

// Searched by value when writing and by name when reading. ToStoredColor yields plain RGB values
// or the value of clNone, so the entries from 0xFF000000 upwards and clDefault are matched only on
// reading. A column loaded with clWindow becomes white and is saved again as clWhite.
const NamedValue kColors[] = {
    {"clBlack", 0x0}, {"clMaroon", 0x80}, {"clGreen", 0x8000}, {"clOlive", 0x8080}, {"clNavy", 0x800000},
    {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF}, {"clLime", 0xFF00}, {"clYellow", 0xFFFF}, {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0}, {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002}, {"clAppWorkSpace", 0xFF00000C}, {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F}, {"clBtnHighlight", 0xFF000014}, {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012}, {"clCaptionText", 0xFF000009}, {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B}, {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011}, {"clHighlight", 0xFF00000D}, {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A}, {"clInactiveBorder", 0xFF00000B}, {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013}, {"clInfoBk", 0xFF000018}, {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004}, {"clMenuBar", 0xFF00001E}, {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007}, {"clNone", 0x1FFFFFFF}, {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015}, {"cl3DLight", 0xFF000016}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clWindowText", 0xFF000008},
};

// Serves to check the charset name on reading; the number found is not kept, and Font writes
// DEFAULT_CHARSET for every font.
const NamedValue kCharsets[] = {
    {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130}, {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161}, {"TURKISH_CHARSET", 162}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

// Stored colours are blue x 65536 + green x 256 + red; system colours have no QColor and read as
// the palette's nearest meaning.
qint64 ToStoredColor(const QColor& c) {
  // An invalid colour takes the value of clNone, which FromStoredColor turns back into an invalid
  // colour.
  if (!c.isValid()) return 0x1FFFFFFF;
  // Red sits in the lowest byte, so pure red is 0xFF and pure blue 0xFF0000. Alpha is not stored.
  return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QColor FromStoredColor(qint64 v) {
  // A system colour stored as a 32-bit integer arrives sign-extended: -16777211 becomes 0xFF000005
  // again through this cast, and the tests below rely on that form.
  const quint32 u = static_cast<quint32>(v);
  if (u == 0x1FFFFFFF || u == 0x20000000) return QColor();
  if ((u & 0xFF000000u) == 0xFF000000u) {
    switch (u & 0xFF) {
      case 5: return QColor(Qt::white);                // window
      case 8: case 7: case 9: case 0x12: case 0x17: return QColor(Qt::black);  // texts
      case 0x0D: return QColor(0x00, 0x78, 0xD7);      // highlight
      case 0x0E: return QColor(Qt::white);             // highlight text
      case 0x10: return QColor(0xA0, 0xA0, 0xA0);      // button shadow
      case 0x11: return QColor(0x6D, 0x6D, 0x6D);      // grey text
      case 0x18: return QColor(0xFF, 0xFF, 0xE1);      // info background
      default: return QColor(0xF0, 0xF0, 0xF0);        // button face and frames
    }
  }
  return QColor(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

// 80-bit extended float, as the stream stores Increment.
QByteArray ToExtended(double d) {
  // The layout is a 64-bit mantissa, low byte first, then 15 bits of exponent and the sign in the
  // top bit. Zero is ten zero bytes and needs its own exit, because the exponent formula below
  // would give it a non-zero exponent.
  QByteArray out(10, '\0');
  if (d == 0) return out;
  int exp = 0;
  const bool neg = d < 0;
  double m = std::frexp(std::fabs(d), &exp);  // m in [0.5, 1)
  // Since m is at least 0.5, the mantissa's top bit is set, as this format keeps its leading one
  // explicitly. For 1.5, m is 0.75 and exp is 1, giving the mantissa 0xC000000000000000.
  const quint64 mant = static_cast<quint64>(std::ldexp(m, 64));
  // The format counts from a mantissa in [1, 2) while frexp gives [0.5, 1), hence the exponent is
  // one less. For 1.5 the result is 16383, stored as the bytes FF 3F.
  const quint16 e = static_cast<quint16>(exp - 1 + 16383) | (neg ? 0x8000 : 0);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((mant >> (8 * i)) & 0xFF);
  out[8] = static_cast<char>(e & 0xFF);
  out[9] = static_cast<char>(e >> 8);
  return out;
}

double FromExtended(const uchar* p) {
  quint64 mant = 0;
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | p[i];
  const quint16 e = quint16(p[8]) | (quint16(p[9]) << 8);
  if (mant == 0) return 0;
  // The mantissa is an integer scaled by 2 to the 63rd, so that factor comes off along with the
  // exponent bias. 0xC000000000000000 with exponent 16383 gives 1.5. Mantissa bits beyond the
  // precision of a double are rounded away.
  const double v = std::ldexp(static_cast<double>(mant), int(e & 0x7FFF) - 16383 - 63);
  return (e & 0x8000) ? -v : v;
}

// ---- Writing ----

class Writer {
 public:
  QByteArray out;

  void Byte(quint8 b) { out.append(static_cast<char>(b)); }
  // Little-endian whatever the machine's byte order. Negative values come out in two's complement,
  // so -2 in two bytes is FE FF.
  void Le(qint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<quint8>((v >> (8 * i)) & 0xFF));
  }
  // One length byte limits the text to 255 bytes; anything longer is cut. An empty string is a
  // single zero byte, which is also what ends a set and an entry list, so property paths and set
  // members must not be empty.
  void ShortString(const QByteArray& s) {
    const QByteArray cut = s.left(255);
    Byte(static_cast<quint8>(cut.size()));
    out.append(cut);
  }
  void Name(const char* path) { ShortString(QByteArray(path)); }

  // Takes the smallest form that holds the value: 100 is the tag vaInt8 and one byte, 200 needs
  // vaInt16 and two bytes. AsInt accepts all four widths, so readers need not know which was
  // chosen.
  void Integer(qint64 v) {
    if (v >= -128 && v <= 127) {
      Byte(vaInt8);
      Le(v, 1);
    } else if (v >= -32768 && v <= 32767) {
      Byte(vaInt16);
      Le(v, 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
      Byte(vaInt32);
      Le(v, 4);
    } else {
      Byte(vaInt64);
      Le(v, 8);
    }
  }
  void Ident(const QString& name) {
    Byte(vaIdent);
    ShortString(name.toLatin1());
  }
  void Bool(bool v) { Byte(v ? vaTrue : vaFalse); }
  // Picks the encoding by size. Two Chinese characters take 6 bytes in UTF-8, at least twice their
  // count of 2, and go out as vaWString. "Qty是" has 4 characters and 6 bytes, which is below 8,
  // and goes out as vaUTF8String.
  void String(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    bool ascii = true;
    for (QChar c : s) ascii = ascii && c.unicode() < 0x80;
    if (utf8.size() >= 2 * s.size() && !s.isEmpty()) {
      Byte(vaWString);
      Le(s.size(), 4);
      // The count written before is in UTF-16 units, not bytes, and ReadValue doubles it
      // accordingly.
      for (QChar c : s) Le(c.unicode(), 2);
    } else if (ascii) {
      // Only ASCII text may use these two tags, because ReadValue decodes them as GBK, where ASCII
      // bytes mean the same. 255 bytes still fit the one-byte length; from 256 on the long form is
      // needed.
      if (utf8.size() < 256) {
        Byte(vaString);
        Byte(static_cast<quint8>(utf8.size()));
      } else {
        Byte(vaLString);
        Le(utf8.size(), 4);
      }
      out.append(utf8);
    } else {
      Byte(vaUTF8String);
      Le(utf8.size(), 4);
      out.append(utf8);
    }
  }
  // Writes a name where the table has the exact value, else the number. AsNamed accepts both
  // forms.
  void Color(const QColor& c) {
    const qint64 v = ToStoredColor(c);
    for (const auto& n : kColors) {
      if (n.value == v) return Ident(n.name);
    }
    Integer(v);
  }
  void Enum(const QStringList& names, int v) { Ident(names.value(v)); }
  // The prefix is "Font", "Title.Font" or "Footer.Font", so the entries become paths such as
  // "Title.Font.Name", which the Apply functions split at the dots again.
  void Font(const QByteArray& prefix, const CellFont& f) {
    Name(prefix + ".Charset");
    Ident("DEFAULT_CHARSET");
    Name(prefix + ".Color");
    Color(f.color);
    Name(prefix + ".Height");
    // Qt reports a point size of -1 for a font sized in pixels; such a size is converted at 96
    // pixels per inch first.
    const double points = f.font.pointSizeF() > 0 ? f.font.pointSizeF() : f.font.pixelSize() * 72.0 / 96.0;
    // Heights are stored in negative pixels at 96 per inch: 9 points become -12, and ApplyFont
    // turns -12 back into 9 points.
    Integer(-std::lround(points * 96.0 / 72.0));
    Name(prefix + ".Name");
    String(f.font.family());
    Name(prefix + ".Style");
    Byte(vaSet);
    if (f.font.bold()) ShortString("fsBold");
    if (f.font.italic()) ShortString("fsItalic");
    if (f.font.underline()) ShortString("fsUnderline");
    if (f.font.strikeOut()) ShortString("fsStrikeOut");
    // The empty name ends the set; without it the reader would take the following bytes as further
    // styles.
    ShortString("");
  }
  // An empty list leaves no entry at all, so on loading the new column keeps whatever list it
  // starts with.
  void Strings(const char* path, const QStringList& lines) {
    if (lines.isEmpty()) return;
    Name(path);
    Byte(vaList);
    for (const QString& l : lines) String(l);
    Byte(vaNull);
  }
  void EmptyCollection(const char* path) {
    Name(path);
    Byte(vaCollection);
    Byte(vaNull);
  }
};

// The alignment a column or footer shows when none is assigned, used to decide whether an assigned
// one needs writing. Right is tested before centre; a missing field and any other alignment count
// as left.
TAlignment FieldAlignment(const Field* f) {
  if (!f) return taLeftJustify;
  const Qt::Alignment a = f->Alignment();
  if (a & Qt::AlignRight) return taRightJustify;
  if (a & Qt::AlignHCenter) return taCenter;
  return taLeftJustify;
}

// A footer's entries under a path prefix ("Footer." for the single footer, none in Footers).
void WriteFooter(Writer& w, const QByteArray& prefix, const TColumnFooterGx& f, const Field* field) {
  const TCustomDBGridGx* grid = f.Column() ? f.Column()->OwnerGrid() : nullptr;
  // Joins prefix and name, so the same code yields "Footer.Value" for the single footer and plain
  // "Value" for an item of Footers. ApplyFooterProperty gets both without the prefix.
  auto name = [&](const char* n) { w.Name(prefix + n); };
  // An assigned alignment, colour or tooltip flag that equals the inherited one is left out. After
  // loading it is inherited again rather than assigned, so it will follow later changes of the
  // field or the grid.
  if (f.AlignmentAssigned() && f.Alignment() != FieldAlignment(field)) { name("Alignment"); w.Enum(kAlignments, f.Alignment()); }
  if (f.ColorAssigned() && f.Color() != (grid ? grid->FooterColor() : QColor(Qt::white))) { name("Color"); w.Color(f.Color()); }
  if (!f.DisplayFormat().isEmpty()) { name("DisplayFormat"); w.String(f.DisplayFormat()); }
  if (f.EndEllipsis()) { name("EndEllipsis"); w.Bool(true); }
  if (!f.FieldName().isEmpty()) { name("FieldName"); w.String(f.FieldName()); }
  if (f.FontAssigned()) w.Font(prefix + "Font", f.Font());
  if (f.ToolTipsAssigned() && f.ToolTips()) { name("ToolTips"); w.Bool(true); }
  if (!f.Value().isEmpty()) { name("Value"); w.String(f.Value()); }
  if (f.ValueType() != fvtNon) { name("ValueType"); w.Enum(kFooterValueTypes, f.ValueType()); }
  if (f.WordWrap()) { name("WordWrap"); w.Bool(true); }
}

// Writes one column's entries without the surrounding vaList and vaNull, which SaveColumnsToBytes
// adds. Three kinds of test decide what goes out: assigned and different from the inherited value,
// assigned at all, or different from a fixed default. The entries are self-naming, so the reader
// does not depend on their order.
void WriteColumn(Writer& w, const TColumnGx& c) {
  const TColumnValues a = c.AssignedValues();
  const TCustomDBGridGx* grid = c.OwnerGrid();
  // Without an owning grid the comparison falls back on the defaults of a freshly built
  // TColumnDefValuesGx.
  const TColumnDefValuesGx defs = grid ? static_cast<const TColumnDefValuesGx&>(grid->ColumnDefValues()) : TColumnDefValuesGx{};
  // An assigned value is written only when it differs from what the column would show unassigned.
  auto differs = [&](TColumnValue v, bool changed) { return (a & v) && changed; };
  const Field* field = c.BoundField();
  if (differs(cvAlignment, c.Alignment() != FieldAlignment(field))) { w.Name("Alignment"); w.Enum(kAlignments, c.Alignment()); }
  if (differs(cvAlwaysShowEditButton, c.AlwaysShowEditButton() != defs.AlwaysShowEditButton)) {
    w.Name("AlwaysShowEditButton");
    w.Bool(c.AlwaysShowEditButton());
  }
  if (!c.AutoFitColWidth()) { w.Name("AutoFitColWidth"); w.Bool(false); }
  if (c.ButtonStyle != cbsAuto) { w.Name("ButtonStyle"); w.Enum(kButtonStyles, c.ButtonStyle); }
  // Written whenever assigned, with no comparison, so an assigned false survives saving. BiDiMode
  // and the fonts are treated the same way.
  if (a & cvCheckboxes) { w.Name("Checkboxes"); w.Bool(c.Checkboxes()); }
  if (differs(cvColor, !grid || c.Color() != grid->Color())) { w.Name("Color"); w.Color(c.Color()); }
  if (differs(cvDblClickNextVal, c.DblClickNextVal() != defs.DblClickNextVal)) { w.Name("DblClickNextVal"); w.Bool(c.DblClickNextVal()); }
  if (differs(cvAutoDropDown, c.AutoDropDown() != defs.AutoDropDown)) { w.Name("AutoDropDown"); w.Bool(c.AutoDropDown()); }
  if (a & cvBiDiMode) {
    w.Name("BiDiMode");
    w.Enum(kBiDiModes, c.BiDiMode());
  }
  if (!c.DisplayFormat().isEmpty()) { w.Name("DisplayFormat"); w.String(c.DisplayFormat()); }
  const TColumnDropDownBoxGx& box = c.DropDownBox();
  if (!box.AutoFitColWidths) { w.Name("DropDownBox.AutoFitColWidths"); w.Bool(false); }
  if (c.HasDropDownList()) {
    const TDBLookupGridGxOptions options = const_cast<TColumnGx&>(c).DropDownGridOptions();
    // A set is written even if all options are off: the bare terminator then says "none", while a
    // missing entry means the default of column lines only.
    if (options != dlgColLinesGx) {
      w.Name("DropDownBox.Options");
      w.Byte(vaSet);
      for (int i = 0; i < kLookupOptions.size(); ++i) {
        if (options & (1u << i)) w.ShortString(kLookupOptions[i].toLatin1());
      }
      w.ShortString("");
    }
  }
  if (box.UseMultiTitle) { w.Name("DropDownBox.UseMultiTitle"); w.Bool(true); }
  // Constants such as 7 here, and 100 for the MRU limit below, stand for an entry left out of the
  // file. For a round trip they must equal what a newly added column starts with.
  if (c.DropDownRows != 7) { w.Name("DropDownRows"); w.Integer(c.DropDownRows); }
  if (differs(cvDropDownShowTitles, c.DropDownShowTitles() != defs.DropDownShowTitles)) { w.Name("DropDownShowTitles"); w.Bool(c.DropDownShowTitles()); }
  if (differs(cvDropDownSizing, c.DropDownSizing() != defs.DropDownSizing)) { w.Name("DropDownSizing"); w.Bool(c.DropDownSizing()); }
  if (c.DropDownWidth != 0) { w.Name("DropDownWidth"); w.Integer(c.DropDownWidth); }
  // The column's buttons are visible and answer Alt+Down unless set otherwise.
  w.Name("EditButtons");
  // The collection is written even without buttons. On loading, its presence clears the column's
  // buttons, so an empty list is restored as empty.
  w.Byte(vaCollection);
  for (int i = 0; i < c.EditButtons().Count(); ++i) {
    const TEditButtonGx& b = *c.EditButtons().ButtonAt(i);
    w.Byte(vaList);
    if (!b.Hint().isEmpty()) { w.Name("Hint"); w.String(b.Hint()); }
    if (b.NumGlyphs() != 1) { w.Name("NumGlyphs"); w.Integer(b.NumGlyphs()); }
    if (b.ShortCut != kAltDown) { w.Name("ShortCut"); w.Integer(b.ShortCut); }
    if (b.Style() != ebsDropDownGx) { w.Name("Style"); w.Enum(kEditButtonStyles, b.Style()); }
    if (!b.Visible()) { w.Name("Visible"); w.Bool(false); }
    if (b.Width() != 0) { w.Name("Width"); w.Integer(b.Width()); }
    w.Byte(vaNull);
  }
  w.Byte(vaNull);
  if (!c.EditMask.isEmpty()) { w.Name("EditMask"); w.String(c.EditMask); }
  if (differs(cvEndEllipsis, c.EndEllipsis() != defs.EndEllipsis)) { w.Name("EndEllipsis"); w.Bool(c.EndEllipsis()); }
  if (!c.FieldName().isEmpty()) { w.Name("FieldName"); w.String(c.FieldName()); }
  if (a & cvFont) w.Font("Font", c.Font());
  WriteFooter(w, "Footer.", *c.Footer(), field);
  w.Name("Footers");
  // Also written when empty, for the same reason as the buttons. Each footer is a nested entry
  // list closed by its own vaNull, and the last vaNull closes the collection.
  w.Byte(vaCollection);
  for (int i = 0; i < c.Footers()->Count(); ++i) {
    w.Byte(vaList);
    WriteFooter(w, "", *c.Footers()->Items(i), field);
    w.Byte(vaNull);
  }
  w.Byte(vaNull);
  if (c.HideDuplicates()) { w.Name("HideDuplicates"); w.Bool(true); }
  if (differs(cvHighlightRequired, c.HighlightRequired() != defs.HighlightRequired)) { w.Name("HighlightRequired"); w.Bool(c.HighlightRequired()); }
  if (differs(cvImeMode, c.ImeMode() != (grid ? grid->ImeMode() : imDontCare))) { w.Name("ImeMode"); w.Enum(kImeModes, c.ImeMode()); }
  if (c.Increment != 1.0) {
    w.Name("Increment");
    // The tag and the ten bytes are put out directly, since Writer has no method for reals.
    w.Byte(vaExtended);
    w.out.append(ToExtended(c.Increment));
  }
  w.Strings("KeyList.Strings", c.KeyList());
  if (differs(cvLayout, c.Layout() != defs.Layout)) { w.Name("Layout"); w.Enum(kLayouts, c.Layout()); }
  if (c.MaxWidth() != 0) { w.Name("MaxWidth"); w.Integer(c.MaxWidth()); }
  if (c.MinWidth() != 0) { w.Name("MinWidth"); w.Integer(c.MinWidth()); }
  const TMRUListGx& mru = c.MRUList();
  if (mru.Active) { w.Name("MRUList.Active"); w.Bool(true); }
  if (!mru.AutoAdd) { w.Name("MRUList.AutoAdd"); w.Bool(false); }
  if (mru.CaseSensitive) { w.Name("MRUList.CaseSensitive"); w.Bool(true); }
  w.Strings("MRUList.Items.Strings", mru.Items());
  if (mru.Limit() != 100) { w.Name("MRUList.Limit"); w.Integer(mru.Limit()); }
  if (mru.Rows != 7) { w.Name("MRUList.Rows"); w.Integer(mru.Rows); }
  if (c.NotInKeyListIndex() != -1) { w.Name("NotInKeyListIndex"); w.Integer(c.NotInKeyListIndex()); }
  w.Strings("PickList.Strings", c.PickList());
  if (differs(cvReadOnly, c.ReadOnly() != c.DefaultReadOnly())) { w.Name("ReadOnly"); w.Bool(c.ReadOnly()); }
  if (c.ShowImageAndText()) { w.Name("ShowImageAndText"); w.Bool(true); }
  if (c.Tag != 0) { w.Name("Tag"); w.Integer(c.Tag); }
  const TColumnTitleGx& t = *c.Title();
  // The alignment an unassigned title is expected to show: the grid-wide title default if there is
  // one, else centred for multi-line titles and left for others.
  const TAlignment titleAlign = defs.Title.alignmentAssigned ? defs.Title.alignment
                                : (grid && grid->UseMultiTitle() ? taCenter : taLeftJustify);
  // A caption equal to the field's display name, or to the field name when no field is bound, is
  // not stored, so the title goes on following the field after loading.
  const QString defaultCaption = field ? field->DisplayName() : c.FieldName();
  if (differs(cvTitleAlignment, t.Alignment() != titleAlign)) { w.Name("Title.Alignment"); w.Enum(kAlignments, t.Alignment()); }
  if (differs(cvTitleCaption, t.Caption() != defaultCaption)) { w.Name("Title.Caption"); w.String(t.Caption()); }
  if (differs(cvTitleColor, !grid || t.Color() != (defs.Title.colorAssigned ? defs.Title.color : grid->FixedColor()))) { w.Name("Title.Color"); w.Color(t.Color()); }
  if (differs(cvTitleEndEllipsis, t.EndEllipsis() != defs.Title.EndEllipsis)) { w.Name("Title.EndEllipsis"); w.Bool(t.EndEllipsis()); }
  if (a & cvTitleFont) w.Font("Title.Font", t.Font());
  if (!t.Hint.isEmpty()) { w.Name("Title.Hint"); w.String(t.Hint); }
  if (t.ImageIndex() != -1) { w.Name("Title.ImageIndex"); w.Integer(t.ImageIndex()); }
  if (differs(cvTitleOrientation, t.Orientation() != defs.Title.Orientation)) { w.Name("Title.Orientation"); w.Enum(kOrientations, t.Orientation()); }
  if (t.SortIndex() != 0) { w.Name("Title.SortIndex"); w.Integer(t.SortIndex()); }
  if (t.SortMarker() != smNoneGx) { w.Name("Title.SortMarker"); w.Enum(kSortMarkers, t.SortMarker()); }
  if (differs(cvTitleButton, t.TitleButton() != defs.Title.TitleButton)) { w.Name("Title.TitleButton"); w.Bool(t.TitleButton()); }
  if (differs(cvTitleToolTips, t.ToolTips() != defs.Title.ToolTips)) { w.Name("Title.ToolTips"); w.Bool(t.ToolTips()); }
  if (differs(cvToolTips, c.ToolTips() != defs.ToolTips)) { w.Name("ToolTips"); w.Bool(c.ToolTips()); }
  if (!c.Visible()) { w.Name("Visible"); w.Bool(false); }
  // A width equal to the default is left out even if it was assigned.
  if (differs(cvWidth, c.Width() != c.DefaultWidth())) { w.Name("Width"); w.Integer(c.Width()); }
  if (differs(cvWordWrap, c.WordWrap())) { w.Name("WordWrap"); w.Bool(c.WordWrap()); }
}

// ---- Reading ----

struct Value;
using Entries = std::vector<std::pair<QString, Value>>;

// One parsed value of whatever type; the tag tells which member was filled, and the As functions
// check it before they hand anything out. The type is recursive: a collection holds entry lists
// whose values are Values again, hence the forward declaration above.
struct Value {
  quint8 tag = vaNull;
  qint64 integer = 0;
  double real = 0;
  QString text;            // strings and identifiers
  QStringList names;       // sets and string lists
  std::vector<Entries> items;  // collections
};

// Parses by moving pos_ forward through the bytes. It keeps a reference to the array, not a copy,
// so the array must outlive the reader and stay unchanged while it is in use.
class Reader {
 public:
  explicit Reader(const QByteArray& data) : data_(data) {}

  bool AtEnd() const { return pos_ >= data_.size(); }
  // Each read that moves forward goes through here, so this one test covers truncated data. It
  // compares n with the bytes that remain instead of adding it to pos_, and the position stays put
  // when it throws.
  const uchar* Take(qint64 n) {
    if (n < 0 || n > data_.size() - pos_) throw EReadError("Stream read error");
    const uchar* p = reinterpret_cast<const uchar*>(data_.constData()) + pos_;
    pos_ += n;
    return p;
  }
  quint8 Byte() { return *Take(1); }
  // Fills the high bits from the sign bit for widths below 8: the single byte FF reads as -1.
  // Lengths and raw bit patterns are read with isSigned false, since a length of 0x80000000 would
  // otherwise turn negative.
  qint64 Le(int bytes, bool isSigned = true) {
    const uchar* p = Take(bytes);
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    if (isSigned && bytes < 8 && (v >> (8 * bytes - 1)) & 1) v |= ~quint64(0) << (8 * bytes);
    return static_cast<qint64>(v);
  }
  QByteArray ShortString() {
    const int n = Byte();
    return QByteArray(reinterpret_cast<const char*>(Take(n)), n);
  }
  quint8 PeekByte() {
    if (AtEnd()) throw EReadError("Stream read error");
    return static_cast<quint8>(data_[pos_]);
  }

  // Reads a tag and the value behind it, leaving the position on the first byte after the value.
  // The reader cannot skip a value whose tag it does not know, because nothing gives its length,
  // so such a tag ends the load.
  Value ReadValue() {
    Value v;
    v.tag = Byte();
    switch (v.tag) {
      case vaNull: case vaNil: case vaFalse: case vaTrue: break;
      case vaInt8: v.integer = Le(1); break;
      case vaInt16: v.integer = Le(2); break;
      case vaInt32: v.integer = Le(4); break;
      case vaInt64: v.integer = Le(8); break;
      case vaExtended: v.real = FromExtended(Take(10)); break;
      case vaSingle: {
        // The four bytes are the bit pattern of a float, so they are copied into one rather than
        // converted as a number.
        const quint32 bits = static_cast<quint32>(Le(4, false));
        float f;
        std::memcpy(&f, &bits, 4);
        v.real = f;
        break;
      }
      case vaDate: {
        // Eight bytes holding the bit pattern of a double, copied for the same reason.
        const quint64 bits = static_cast<quint64>(Le(8));
        std::memcpy(&v.real, &bits, 8);
        break;
      }
      // A fixed-point number with four decimals: a stored 12345 reads as 1.2345.
      case vaCurrency: v.real = Le(8) / 10000.0; break;
      case vaString: {
        const QByteArray b = ShortString();
        // These strings carry no encoding of their own and are taken as GBK. Writer uses this tag
        // for ASCII only, so the choice matters just for files that hold other bytes here.
        v.text = platform::text::FromGbk(b);
        break;
      }
      case vaLString: {
        const qint64 n = Le(4, false);
        v.text = platform::text::FromGbk(reinterpret_cast<const char*>(Take(n)), n);
        break;
      }
      case vaUTF8String: {
        const qint64 n = Le(4, false);
        v.text = QString::fromUtf8(reinterpret_cast<const char*>(Take(n)), n);
        break;
      }
      case vaWString: {
        const qint64 n = Le(4, false);
        // The count is in UTF-16 units, so it is compared with half of the bytes left.
        if (n > (data_.size() - pos_) / 2) throw EReadError("Stream read error");
        const uchar* p = Take(n * 2);
        v.text.resize(n);
        for (qint64 i = 0; i < n; ++i) v.text[i] = QChar(ushort(p[2 * i] | (p[2 * i + 1] << 8)));
        break;
      }
      case vaIdent: v.text = QString::fromLatin1(ShortString()); break;
      // The bytes are stepped over and only the tag is kept. That suffices for properties that are
      // dropped; the As functions refuse such a value.
      case vaBinary: Take(Le(4, false)); break;
      case vaSet:
        // The empty name written at the end of a set stops the loop and is itself consumed.
        for (QByteArray n = ShortString(); !n.isEmpty(); n = ShortString()) v.names << QString::fromLatin1(n);
        break;
      case vaList:
        // The end marker is only peeked at, because any other byte is the tag that ReadValue has
        // to read itself. The Byte call after the loop consumes the marker.
        while (PeekByte() != vaNull) {
          Value item = ReadValue();
          // Lists are accepted for strings only, as AsStrings hands them on as a QStringList.
          if (!IsString(item)) throw EReadError("Invalid property value");
          v.names << item.text;
        }
        Byte();
        break;
      case vaCollection:
        while (PeekByte() != vaNull) {
          if (PeekByte() >= vaInt8 && PeekByte() <= vaInt32) ReadValue();  // an item's order value
          if (Byte() != vaList) throw EReadError("Invalid stream format");
          v.items.push_back(ReadEntries());
        }
        Byte();
        break;
      default: throw EReadError("Invalid stream format");
    }
    return v;
  }

  // Reads path and value pairs up to a zero byte, which takes the place of the next path's length.
  // Duplicate paths are all kept, in file order, so on applying them the later one overrides the
  // earlier for simple properties.
  Entries ReadEntries() {
    Entries entries;
    while (PeekByte() != 0) {
      QString path = QString::fromLatin1(ShortString());
      entries.emplace_back(path, ReadValue());
    }
    Byte();
    return entries;
  }

  static bool IsString(const Value& v) {
    return v.tag == vaString || v.tag == vaLString || v.tag == vaWString || v.tag == vaUTF8String;
  }

 private:
  const QByteArray& data_;
  qint64 pos_ = 0;
};

// Marked noreturn so that the functions below may end in this call without returning a value.
// LoadColumnsFromBytes adds the property's path to the message.
[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

// Integers are not checked against the range of the target; callers cast them to int.
qint64 AsInt(const Value& v) {
  if (v.tag == vaInt8 || v.tag == vaInt16 || v.tag == vaInt32 || v.tag == vaInt64) return v.integer;
  InvalidValue();
}
bool AsBool(const Value& v) {
  if (v.tag == vaTrue) return true;
  if (v.tag == vaFalse) return false;
  InvalidValue();
}
QString AsString(const Value& v) {
  if (!Reader::IsString(v)) InvalidValue();
  return v.text;
}
// Accepts identifiers only, compared with regard to case, and returns the position in the list,
// which callers cast to the enum. A number is refused even if it would be a valid enumerator.
int AsEnum(const Value& v, const QStringList& names) {
  if (v.tag != vaIdent) InvalidValue();
  const int i = names.indexOf(v.text);
  if (i < 0) InvalidValue();
  return i;
}
// A whole number in any integer width also counts as a real, so an Increment stored as the integer
// 2 gives 2.0.
double AsReal(const Value& v) {
  if (v.tag == vaExtended || v.tag == vaSingle || v.tag == vaDate || v.tag == vaCurrency) return v.real;
  return static_cast<double>(AsInt(v));
}
// Accepts a name from the table or a plain integer. An unknown name is an error, whereas a number
// is passed on without being looked up.
qint64 AsNamed(const Value& v, const NamedValue* table, std::size_t count) {
  if (v.tag == vaIdent) {
    for (std::size_t i = 0; i < count; ++i) {
      if (v.text == QLatin1String(table[i].name)) return table[i].value;
    }
    InvalidValue();
  }
  return AsInt(v);
}
QColor AsColor(const Value& v) { return FromStoredColor(AsNamed(v, kColors, std::size(kColors))); }
QStringList AsStrings(const Value& v) {
  if (v.tag != vaList) InvalidValue();
  return v.names;
}

// Thrown for an unknown property and carries just the last part of the path. It is not an
// EReadError, so LoadColumnsFromBytes can catch it separately and build the message with the full
// path.
struct PropertyMissing {
  QString name;
};

// Applies one font entry; returns false for a name fonts do not publish.
bool ApplyFont(CellFont& f, const QString& name, const Value& v) {
  if (name == "Charset") {
    // The call is made for its check alone: a bad charset raises an error, a good one changes
    // nothing.
    AsNamed(v, kCharsets, std::size(kCharsets));
  } else if (name == "Color") {
    f.color = AsColor(v);
  } else if (name == "Height") {
    // Positive and negative heights are treated alike, so 12 and -12 both give 9 points. 0 keeps
    // the size the font already has.
    const qint64 h = AsInt(v);
    if (h != 0) f.font.setPointSizeF(std::abs(h) * 72.0 / 96.0);
  } else if (name == "Size") {
    const qint64 s = AsInt(v);
    if (s > 0) f.font.setPointSizeF(static_cast<double>(s));
  } else if (name == "Name") {
    f.font.setFamily(AsString(v));
  } else if (name == "Style") {
    if (v.tag != vaSet) InvalidValue();
    for (const QString& s : v.names) {
      // All names are checked before the first style is set, so an unknown style leaves the font's
      // styles unchanged.
      if (!kFontStyles.contains(s)) InvalidValue();
    }
    // The set is complete in itself: a style it does not name is switched off, not left as it was.
    f.font.setBold(v.names.contains("fsBold"));
    f.font.setItalic(v.names.contains("fsItalic"));
    f.font.setUnderline(v.names.contains("fsUnderline"));
    f.font.setStrikeOut(v.names.contains("fsStrikeOut"));
  } else if (name == "Pitch") {
    if (v.tag != vaIdent) InvalidValue();
  } else {
    return false;
  }
  return true;
}

// Properties the column publishes that this grid does not keep: read and dropped.
bool IgnoredColumnProperty(const QString& path) {
  // These must match the whole path, while the entries of the second list match as prefixes and so
  // cover everything below them, such as "STFilter." followed by any name.
  static const QStringList plain = { "ImeName", "LookupDisplayFields", "PopupMenu",
                                    "ImageList"};
  static const QStringList nested = {"DropDownBox.Columns", "DropDownBox.ColumnDefValues", "DropDownBox.ListSource",
                                     "DropDownBox.SpecRow.", "DropDownSpecRow.", "STFilter."};
  if (plain.contains(path)) return true;
  for (const QString& n : nested) {
    if (path.startsWith(n)) return true;
  }
  return false;
}

// Fonts are collected per column and set once, so a partial font entry list keeps the rest.
struct ColumnFonts {
  // Empty until the first entry for that font is met; it is then filled from the column's current
  // font and changed entry by entry.
  std::optional<CellFont> font, titleFont, footerFont;
};

// Applies one footer entry (path relative to the footer); a font is collected in `font`.
void ApplyFooterProperty(TColumnFooterGx& f, std::optional<CellFont>& font, const QStringList& parts,
                         const Value& v) {
  const QString& name = parts.front();
  if (parts.size() == 2 && name == "Font") {
    // The first font entry starts from the footer's present font, so a file that gives only the
    // size keeps the family and style. The caller sets the collected font once all entries are
    // through.
    if (!font) font = f.Font();
    if (!ApplyFont(*font, parts[1], v)) throw PropertyMissing{parts[1]};
    return;
  }
  if (parts.size() != 1) throw EReadError("Invalid property path");
  if (name == "Alignment") f.SetAlignment(static_cast<TAlignment>(AsEnum(v, kAlignments)));
  else if (name == "Color") f.SetColor(AsColor(v));
  else if (name == "DisplayFormat") f.SetDisplayFormat(AsString(v));
  else if (name == "EndEllipsis") f.SetEndEllipsis(AsBool(v));
  else if (name == "FieldName") f.SetFieldName(AsString(v));
  else if (name == "ToolTips") f.SetToolTips(AsBool(v));
  else if (name == "Value") f.SetValue(AsString(v));
  else if (name == "ValueType") f.SetValueType(static_cast<TFooterValueType>(AsEnum(v, kFooterValueTypes)));
  else if (name == "WordWrap") f.SetWordWrap(AsBool(v));
  else if (name == "Font") throw EReadError("Invalid property value");
  else throw PropertyMissing{name};
}

// Sets one property from its dotted path. Single names are handled first, then ignored paths, then
// the nested groups by their first part. The setters may run in any order the file gives, except
// that fonts are only gathered here and set by LoadColumnsFromBytes at the end of the column.
void ApplyColumnProperty(TColumnGx& c, ColumnFonts& fonts, const QString& path, const Value& v) {
  const QStringList parts = path.split('.');
  const QString& head = parts.front();
  // Names the last part of the path: for "Title.Foo" the error says that Foo does not exist.
  auto missing = [&]() -> PropertyMissing { return {parts.back()}; };
  if (parts.size() == 1) {
    if (head == "Alignment") c.SetAlignment(static_cast<TAlignment>(AsEnum(v, kAlignments)));
    else if (head == "AlwaysShowEditButton") c.SetAlwaysShowEditButton(AsBool(v));
    else if (head == "AutoFitColWidth") c.SetAutoFitColWidth(AsBool(v));
    else if (head == "ButtonStyle") c.ButtonStyle = static_cast<TColumnButtonStyleGx>(AsEnum(v, kButtonStyles));
    else if (head == "Checkboxes") c.SetCheckboxes(AsBool(v));
    else if (head == "Color") c.SetColor(AsColor(v));
    else if (head == "DblClickNextVal") c.SetDblClickNextVal(AsBool(v));
    else if (head == "AutoDropDown") c.SetAutoDropDown(AsBool(v));
    else if (head == "BiDiMode") c.SetBiDiMode(static_cast<TColumnGx::TBiDiMode>(AsEnum(v, kBiDiModes)));
    else if (head == "DisplayFormat") c.SetDisplayFormat(AsString(v));
    else if (head == "DropDownRows") c.DropDownRows = static_cast<int>(AsInt(v));
    else if (head == "DropDownShowTitles") c.SetDropDownShowTitles(AsBool(v));
    else if (head == "DropDownSizing") c.SetDropDownSizing(AsBool(v));
    else if (head == "ImeMode") c.SetImeMode(static_cast<TImeMode>(AsEnum(v, kImeModes)));
    else if (head == "DropDownWidth") c.DropDownWidth = static_cast<int>(AsInt(v));
    else if (head == "EditMask") c.EditMask = AsString(v);
    else if (head == "EndEllipsis") c.SetEndEllipsis(AsBool(v));
    else if (head == "FieldName") c.SetFieldName(AsString(v));
    else if (head == "HideDuplicates") c.SetHideDuplicates(AsBool(v));
    else if (head == "HighlightRequired") c.SetHighlightRequired(AsBool(v));
    else if (head == "Increment") c.Increment = AsReal(v);
    else if (head == "Layout") c.SetLayout(static_cast<TTextLayout>(AsEnum(v, kLayouts)));
    else if (head == "MaxWidth") c.SetMaxWidth(static_cast<int>(AsInt(v)));
    else if (head == "MinWidth") c.SetMinWidth(static_cast<int>(AsInt(v)));
    else if (head == "NotInKeyListIndex") c.SetNotInKeyListIndex(static_cast<int>(AsInt(v)));
    else if (head == "ReadOnly") c.SetReadOnly(AsBool(v));
    else if (head == "ShowImageAndText") c.SetShowImageAndText(AsBool(v));
    else if (head == "Tag") c.Tag = static_cast<int>(AsInt(v));
    else if (head == "ToolTips") c.SetToolTips(AsBool(v));
    else if (head == "Visible") c.SetVisible(AsBool(v));
    else if (head == "Width") c.SetWidth(static_cast<int>(AsInt(v)));
    else if (head == "WordWrap") c.SetWordWrap(AsBool(v));
    else if (head == "Footers") {
      if (v.tag != vaCollection) InvalidValue();
      // A Footers entry replaces the whole list instead of adding to it. Without such an entry the
      // list stays as it is.
      c.Footers()->Clear();
      for (const Entries& item : v.items) {
        TColumnFooterGx* f = c.Footers()->Add();
        // Each footer gathers its own font, separate from the one in ColumnFonts, which belongs to
        // the single footer.
        std::optional<CellFont> font;
        for (const auto& [p, value] : item) ApplyFooterProperty(*f, font, p.split('.'), value);
        if (font) f->SetFont(*font);
      }
    }
    else if (head == "EditButtons") {
      if (v.tag != vaCollection) InvalidValue();
      // As with Footers, the stored list replaces the buttons present.
      c.EditButtons().Clear();
      for (const Entries& item : v.items) {
        TEditButtonGx* b = c.EditButtons().Add();
        for (const auto& [name, value] : item) {
          if (name == "Hint") b->SetHint(AsString(value));
          else if (name == "NumGlyphs") b->SetNumGlyphs(static_cast<int>(AsInt(value)));
          else if (name == "ShortCut") b->ShortCut = static_cast<int>(AsInt(value));
          else if (name == "Style") b->SetStyle(static_cast<TEditButtonStyleGx>(AsEnum(value, kEditButtonStyles)));
          else if (name == "Visible") b->SetVisible(AsBool(value));
          else if (name == "Width") b->SetWidth(static_cast<int>(AsInt(value)));
          // Pictures and menus belong to the form, not to a layout.
          else if (name != "DropdownMenu" && !name.startsWith("Glyph")) throw PropertyMissing{name};
        }
      }
    }
    else if (head == "Font" || head == "Title" || head == "Footer") throw EReadError("Invalid property value");
    else if (!IgnoredColumnProperty(path)) throw missing();
    return;
  }
  // Has to come before the groups below: "DropDownBox.Columns" would otherwise reach the
  // DropDownBox branch and be reported as missing.
  if (IgnoredColumnProperty(path)) return;
  if (head == "DropDownBox" && parts.size() == 2) {
    TColumnDropDownBoxGx& box = c.DropDownBox();
    if (parts[1] == "AutoFitColWidths") box.AutoFitColWidths = AsBool(v);
    else if (parts[1] == "UseMultiTitle") box.UseMultiTitle = AsBool(v);
    else if (parts[1] == "Options") {
      if (v.tag != vaSet) InvalidValue();
      // Starts from no options, so the stored set replaces the former mask. dlgColumnResizeGx and
      // dlgRowLinesGx, at positions 0 and 2, give 1 | 4 = 5.
      TDBLookupGridGxOptions options = 0;
      for (const QString& n : v.names) {
        const int i = kLookupOptions.indexOf(n);
        if (i < 0) InvalidValue();
        options |= 1u << i;
      }
      box.SetOptions(options);
    } else {
      throw missing();
    }
    return;
  }
  if (head == "MRUList") {
    TMRUListGx& mru = c.MRUList();
    // Rejoined because one of the names has a dot itself: "MRUList.Items.Strings" leaves
    // "Items.Strings".
    const QString rest = parts.mid(1).join('.');
    if (rest == "Active") mru.Active = AsBool(v);
    else if (rest == "AutoAdd") mru.AutoAdd = AsBool(v);
    else if (rest == "CaseSensitive") mru.CaseSensitive = AsBool(v);
    else if (rest == "Items.Strings") mru.SetItems(AsStrings(v));
    else if (rest == "Limit") mru.SetLimit(static_cast<int>(AsInt(v)));
    else if (rest == "Rows") mru.Rows = static_cast<int>(AsInt(v));
    else throw missing();
    return;
  }
  if (parts.size() == 2 && (head == "KeyList" || head == "PickList")) {
    if (parts[1] != "Strings") throw missing();
    if (head == "KeyList") c.SetKeyList(AsStrings(v));
    else c.SetPickList(AsStrings(v));
    return;
  }
  if (parts.size() == 2 && head == "Font") {
    if (!fonts.font) fonts.font = c.Font();
    if (!ApplyFont(*fonts.font, parts[1], v)) throw missing();
    return;
  }
  if (head == "Footer") {
    // The prefix is cut off, so "Footer.Font.Name" arrives as Font and Name, the same form an item
    // of Footers has.
    ApplyFooterProperty(*c.Footer(), fonts.footerFont, parts.mid(1), v);
    return;
  }
  if (head == "Title") {
    TColumnTitleGx& t = *c.Title();
    if (parts.size() == 3 && parts[1] == "Font") {
      // The title font is gathered apart from the column's own, since both may be spread over
      // entries in any order.
      if (!fonts.titleFont) fonts.titleFont = t.Font();
      if (!ApplyFont(*fonts.titleFont, parts[2], v)) throw missing();
      return;
    }
    if (parts.size() != 2) throw EReadError("Invalid property path");
    const QString& name = parts[1];
    if (name == "Alignment") t.SetAlignment(static_cast<TAlignment>(AsEnum(v, kAlignments)));
    else if (name == "Caption") t.SetCaption(AsString(v));
    else if (name == "Color") t.SetColor(AsColor(v));
    else if (name == "EndEllipsis") t.SetEndEllipsis(AsBool(v));
    else if (name == "Hint") t.Hint = AsString(v);
    else if (name == "ImageIndex") t.SetImageIndex(static_cast<int>(AsInt(v)));
    else if (name == "Orientation") t.SetOrientation(static_cast<TTextOrientationGx>(AsEnum(v, kOrientations)));
    else if (name == "SortIndex") t.SetSortIndex(static_cast<int>(AsInt(v)));
    else if (name == "SortMarker") t.SetSortMarker(static_cast<TSortMarkerGx>(AsEnum(v, kSortMarkers)));
    else if (name == "TitleButton") t.SetTitleButton(AsBool(v));
    else if (name == "ToolTips") t.SetToolTips(AsBool(v));
    else throw missing();
    return;
  }
  if (head == "Font" || head == "KeyList" || head == "PickList") throw EReadError("Invalid property path");
  throw EReadError("Invalid property path");
}

QString ErrorReading(const QString& owner, const QString& path, const QString& inner) {
  // All four values go in with one call, so a percent sign in a path is not taken for a
  // placeholder. A typical result is "Error reading TDBGridColumnGx.Width: Invalid property
  // value".
  return QString("Error reading %1%2%3: %4").arg(owner, ".", path, inner);
}

}  // namespace

// The stream is a signature, a root object with class name and empty name, and one property,
// Columns, holding an item per column. LoadColumnsFromBytes expects this same frame, including the
// two closing zero bytes.
QByteArray SaveColumnsToBytes(const TDBGridColumnsGx& columns) {
  Writer w;
  w.out.append("TPF0", 4);
  w.ShortString("TColumnsWrapper");
  w.ShortString("");
  w.Name("Columns");
  w.Byte(vaCollection);
  for (const auto& c : columns.Items()) {
    w.Byte(vaList);
    WriteColumn(w, *c);
    w.Byte(vaNull);
  }
  w.Byte(vaNull);  // end of the collection
  w.Byte(0);       // end of the root's properties
  w.Byte(0);       // end of the root's children
  return w.out;
}

// Works in three stages: parse the bytes, apply the entries to a scratch collection, assign that
// to the real columns. Errors in the first two stages are thrown as EReadError before the grid is
// touched.
void LoadColumnsFromBytes(TDBGridColumnsGx& columns, const QByteArray& bytes) {
  if (!bytes.startsWith("TPF0")) throw EReadError("Invalid stream format");
  Reader r(bytes);
  r.Take(4);
  r.ShortString();  // the root's class name: any
  r.ShortString();  // the root's name
  // Read everything first: a damaged file must leave the grid's columns untouched.
  Entries root;
  // Declared outside the try block so the handler can name the property being read when the data
  // broke off. If it failed before any path was read, the message names Columns.
  QString currentPath;
  try {
    while (r.PeekByte() != 0) {
      currentPath = QString::fromLatin1(r.ShortString());
      root.emplace_back(currentPath, r.ReadValue());
    }
    r.Byte();
    if (r.Byte() != 0) throw EReadError("Invalid stream format");  // a wrapper has no children
  } catch (const EReadError& e) {
    throw EReadError(ErrorReading("TColumnsWrapper", currentPath.isEmpty() ? "Columns" : currentPath, e.what())
                         .toStdString());
  }

  TDBGridColumnsGx read(columns.Grid());
  read.BeginUpdate();  // the scratch collection never notifies the grid
  bool hasColumns = false;
  for (const auto& [path, value] : root) {
    if (path == "Tag") {
      // Called only to check that the value is an integer; the number itself is dropped.
      AsInt(value);
      continue;
    }
    if (path != "Columns") {
      throw EReadError(ErrorReading("TColumnsWrapper", path, QString("Property %1 does not exist").arg(path))
                           .toStdString());
    }
    if (value.tag != vaCollection) {
      throw EReadError(ErrorReading("TColumnsWrapper", path, "Invalid property value").toStdString());
    }
    hasColumns = true;
    // Should the stream hold more than one Columns entry, the last one wins.
    read.Clear();
    for (const Entries& item : value.items) {
      TColumnGx* c = read.Add();
      // Fresh for each column, so a font gathered for one cannot reach the next.
      ColumnFonts fonts;
      for (const auto& [p, v] : item) {
        // Both handlers end in an EReadError that gives the full path within the column, whichever
        // Apply function threw.
        try {
          ApplyColumnProperty(*c, fonts, p, v);
        } catch (const PropertyMissing& m) {
          throw EReadError(
              ErrorReading("TDBGridColumnGx", p, QString("Property %1 does not exist").arg(m.name)).toStdString());
        } catch (const EReadError& e) {
          throw EReadError(ErrorReading("TDBGridColumnGx", p, e.what()).toStdString());
        }
      }
      // Set only if the file had entries for that font; otherwise the column's font stays
      // unassigned by this load.
      if (fonts.font) c->SetFont(*fonts.font);
      if (fonts.titleFont) c->Title()->SetFont(*fonts.titleFont);
      if (fonts.footerFont) c->Footer()->SetFont(*fonts.footerFont);
    }
  }
  // A stream without Columns is valid and leaves the grid as it was, while one with an empty
  // Columns collection assigns an empty set.
  if (!hasColumns) return;
  TCustomDBGridGx* grid = columns.Grid();
  if (grid) grid->BeginLayout();
  try {
    columns.Assign(read);
  } catch (...) {
    // BeginLayout must be matched by EndLayout even if the assignment throws.
    if (grid) grid->EndLayout();
    throw;
  }
  if (grid) {
    grid->EndLayout();
    // Done after the layout bracket is closed, once the new columns are in place.
    grid->RebuildSortedColumns();
  }
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed save leaves
// an existing file as it was.
void SaveColumnsToFile(const TDBGridColumnsGx& columns, const QString& fileName) {
  QSaveFile file(fileName);
  const QByteArray bytes = SaveColumnsToBytes(columns);
  // The steps run left to right and stop at the first failure. Without a commit the temporary file
  // is discarded when the object goes out of scope.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error(QString("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
  }
}

// A file that cannot be opened raises std::runtime_error with the system's reason, while bad
// content raises the EReadError of LoadColumnsFromBytes.
void LoadColumnsFromFile(TDBGridColumnsGx& columns, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
  }
  LoadColumnsFromBytes(columns, file.readAll());
}

}  // namespace grid
