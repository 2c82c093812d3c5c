/*
 * Turns a report into an XML template: one report element whose attributes hold the scripts,
 * variables and options, then an element per page with its objects inside. XMLTemplateText builds
 * the whole text as a string, WriteXMLTemplate makes it fit GBK and writes it to a device, and
 * SaveXMLTemplateFile does so to a file. Pages are called "Page1", "Page2" and so on by position,
 * and scripts, page elements and subreports must agree on those names. Likewise the event
 * attributes repeat the procedure names that WriteReportScript generates.
 */
#include "report/XmlTemplate.h"

#include <QBuffer>
#include <QSaveFile>
#include <QScopeGuard>
#include <cmath>

#include "platform/text/DateFormat.h"
#include "platform/text/Gbk.h"
#include "report/BandView.h"
#include "report/EngineState.h"
#include "report/MemoView.h"
#include "report/PictureView.h"
#include "report/Report.h"
#include "report/RpPage.h"

namespace report {
namespace {
// The division turns pixels at 96 to the inch into millimetres, and the factor then enlarges them:
// 794 pixels give 210.08, then 220.
int PaperUnits(int pixels) { return Round(pixels / 3.77953 * 1.0477419354838709677); }

// An open start tag: the constructor appends "<" and the name, and attributes follow in call
// order. It never closes the tag, so the caller must append ">" or "/>". Attr writes its value as
// it stands; free text has to go through Text, which escapes it.
class Element {
 public:
  explicit Element(QString& out, const QString& name) : out_(out) { out_ += "<" + name; }
  void Attr(const QString& name, const QString& value) { out_ += " " + name + "=\"" + value + "\""; }
  void Attr(const QString& name, qint64 value) { Attr(name, QString::number(value)); }
  void Text(const QString& name, const QString& value) { Attr(name, XMLEscape(value)); }

