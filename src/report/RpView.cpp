/*
 * Carries the state common to report objects between memory, a property table and a binary record.
 * CreateViewByType makes an empty object for a type byte and LoadFromStream fills it; SaveToStream
 * writes the same fields in the same order. The record's layout hangs on the global StreamVersion
 * and the object's InPreparedPage, so both must be set before a load. Saving ignores StreamVersion
 * and writes the newest layout. Add-in classes sit in one shared table of prototypes and must be
 * registered before a record naming them is read.
 */
#include "report/RpView.h"

#include <QBuffer>
#include <algorithm>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "report/Report.h"
#include "report/Stream.h"
#include "report/BandView.h"
#include "report/MemoView.h"
#include "report/PictureView.h"

namespace report {

TrpView::TrpView() : FormatCode(0x0200 | '.') { ObjectID = NextObjectID++; }

TrpView::~TrpView() = default;

void TrpView::CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                         QVariant& result) {
  TrpObject::CallMethod(name, p1, p2, p3, result);
  // A valid result is the sign that a call has been handled, so the later handlers are tried only
  // while it is still invalid; HIDE and SHOW set 0 for the same reason.
  if (result.isValid() || StringListMethod(Memo, name, result, p1, p2, p3, QStringLiteral("MEMO"))) return;
  if (name == QLatin1String("HIDE") || name == QLatin1String("SHOW")) {
    SetProperty(QStringLiteral("Visible"), name == QLatin1String("SHOW"));
    result = 0;
  }
}

