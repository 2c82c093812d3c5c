/*
 * Gives bands their defaults, property list and stream form, and subreport placeholders their
 * stored page number. Declarations builds one table for all bands, in which predicates decide by
 * band type what applies; AfterBuildPropList then fills in the choices that depend on the other
 * bands of the page. Loading and saving append the band's fields to the base view's, and both must
 * keep the same order.
 */
#include "report/BandView.h"

#include "report/RpPage.h"
#include "report/Stream.h"

namespace report {

TrpBandView::TrpBandView() {
  ObjectType = 2;
  NamePrefix = QStringLiteral("Band");
  // Assigned, not or-ed, so a new band has just these two bits set, whatever the base constructor
  // left in Flags.
  Flags = bfOnFirstPage | bfOnLastPage;
  FormatCode = 0;
}

namespace {

bool In(int b, std::initializer_list<int> types) { return std::find(types.begin(), types.end(), b) != types.end(); }

// The cast is unchecked, so this may be given bands only; that holds because the predicates using
// it belong to the band's own declarations.
int TypeOf(const TrpObject& o) { return static_cast<const TrpBandView&>(o).BandType(); }

// Each name ends in a semicolon, as in "Band1;Band2;", and the asking band is left out so that it
// is not offered itself. Without a page, or with EngineMode other than 0, the list is empty.
QString BandChoices(const TrpBandView& self, std::initializer_list<int> types) {
  QString out;
  if (EngineMode != 0 || !self.ParentPage) return out;
  for (int i = 0; i < self.ParentPage->Count(); ++i) {
    auto* band = dynamic_cast<TrpBandView*>(self.ParentPage->At(i));
    if (band && band != &self && In(band->BandType(), types)) out += band->Name + ";";
  }
  return out;
}

}  // namespace

QString TrpBandView::ChildBandChoices() const { return BandChoices(*this, {Child}); }
QString TrpBandView::MasterChoices() const { return BandChoices(*this, {MasterData, DetailData, SubDetailData}); }

// The table is built on the first call and then shared, so nothing that belongs to a single band
// may be stored in it.
const PropDecls& TrpBandView::Declarations() const {
  static const PropDecls decls = [] {
    PropDecls out = ViewDeclarations();
    PropBuilder<TrpBandView> b{out};
    // The types are copied into a vector because the array behind an initializer_list would be
    // gone by the time the stored predicate runs. The numbers in the calls below are TrpBandType
    // positions, for example 5, 8 and 11 for the three data bands, so inserting a type into the
    // enum would shift their meaning.
    auto when = [](std::initializer_list<int> types) {
      std::vector<int> t(types);
      return [t](const TrpObject& o) { return std::find(t.begin(), t.end(), TypeOf(o)) != t.end(); };
    };
    auto notFooter = [](const TrpObject& o) { return TypeOf(o) != PageFooter; };
    PropDecl& child = b.Add("ChildBand", rppkEnum, [](const TrpBandView& v) { return QVariant(v.ChildBand); },
                            [](TrpBandView& v, const QVariant& x) { v.ChildBand = x.toString(); });
    child.enumNames = "";  // filled per object in AfterBuildPropList
    child.when = notFooter;
    b.FlagBit("PrintChildIfInvisible", rppkBoolean, &TrpBandView::Flags, bfPrintChildIfInvisible).when = notFooter;
    // "Stretched" is answered by the base; bands of these types list it.
    b.Add("Stretched", rppkBoolean, nullptr, nullptr).when =
        when({0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 21});
    b.FlagBit("FormNewPage", rppkBoolean, &TrpBandView::Flags, bfFormNewPage).when =
        when({0, 1, 5, 6, 8, 9, 11, 12, 16});
    b.FlagBit("PrintIfSubsetEmpty", rppkBoolean, &TrpBandView::Flags, bfPrintIfSubsetEmpty).when = when({5, 8});
    b.FlagBit("Breaked", rppkBoolean, &TrpBandView::Flags, bfBreaked).when =
        when({0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21});
    b.FlagBit("OnFirstPage", rppkBoolean, &TrpBandView::Flags, bfOnFirstPage).when = when({2, 3});
    b.FlagBit("OnLastPage", rppkBoolean, &TrpBandView::Flags, bfOnLastPage).when = when({3});
    b.FlagBit("RepeatHeader", rppkBoolean, &TrpBandView::Flags, bfRepeatHeader).when = when({4, 7, 10, 16, 18});
    // DataSource is declared twice, here for CrossData (19) and further down for the data bands
    // (5, 8, 11), each with its own editor. The two sets do not overlap, so a band type matches
    // one entry at most.
    PropDecl& cross = b.Add("DataSource", rppkEditor, nullptr, nullptr);
    cross.editor = EditorKind::CrossDataSource;
    cross.when = when({19});
    b.Add("Columns", rppkInteger, [](const TrpBandView& v) { return QVariant(v.Columns); },
          [](TrpBandView& v, const QVariant& x) { v.Columns = x.toInt(); })
        .when = when({5, 8, 11});
    b.Add("ColumnWidth", rppkMeasure, [](const TrpBandView& v) { return QVariant(v.ColumnWidth); },
          [](TrpBandView& v, const QVariant& x) { v.ColumnWidth = x.toInt(); })
        .when = when({5, 8, 11});
    b.Add("ColumnGap", rppkMeasure, [](const TrpBandView& v) { return QVariant(v.ColumnGap); },
          [](TrpBandView& v, const QVariant& x) { v.ColumnGap = x.toInt(); })
        .when = when({5, 8, 11});
    PropDecl& source = b.Add("DataSource", rppkEditor, nullptr, nullptr);
    source.editor = EditorKind::DataSource;
    source.when = when({5, 8, 11});
    // A group header's condition has no member of its own; it lives in the inherited FormatText.
    b.Add("Condition", rppkText, [](const TrpBandView& v) { return QVariant(v.FormatText); },
          [](TrpBandView& v, const QVariant& x) { v.FormatText = x.toString(); })
        .when = when({16});
    PropDecl& master = b.Add("Master", rppkEnum, [](const TrpBandView& v) { return QVariant(v.Master); },
                             [](TrpBandView& v, const QVariant& x) { v.Master = x.toString(); });
    master.enumNames = "";
    master.when = when({16});
    b.Add("EOF", 0, nullptr, nullptr);
    b.Hidden("NewColumnAfter", [](const TrpBandView& v) { return QVariant(v.NewColumnAfter); },
             [](TrpBandView& v, const QVariant& x) { v.NewColumnAfter = x.toInt(); });
    return out;
  }();
  return decls;
}

// Changes this band's own records and not the shared table, so two bands can offer different
// choices.
void TrpBandView::AfterBuildPropList() {
  for (TrpPropRec& r : PropertyRecords) {
    if (r.name == "Memo") r.name = "OnBeforePrint";
    // Any text is accepted: the choices are offered as names only.
    if (r.name == "ChildBand") r.enumNames = SplitSemicolonList(ChildBandChoices());
    if (r.name == "Master") r.enumNames = SplitSemicolonList(MasterChoices());
  }
}

void TrpBandView::LoadFromStream(QIODevice& s) {
  TrpView::LoadFromStream(s);
  // At version 23 or below no band fields are read and the members keep their values, which for a
  // new band means one column, width 200 and gap 20. Master has its own check on the record
  // version; reading a field that was not written would shift everything after it.
  if (StreamVersion > 23) {
    ChildBand = StreamReadString(s);
    Columns = StreamReadInt(s);
    ColumnWidth = StreamReadInt(s);
    ColumnGap = StreamReadInt(s);
    NewColumnAfter = StreamReadInt(s);
    if (RecordVersion() > 20) Master = StreamReadString(s);
  }
}

// Writes all the fields without a version test, in the order LoadFromStream reads them. They go
// out as bare values, so a swap on one side would load one field into another.
void TrpBandView::SaveToStream(QIODevice& s) {
  TrpView::SaveToStream(s);
  StreamWriteString(s, ChildBand);
  StreamWriteInt(s, Columns);
  StreamWriteInt(s, ColumnWidth);
  StreamWriteInt(s, ColumnGap);
  StreamWriteInt(s, NewColumnAfter);
  StreamWriteString(s, Master);
}

TrpSubReportView::TrpSubReportView() {
  ObjectType = 3;
  NamePrefix = QStringLiteral("SubReport");
}

// The page number directly follows the base part and is read at every stream version.
void TrpSubReportView::LoadFromStream(QIODevice& s) {
  TrpView::LoadFromStream(s);
  SubPage = StreamReadInt(s);
}

void TrpSubReportView::SaveToStream(QIODevice& s) {
  TrpView::SaveToStream(s);
  StreamWriteInt(s, SubPage);
}

}  // namespace report