 private:
  QString& out_;
};

// Wraps an object's script lines in a procedure called after the object; an empty script writes
// nothing, and the callers then leave out the event attribute too.
void WriteScriptProcedure(QStringList& out, const QString& name, const QStringList& s) {
  int n = static_cast<int>(s.size());
  if (n < 1) return;
  out << "procedure " + name + "OnBeforePrint(Sender: TrpComponent);" << "begin"
      << "  with " + name + ", Engine do" << "  begin";
  // The header has already opened two blocks. A script with its own "begin" loses that line, and
  // its last line closes the outer block: "begin", "x;", "end" becomes "x;", "  end", "end;". Any
  // other first line, "Begin" included, keeps the script whole inside both blocks.
  if (s.first() != QLatin1String("begin")) {
    out << s.first();
    for (int i = 1; i < n - 1; ++i) out << s[i];
    if (n > 1) out << s.last();
    out << "  end" << "end;";
  } else {
    for (int i = 1; i < n - 1; ++i) out << s[i];
    out << "  end" << (n > 1 ? s.last() : QString()) + ";";
  }
  out << QString();
}

// Collects the procedures of each page and its objects in page order, ending with an empty main
// block. The line breaks survive in the attribute because Text writes them as character
// references.
QString WriteReportScript(TrpReport& report) {
  QStringList out;
  for (int i = 0; i < report.Pages().Count(); ++i) {
    TrpPage* page = report.Pages().PageAt(i);
    WriteScriptProcedure(out, "Page" + QString::number(i + 1), page->Script);
    for (int j = 0; j < page->Count(); ++j) WriteScriptProcedure(out, page->At(j)->Name, page->At(j)->Script);
  }
  out << "begin" << QString() << "end.";
  return out.join("\r\n");
}

// The variables in the component-stream value encoding.
QString WriteVariablesPropdata(TrpReport& report) {
  QByteArray b;
  // A name is one length byte and its bytes, so it must stay short.
  auto name = [&](const QByteArray& n) {
    b.append(char(n.size()));
    b.append(n);
  };
  auto text = [&](const QString& t) {
    QByteArray v = platform::text::ToGbk(t);
    // The length counts GBK bytes, not characters, and one byte holds at most 255. A text of 130
    // Chinese characters has 260 bytes and takes the long form, its length stored low byte first
    // as 04 01 00 00.
    if (v.size() <= 255) {
      b.append(char(6));
      b.append(char(v.size()));
    } else {
      b.append(char(12));
      quint32 n = v.size();
      for (int i = 0; i < 4; ++i) b.append(char((n >> (8 * i)) & 0xFF));
    }
    b.append(v);
  };
  name("Datasets");
  // The data set list is opened and ended at once, so it is written empty.
  b.append(char(14));
  b.append(char(0));
  name("Variables");
  b.append(char(14));
  const TrpVariables& vars = report.Dictionary().DictionaryVariables;
  for (int i = 0; i < vars.Count(); ++i) {
    b.append(char(14));
    name("Name");
    text(vars.NameAt(i));
    name("Value");
    text(vars.GetByIndex(i).toString());
    // This 0 ends one variable's properties; the one after the loop ends the list.
    b.append(char(0));
  }
  b.append(char(0));
  return StreamToHex(b);
}

void BaseAttributes(Element& e, TrpView& v) {
  e.Attr("Name", v.Name);
  e.Attr("Left", v.Left);
  e.Attr("Top", v.Top);
  e.Attr("Width", v.Width);
  e.Attr("Height", v.Height);
  e.Attr("Color", static_cast<qint64>(v.FillColor));
  if (!v.Visible) e.Attr("Visible", "False");
  // The frame sides are renumbered for the XML: left 1, right 2, top 4, bottom 8, so left and top
  // together give 5.
  int typ = ((v.FrameTyp & rpftLeft) ? 1 : 0) | ((v.FrameTyp & rpftRight) ? 2 : 0) | ((v.FrameTyp & rpftTop) ? 4 : 0) |
            ((v.FrameTyp & rpftBottom) ? 8 : 0);
  e.Attr("Frame.Typ", typ);
  e.Attr("Frame.Width", QString::number(v.FrameWidth));
  e.Attr("Frame.Color", static_cast<qint64>(v.FrameColor));
  e.Attr("Frame.Style", v.FrameStyle);
  e.Attr("GapX", v.GapX);
  e.Attr("GapY", v.GapY);
  e.Text("TagStr", v.Tag);
  e.Text("Memo.text", v.Memo.join("\r\n"));
  // Alignment 7, which fills the gap between neighbours, is written as 4, the full width; 6, the
  // band's top, becomes 0. Other values pass unchanged.
  e.Attr("Align", v.BandAlign == 7 ? 4 : v.BandAlign == 6 ? 0 : v.BandAlign);
  if (!v.Script.isEmpty())
    for (const char* event : {"OnBeforePrint", "OnClick", "OnActivate"}) e.Attr(event, v.Name + "OnBeforePrint");
  // The four editing restrictions share bit 1, so forbidding memo edits and moving gives 1 + 4 =
  // 5.
  int r = (v.Restrictions & (rsNoMemoEdit | rsNoScriptEdit | rsNoContentsEdit | rsNoModify)) ? 1 : 0;
  if (v.Restrictions & rsNoSize) r |= 2;
  if (v.Restrictions & rsNoMove) r |= 4;
  if (v.Restrictions & rsNoDelete) r |= 8;
  e.Attr("Restrictions", r);
}

// Several band types share an element, so the exact type cannot be told from the name: 4, 7 and 10
// are all "TrpHeader". A type without an element, such as 13, gives an empty name, and its band is
// left out of the template.
QString BandElement(int type) {
  switch (type) {
    case 0: return "TrpReportTitle";
    case 1: return "TrpReportSummary";
    case 2: return "TrpPageHeader";
    case 3: return "TrpPageFooter";
    case 4: case 7: case 10: return "TrpHeader";
    case 5: return "TrpMasterData";
    case 6: case 9: case 12: return "TrpFooter";
    case 8: return "TrpDetailData";
    case 11: return "TrpSubDetailData";
    case 14: return "TrpColumnHeader";
    case 15: return "TrpColumnFooter";
    case 16: return "TrpGroupHeader";
    case 17: return "TrpGroupFooter";
    case 21: return "TrpChild";
    default: return QString();
  }
}

// One object's element without its closing "/>"; false when the object writes nothing.
bool WriteXMLAttributes(QString& out, TrpView& v) {
  // Bands return from this branch with their own set of attributes and never reach BaseAttributes,
  // so they write no frame, colour or memo.
  if (auto* band = dynamic_cast<TrpBandView*>(&v)) {
    QString name = BandElement(band->BandType());
    if (name.isEmpty()) return false;
    Element e(out, name);
    e.Attr("Name", v.Name);
    e.Attr("Left", v.Left);
    e.Attr("Top", v.Top);
    e.Attr("Width", v.Width);
    e.Attr("Height", v.Height);
    e.Attr("Columns", band->Columns);
    e.Attr("ColumnWidth", band->ColumnWidth);
    e.Attr("ColumnGap", band->ColumnGap);
    if (!v.Visible) e.Attr("Visible", "False");
    // Each flag is written in one state only, and a missing attribute stands for the other:
    // without PrintOnFirstPage the band does print on the first page.
    int f = v.Flags;
    if (f & bfStretched) e.Attr("Stretched", "True");
    if (f & bfFormNewPage) e.Attr("StartNewPage", "True");
    if (f & bfPrintIfSubsetEmpty) e.Attr("PrintIfDetailEmpty", "True");
    if (f & bfBreaked) e.Attr("AllowSplit", "True");
    if (!(f & bfOnFirstPage)) e.Attr("PrintOnFirstPage", "False");
    if (!(f & bfOnLastPage)) e.Attr("PrintOnLastPage", "False");
    if (f & bfRepeatHeader) e.Attr("ReprintOnNewPage", "True");
    if (f & bfPrintChildIfInvisible) e.Attr("PrintChildIfInvisible", "True");
    if (!v.Script.isEmpty()) e.Attr("OnBeforePrint", v.Name + "OnBeforePrint");
    int t = band->BandType();
    // FormatText has two meanings by band type: the data set's name on data bands, the grouping
    // condition on group headers.
    if (t == 5 || t == 8 || t == 11) e.Text("DataSet", v.FormatText);
    if (t == 16) e.Text("Condition", v.FormatText);
    return true;
  }
  Element e(out, v.ClassName());
  BaseAttributes(e, v);
  if (auto* m = dynamic_cast<TrpMemoView*>(&v)) {
    if (v.Flags & mfStretched) e.Attr("StretchMode", "smMaxHeight");
    if (!(v.Flags & mfWordWrap)) e.Attr("WordWrap", "False");
    if (v.Flags & mfAutoWidth) e.Attr("AutoWidth", "True");
    if (v.Flags & mfTextOnly) e.Attr("AllowExpressions", "False");
    if (v.Flags & mfSuppress) e.Attr("SuppressRepeated", "True");
    if (v.Flags & mfHideZeros) e.Attr("HideZeros", "True");
    if (v.Flags & mfUnderlines) e.Attr("Underlines", "True");
    if (v.Flags & mfRTLReading) e.Attr("RTLReading", "True");
    e.Text("Font.Name", m->Font.name);
    // Points become pixels at 96 to the inch, so size 9 gives -12. By the Windows convention a
    // negative height measures the characters without their internal leading.
    e.Attr("Font.Height", -Round(m->Font.size * 96.0 / 72.0));
    e.Attr("Font.Color", static_cast<qint64>(m->Font.color));
    // Bold and italic trade bits: stored as 2 and 1, they are written as 1 and 2. Underline and
    // strike-out keep theirs.
    int style = ((m->Font.style & 2) ? 1 : 0) | ((m->Font.style & 1) ? 2 : 0) | ((m->Font.style & 4) ? 4 : 0) |
                ((m->Font.style & 8) ? 8 : 0);
    e.Attr("Font.Style", style);
    e.Text("Highlight.Condition", m->HighlightCondition);
    e.Attr("Highlight.Font.Style", m->HighlightStyle);
    e.Attr("Highlight.Font.Color", static_cast<qint64>(m->HighlightFontColor));
    e.Attr("Highlight.Color", static_cast<qint64>(m->HighlightFillColor));
    e.Attr("LineSpacing", m->LineSpacing);
    e.Attr("CharSpacing", m->CharSpacing);
    e.Attr("HAlign", m->Alignment & 3);
    // Middle is tested first and wins if both vertical bits are set.
    e.Attr("VAlign", (m->Alignment & rptaMiddle) ? 1 : (m->Alignment & rptaDown) ? 2 : 0);
    if (m->Alignment & rptaVertical) e.Attr("Rotation", "90");
  } else if (auto* s = dynamic_cast<TrpSubReportView*>(&v)) {
    // SubPage counts from 0 and page names from 1, so 0 refers to "Page1".
    e.Attr("Page", "Page" + QString::number(s->SubPage + 1));
  } else if (auto* p = dynamic_cast<TrpPictureView*>(&v)) {
    if (!p->Picture.IsEmpty()) e.Attr("Picture.Propdata", StreamToHex(p->Picture.data));
    if (!(v.Flags & pfStretched)) e.Attr("Stretched", "False");
    if (v.Flags & pfCenter) e.Attr("Center", "True");
    if (!(v.Flags & pfKeepAspect)) e.Attr("KeepAspectRatio", "False");
  } else if (dynamic_cast<TrpLineView*>(&v)) {
    if (!(v.Flags & 1)) e.Attr("Stretched", "False");
  }
  out += v.XmlAttributes();  // what an add-in class adds (the barcode's data and type)
  return true;
}

QString DateText(double days) {
  return platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:mm:ss"), DateTimeFromDays(days));
}

// The report element's start tag, ended by ">".
void WriteReportElementHead(QString& out, TrpReport& report) {
  {
    Element e(out, "TrpReport");
    e.Attr("ScriptLanguage", "Pascal");
    // The script holds line breaks and quotes, so it must go through Text.
    e.Text("ScriptText.text", WriteReportScript(report));
    e.Attr("Propdata", WriteVariablesPropdata(report));
    const TemplateInfo& info = report.Info;
    e.Text("ReportOptions.Name", info.Name);
    e.Text("ReportOptions.Author", info.Author);
    e.Text("ReportOptions.Description.text", info.Comment);
    e.Attr("ReportOptions.CreateDate", DateText(info.Created));
    e.Attr("ReportOptions.LastChange", DateText(info.LastChange));
    e.Text("ReportOptions.VersionMajor", info.VersionMajor);
    e.Text("ReportOptions.VersionMinor", info.VersionMinor);
    e.Text("ReportOptions.VersionRelease", info.VersionRelease);
    e.Text("ReportOptions.VersionBuild", info.VersionBuild);
    // The shift can produce markup characters, "F" becoming "<" for one, so the result still needs
    // escaping.
    e.Text("ReportOptions.Password", ShiftTextDown(info.Password));
  }
  out += ">\r\n";
}

// The page's start tag with its attributes, not yet ended.
void WritePageElementHead(QString& out, TrpPage* page, const QString& name) {
  // The name comes from the page's position, not from the page itself, so that it matches the
  // script procedures and subreport references.
  const bool dialog = page->PageType == 1;
  Element e(out, dialog ? "TrpDialogPage" : "TrpReportPage");
  e.Attr("Name", name);
  if (dialog) {
    e.Attr("Height", page->Height);
    e.Attr("Left", page->Left);
    e.Attr("Top", page->Top);
    e.Attr("Width", page->Width);
    e.Attr("BorderStyle", page->BorderStyle);
    e.Text("Caption", page->Caption);
    e.Attr("Color", static_cast<qint64>(page->Color));
    e.Attr("Position", page->Position);
    if (!page->Script.isEmpty()) e.Attr("OnActivate", name + "OnBeforePrint");
  } else {
    int w = page->Geometry.DesignPageWidth, h = page->Geometry.DesignPageHeight;
    e.Attr("Orientation", page->PaperOrientation == 1 ? "poLandscape" : "poPortrait");
    e.Attr("PaperWidth", PaperUnits(w));
    e.Attr("PaperHeight", PaperUnits(h));
    e.Attr("PaperSize", page->PaperSize);
    // Margins are distances from the paper's edges, while the print area is stored as coordinates;
    // hence the right and bottom ones are subtracted from the page size.
    e.Attr("LeftMargin", PaperUnits(page->PrintAreaLeft()));
    e.Attr("RightMargin", PaperUnits(w - page->PrintAreaRight()));
    e.Attr("TopMargin", PaperUnits(page->PrintAreaTop()));
    e.Attr("BottomMargin", PaperUnits(h - page->PrintAreaBottom()));
    e.Attr("Columns", page->PageColumns);
    e.Attr("ColumnWidth", page->PageColumnWidth);
    if (page->PrintToPrevPage) e.Attr("PrintOnPreviousPage", "True");
    if (!page->Script.isEmpty()) e.Attr("OnBeforePrint", name + "OnBeforePrint");
  }
}

// The page element: its head, its objects and its end tag.
void WritePageElements(QString& out, TrpPage* page, const QString& name) {
  const bool dialog = page->PageType == 1;
  WritePageElementHead(out, page, name);
  // A page without objects closes its own tag and gets no end tag.
  if (page->Count() == 0) {
    out += "/>\r\n";
    return;
  }
  out += ">\r\n";
  int shift = dialog ? 0 : page->PrintAreaLeft();
  for (int j = 0; j < page->Count(); ++j) {
    TrpView* v = page->At(j);
    // On report pages Left is written relative to the print area: 60 with the area starting at 38
    // becomes 22. WriteXMLAttributes reads the field itself, so it is moved for the call and must
    // be put back after. Top is not shifted.
    v->Left -= shift;
    QString element;
    bool written = WriteXMLAttributes(element, *v);
    v->Left += shift;
    if (written) out += element + "/>\r\n";
  }
  out += dialog ? "</TrpDialogPage>\r\n" : "</TrpReportPage>\r\n";
}

}  // namespace

// Markup characters and line breaks become decimal references, "a<b" giving "a&#60;b". A raw line
// break in an attribute would be read back as a space.
QString XMLEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == u'"' || c == u'<' || c == u'>' || c == u'&')
      out += "&#" + QString::number(c.unicode()) + ";";
    else
      out += c;
  }
  return out;
}

