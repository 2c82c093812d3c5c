/*
 * Sets up text objects, describes their properties to inspector and scripts, and reads and writes
 * their binary record. Defaults come from the constructor, and a property table built once serves
 * every object through accessors that take the object as a parameter. Loading and saving run the
 * base view's part first and then the text fields in one fixed order. The record names no field,
 * so a change to one side must be matched in the other.
 */
#include "report/MemoView.h"

#include <algorithm>

#include "report/LangStrings.h"
#include "report/Stream.h"

namespace report {

void TrpMemoView::CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                             QVariant& result) {
  TrpStretcheable::CallMethod(name, p1, p2, p3, result);
  // The base answers first; the memo's own lines are tried only while the result is still invalid.
  if (!result.isValid()) StringListMethod(Memo, name, result, p1, p2, p3, QStringLiteral("LINES"));
}

namespace {

// The language's charset for new text objects. Every page read back makes its objects anew: the
// language table's answer is looked up once; a localisation hook is asked each time.
int NewMemoCharset() {
  if (GetLocaleObject().OnLocalize) return LoadLangString(55337).toInt();
  static const int fromTable = LoadLangString(55337).toInt();
  return fromTable;
}

}  // namespace

TrpMemoView::TrpMemoView() {
  ObjectType = 0;
  NamePrefix = QStringLiteral("Memo");
  // Assigned, not or-ed: bits set by a base constructor do not survive.
  Flags = mfStretched | mfWordWrap;
  Font.charset = NewMemoCharset();
}

const PropDecls& TrpMemoView::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ViewDeclarations();
    PropBuilder<TrpMemoView> b{out};
    for (const char* name : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"}) {
      // Captured by value below, because the accessors outlive this loop pass.
      QString upper = QString::fromLatin1(name).toUpper();
      b.Add(name, 0, [upper](const TrpMemoView& m) { return GetFontProperty(m.Font, upper); },
            [upper](TrpMemoView& m, const QVariant& v) { SetFontProperty(m.Font, upper, v); });
    }
    b.Add("Font", rppkEditor, nullptr, nullptr).editor = EditorKind::Font;
    b.Add("Alignment", 0, [](const TrpMemoView& m) { return QVariant(m.Alignment); },
          [](TrpMemoView& m, const QVariant& v) { m.Alignment = v.toInt(); });
    b.Add("DisplayFormat", rppkEditor, nullptr, nullptr).editor = EditorKind::DisplayFormat;
    b.Add("Highlight", rppkEditor, nullptr, nullptr).editor = EditorKind::Highlight;
    b.Add("LineSpacing", rppkInteger, [](const TrpMemoView& m) { return QVariant(m.LineSpacing); },
          [](TrpMemoView& m, const QVariant& v) { m.LineSpacing = v.toInt(); });
    b.Add("CharSpacing", rppkInteger, [](const TrpMemoView& m) { return QVariant(m.CharSpacing); },
          [](TrpMemoView& m, const QVariant& v) { m.CharSpacing = v.toInt(); });
    // GapX and GapY are answered by the base; here they are only listed.
    b.Add("GapX", rppkInteger, nullptr, nullptr);
    b.Add("GapY", rppkInteger, nullptr, nullptr);
    b.Add("Stretched", rppkBoolean, nullptr, nullptr);
    b.FlagBit("WordWrap", rppkBoolean, &TrpMemoView::Flags, mfWordWrap);
    b.FlagBit("WordBreak", rppkBoolean, &TrpMemoView::Flags, mfWordBreak);
    b.FlagBit("AutoWidth", rppkBoolean, &TrpMemoView::Flags, mfAutoWidth);
    b.FlagBit("TextOnly", rppkBoolean, &TrpMemoView::Flags, mfTextOnly);
    b.FlagBit("Suppress", rppkBoolean, &TrpMemoView::Flags, mfSuppress);
    b.FlagBit("HideZeros", rppkBoolean, &TrpMemoView::Flags, mfHideZeros);
    // Counts the source lines in Memo, not the wrapped ones, and has no setter.
    b.Add("Lines.Count", 0, [](const TrpMemoView& m) { return QVariant(static_cast<int>(m.Memo.size())); }, nullptr);
    b.FlagBit("Underlines", rppkBoolean, &TrpMemoView::Flags, mfUnderlines);
    b.FlagBit("RTLReading", rppkBoolean, &TrpMemoView::Flags, mfRTLReading);
    return out;
  }();
  return decls;
}

void TrpMemoView::LoadFromStream(QIODevice& s) {
  TrpView::LoadFromStream(s);
  RecordReader r(s);
  Font.name = ReadVersionedString(s);
  // Points; no type is drawn larger than this, and a damaged record's billions overflow the layout.
  constexpr int kLargestFont = 2000;
  // A stored 3000000 becomes 2000, about 2667 pixels at 96 dpi; negative sizes pass, and QtFont
  // raises their pixel height to 1.
  Font.size = std::clamp(r.Int(), -kLargestFont, kLargestFont);
  Font.style = r.Word();
  Font.color = static_cast<quint32>(r.Int());
  Alignment = r.Int();
  int charset = r.Word() & 0xFF;
  // The word is read at every version to keep the position, even where its value is then replaced.
  Font.charset = StreamVersion < 23 ? LoadLangString(55337).toInt() : charset;
  // PrintToStream has already put a highlight that holds into the font and fill. InPreparedPage
  // must match its value at writing, or all later fields shift.
  if (!InPreparedPage) {
    HighlightStyle = r.Word();
    HighlightFontColor = static_cast<quint32>(r.Int());
    HighlightFillColor = static_cast<quint32>(r.Int());
    HighlightCondition = ReadVersionedString(s);
  }
  // Older records end before the spacings, which then keep their present values. SaveToStream
  // writes both unconditionally, so its records need a version above 23 here.
  if (StreamVersion > 23) {
    LineSpacing = r.Extent();
    CharSpacing = r.Extent();
  }
  if (StreamVersion == 21) Flags |= mfWordWrap;
}

void TrpMemoView::SaveToStream(QIODevice& s) {
  TrpView::SaveToStream(s);
  RecordWriter w(s);
  w.String(Font.name);
  w.Int(Font.size);
  w.Word(static_cast<quint16>(Font.style));
  // The cast keeps all 32 bits: 0x80000000 goes out as -2147483648 and loads back unchanged.
  w.Int(static_cast<qint32>(Font.color));
  w.Int(Alignment);
  w.Word(static_cast<quint16>(Font.charset & 0xFF));
  if (!InPreparedPage) {
    w.Word(static_cast<quint16>(HighlightStyle));
    w.Int(static_cast<qint32>(HighlightFontColor));
    w.Int(static_cast<qint32>(HighlightFillColor));
    w.String(HighlightCondition);
  }
  w.Int(LineSpacing);
  w.Int(CharSpacing);
  w.Flush();
}

}  // namespace report