QStringList SplitLines(const QString& text) {
  // The pair \r\n stands first in the pattern so that it counts as one break, not two.
  QStringList lines = text.split(QRegularExpression("\r\n|\n|\r"));
  // Only one trailing empty piece goes: "a\r\nb\r\n" gives a and b, "a\n\n" gives a and one blank
  // line, and an empty text gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

PropDecls TrpView::ViewDeclarations() {
  PropDecls out;
  PropBuilder<TrpView> b{out};
  // The table is built once and shared, so whether an object lists its frame properties is asked
  // of that object through this predicate, not settled while building.
  auto frame = [](const TrpObject& o) { return static_cast<const TrpView&>(o).ListsFrame(); };
  auto intProp = [&](const QString& name, int kind, int TrpView::*field) -> PropDecl& {
    return b.Add(name, kind, [field](const TrpView& v) { return QVariant(v.*field); },
                 [field](TrpView& v, const QVariant& x) { v.*field = x.toInt(); });
  };
  b.Add("Name", rppkText | rppkSingleObject, [](const TrpView& v) { return QVariant(v.Name); },
        [](TrpView& v, const QVariant& x) { v.Name = x.toString(); });
  intProp("Left", rppkMeasure, &TrpView::Left);
  intProp("Top", rppkMeasure, &TrpView::Top);
  intProp("Width", rppkMeasure, &TrpView::Width);
  intProp("Height", rppkMeasure, &TrpView::Height);
  intProp("Flags", 0, &TrpView::Flags);
  intProp("FrameTyp", rppkInteger, &TrpView::FrameTyp).when = frame;
  b.Add("FrameWidth", rppkMeasure | rppkFloat, [](const TrpView& v) { return QVariant(v.FrameWidth); },
        [](TrpView& v, const QVariant& x) { v.FrameWidth = x.toDouble(); })
      .when = frame;
  b.Add("FrameColor", rppkColor, [](const TrpView& v) { return QVariant(v.FrameColor); },
        [](TrpView& v, const QVariant& x) { v.FrameColor = x.toUInt(); })
      .when = frame;
  // References such as this one point into the list being built; finish with each before the next
  // Add, which may move the entries.
  PropDecl& style = intProp("FrameStyle", rppkEnum, &TrpView::FrameStyle);
  style.enumNames = "psSolid;psDash;psDot;psDashDot;psDashDotDot;psDouble";
  style.enumValues = QVariantList{0, 1, 2, 3, 4, 5};
  style.when = frame;
  b.Add("FillColor", rppkColor, [](const TrpView& v) { return QVariant(v.FillColor); },
        [](TrpView& v, const QVariant& x) { v.FillColor = x.toUInt(); })
      .when = frame;
  PropDecl& tag = b.Add("Tag", rppkEditor | rppkSingleObject, [](const TrpView& v) { return QVariant(v.Tag); },
                        [](TrpView& v, const QVariant& x) { v.Tag = x.toString(); });
  tag.editor = EditorKind::Tag;
  tag.when = frame;
  PropDecl& align = intProp("BandAlign", rppkEnum, &TrpView::BandAlign);
  align.enumNames = "baNone;baLeft;baRight;baCenter;baWidth;baBottom;baTop;baRest";
  align.enumValues = QVariantList{0, 1, 2, 3, 4, 5, 6, 7};
  align.when = frame;
  b.Add("Visible", rppkBoolean, [](const TrpView& v) { return QVariant(v.Visible); },
        [](TrpView& v, const QVariant& x) { v.Visible = x.toBool(); });
  b.Add("Memo", rppkEditor | rppkSingleObject, [](const TrpView& v) { return QVariant(v.Memo.join("\r\n")); },
        [](TrpView& v, const QVariant& x) { v.Memo = SplitLines(x.toString()); })
      .editor = EditorKind::Memo;
  // No setter: the count follows from Memo.
  b.Add("Memo.Count", 0, [](const TrpView& v) { return QVariant(static_cast<int>(v.Memo.size())); }, nullptr);
  intProp("Restrictions", rppkEditor, &TrpView::Restrictions).editor = EditorKind::Restrictions;
  b.Hidden("GapX", [](const TrpView& v) { return QVariant(v.GapX); }, [](TrpView& v, const QVariant& x) { v.GapX = x.toInt(); });
  b.Hidden("GapY", [](const TrpView& v) { return QVariant(v.GapY); }, [](TrpView& v, const QVariant& x) { v.GapY = x.toInt(); });
  // A view of bit 0 of Flags; setting it leaves the other bits as they were.
  b.Hidden("Stretched", [](const TrpView& v) { return QVariant((v.Flags & 1) != 0); },
           [](TrpView& v, const QVariant& x) { v.Flags = x.toBool() ? v.Flags | 1 : v.Flags & ~1; });
  // Reads as the first memo line, but setting it replaces the whole memo.
  b.Hidden("DataField", [](const TrpView& v) { return QVariant(v.Memo.isEmpty() ? QString() : v.Memo.first()); },
           [](TrpView& v, const QVariant& x) { v.Memo = SplitLines(x.toString()); });
  return out;
}

const PropDecls& TrpView::Declarations() const {
  static const PropDecls decls = ViewDeclarations();
  return decls;
}

void TrpView::SetGeometry(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void TrpView::MakeUniqueName() {
  // Cleared first so that the object's own old name does not count as taken. With View1 and View3
  // in use the result is View2; without an active report the first candidate is used, and if all
  // 10000 are taken the name stays empty.
  Name.clear();
  for (int n = 1; n <= 10000; ++n) {
    QString candidate = NamePrefix + QString::number(n);
    if (ActiveReport && ActiveReport->ObjectByName(candidate)) continue;
    SetProperty("Name", candidate);
    return;
  }
}

// Stored values up to 10 mean whole units and larger ones thousandths: 2 is stored as 2, 1.5 as
// 1500 and 12 as 12000. DecodeFrameWidth relies on the same boundary, so change both together.
qint32 EncodeFrameWidth(double width) {
  // Whole widths above 10 go in thousandths too, or they would read back a thousand times smaller.
  double thousandths = std::nearbyint(width * 1000);
  bool whole = width == std::floor(width);
  if (whole && width <= 10) return static_cast<qint32>(std::nearbyint(width));
  // A width of 0.01 would be stored as 10 and read back as ten units; it is rounded to 0 instead.
  if (thousandths <= 10) return static_cast<qint32>(std::nearbyint(width));  // too thin to keep
  // The cap keeps the cast in range, since converting a larger double to qint32 is undefined.
  return static_cast<qint32>(std::min<double>(thousandths, std::numeric_limits<qint32>::max()));
}

double DecodeFrameWidth(qint32 stored) { return stored <= 10 ? stored : stored / 1000.0; }

void TrpView::LoadFromStream(QIODevice& s) {
  // This reader and the ReadVersioned calls take turns on the same stream, so fields must be read
  // strictly in record order.
  RecordReader r(s);
  // Records before version 23, and prepared pages of version 23, hold no name, so one is made up.
  if (StreamVersion > 23 || (StreamVersion == 23 && !InPreparedPage)) Name = ReadVersionedString(s);
  else MakeUniqueName();
  if (StreamVersion > 23) {
    RecordMajor = r.Byte();
    RecordMinor = r.Byte();
  }
  Left = r.Extent();
  Top = r.Extent();
  Width = r.Extent();
  Height = r.Extent();
  Flags = r.Word();
  FrameTyp = r.Word();
  // No frame is wider than this; a damaged record's negative or vast width overflows the layout.
  constexpr double kWidestFrame = 1000;
  FrameWidth = std::clamp(DecodeFrameWidth(r.Int()), 0.0, kWidestFrame);
  FrameColor = static_cast<quint32>(r.Int());
  FrameStyle = r.Word();
  FillColor = static_cast<quint32>(r.Int());
  if (!InPreparedPage) {
    FormatCode = static_cast<quint32>(r.Int());
    FormatText = ReadVersionedString(s);
  }
  Memo = ReadVersionedMemo(s);  // in a prepared page: the printed lines
  if (StreamVersion >= 23 && !InPreparedPage) {
    Script = ReadVersionedMemo(s);
    Visible = r.Word() != 0;
  }
  if (StreamVersion >= 24) {
    Restrictions = r.Word();
    Tag = ReadVersionedString(s);
    GapX = r.Extent();
    GapY = r.Extent();
  }
  // Older records end before this byte. A new object's RecordMajor is 0 until version bytes are
  // read, so BandAlign then keeps its default.
  if (RecordMajor > 1) BandAlign = r.Byte();
}

void TrpView::SaveToStream(QIODevice& s) {
  // LoadFromStream reads BandAlign only for a major version above 1, so this number and the last
  // byte written below belong together.
  RecordMajor = 2;
  RecordMinor = ClassRecordMinor();
  RecordWriter w(s);
  w.String(Name);
  w.Byte(static_cast<quint8>(RecordMajor));
  w.Byte(static_cast<quint8>(RecordMinor));
  w.Int(Left);
  w.Int(Top);
  w.Int(Width);
  w.Int(Height);
  w.Word(static_cast<quint16>(Flags));
  w.Word(static_cast<quint16>(FrameTyp));
  w.Int(EncodeFrameWidth(FrameWidth));
  w.Int(static_cast<qint32>(FrameColor));
  w.Word(static_cast<quint16>(FrameStyle));
  w.Int(static_cast<qint32>(FillColor));
  if (!InPreparedPage) {
    w.Int(static_cast<qint32>(FormatCode));
    w.String(FormatText);
  }
  // The printed lines take the memo's place in a prepared page, and loading puts them into Memo,
  // not back into PrintedLines.
  w.Memo(InPreparedPage ? PrintedLines : Memo);
  if (!InPreparedPage) {
    w.Memo(Script);
    w.Word(Visible ? 0xFFFF : 0);
  }
  w.Word(static_cast<quint16>(Restrictions));
  w.String(Tag);
  w.Int(GapX);
  w.Int(GapY);
  w.Byte(static_cast<quint8>(BandAlign));
  // The writer gathers the head in its own memory; it must reach the stream before a derived class
  // writes its fields after it.
  w.Flush();
}

// Add-in registry.
namespace {

constexpr int kMaxAddIns = 32;

struct AddInEntry {
  std::unique_ptr<TrpView> prototype;
  QString hint;
};

std::vector<AddInEntry>& AddIns() {
  // Built on first use, so registrations made during static initialization find it ready.
  static std::vector<AddInEntry> table;
  return table;
}

}  // namespace

bool RegisterAddInView(std::unique_ptr<TrpView> prototype, const QString& hint) {
  auto& table = AddIns();
  // Checked before the limit, so repeating a known class succeeds even with 32 entries; the new
  // prototype and hint are then dropped. The prototype must not be null.
  for (const auto& e : table)
    if (e.prototype->ClassName() == prototype->ClassName()) return true;
  if (static_cast<int>(table.size()) >= kMaxAddIns) return false;
  table.push_back(AddInEntry{std::move(prototype), hint});
  return true;
}

int AddInCount() { return static_cast<int>(AddIns().size()); }
// The registry keeps ownership, so the pointer dies with ClearAddIns. An index out of range throws
// std::out_of_range.
const TrpView* AddInAt(int index) { return AddIns().at(index).prototype.get(); }
QString AddInHint(int index) { return AddIns().at(index).hint; }
void ClearAddIns() { AddIns().clear(); }

std::unique_ptr<TrpView> CreateViewByType(int type, const QString& className) {
  std::unique_ptr<TrpView> view;
  switch (type) {
    case 0: view = std::make_unique<TrpMemoView>(); break;
    case 1: view = std::make_unique<TrpPictureView>(); break;
    case 2: view = std::make_unique<TrpBandView>(); break;
    case 3: view = std::make_unique<TrpSubReportView>(); break;
    case 4: view = std::make_unique<TrpLineView>(); break;
    case 10:
      for (const auto& e : AddIns()) {
        if (e.prototype->ClassName() == className) {
          view = e.prototype->Create();
          // Set here whatever Create left in it, so the object carries the type byte it was looked
          // up by.
          view->ObjectType = 10;
          break;
        }
      }
      if (!view) {
        EngineErrorFlag = true;
        // Names are appended, each ended by \r, so several missing classes can be reported
        // together.
        EngineErrorText += className + "\r";
      }
      break;
    default: break;
  }
  return view;
}

// Both objects should be of the same class, as target reads exactly what source writes. Fields
// outside the record, such as ObjectID and ParentPage, stay the target's own, and values take the
// record's precision: a frame width of 1.23456 arrives as 1.235.
void CopyViewByStream(TrpView& target, TrpView& source) {
  target.Name = source.Name;
  target.ObjectType = source.ObjectType;
  target.DesignSelected = source.DesignSelected;
  int savedVersion = StreamVersion;
  bool targetMode = target.InPreparedPage, sourceMode = source.InPreparedPage;
  // Any version above 23 matches the layout SaveToStream writes. The version is global, so the
  // caller's value is put back afterwards.
  StreamVersion = 25;
  // Template mode makes the record carry Memo, Script, Visible and the format, which a prepared
  // page's record leaves out or replaces.
  target.InPreparedPage = source.InPreparedPage = false;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  source.SaveToStream(buffer);
  buffer.seek(0);
  target.LoadFromStream(buffer);
  StreamVersion = savedVersion;
  target.InPreparedPage = targetMode;
  source.InPreparedPage = sourceMode;
}

}  // namespace report