QString StreamToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

// Lowers each UTF-16 unit by 10, "A" becoming "7"; units below 10 wrap round to the top of the
// 16-bit range.
QString ShiftTextDown(const QString& text) {
  QString shifted = text;
  for (QChar& c : shifted) c = QChar(static_cast<char16_t>(c.unicode() - 10));
  return shifted;
}

QString XMLTemplateText(TrpReport& report) {
  // Objects that name data fields look their data sets up through the report written.
  TrpReport* const active = ActiveReport;
  ActiveReport = &report;
  // The caller's active report comes back on every way out, exceptions included.
  const auto restore = qScopeGuard([active] { ActiveReport = active; });
  // The text is written in GBK, and says so: a reader then needs no guess.
  QString out = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n";
  WriteReportElementHead(out, report);
  for (int i = 0; i < report.Pages().Count(); ++i)
    WritePageElements(out, report.Pages().PageAt(i), "Page" + QString::number(i + 1));
  out += "</TrpReport>\r\n";
  return out;
}

// Returns false when the device takes fewer bytes than were encoded.
bool WriteXMLTemplate(TrpReport& report, QIODevice& stream) {
  // Characters outside the code page are written as character references.
  // A character beyond the basic plane is one reference to its code point: a reference to
  // either half of it is no XML character.
  const QString text = XMLTemplateText(report);
  QString safe;
  safe.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      // The increment also consumes the low half. U+1F600 becomes "&#128512;".
      safe += "&#" + QString::number(QChar::surrogateToUcs4(c, text.at(++i))) + ";";
      continue;
    }
    // Markup was escaped earlier, so the ampersands added here are not escaped a second time.
    safe += platform::text::IsGbkEncodable(c) ? QString(c) : "&#" + QString::number(c.unicode()) + ";";
  }
  const QByteArray bytes = platform::text::ToGbk(safe);
  return stream.write(bytes) == bytes.size();
}

bool SaveXMLTemplateFile(TrpReport& report, const QString& fileName) {
  // QSaveFile replaces the target only at commit, so a failed write leaves an existing template as
  // it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!WriteXMLTemplate(report, file)) return false;
  return file.commit();
}

}  // namespace report
