#pragma once
// The base of every object on a report page: geometry, frame, fill, text lines, script, the
// common head of its stream record, names and identifiers, and the object factory.
#include <QIODevice>
#include <QColor>
#include <QPen>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <memory>

#include "report/RpObject.h"

class QPainter;

class QFont;
class QPainter;
class QPointF;

namespace report {

// Selects the font into the canvas turned by 90 degrees: text drawn at (0, ascent) afterwards
// starts at `origin` and runs upward. The caller saves and restores the canvas around it.
void CreateRotatedFont(QPainter& canvas, const QFont& font, const QPointF& origin);

namespace engine {
struct TrpBand;
}

class TrpPage;
class TrpView;

// What an export takes from the objects of a prepared page (the export filters implement it).
class TrpExportSink {
 public:
  virtual ~TrpExportSink() = default;
  // Every object of the page, at its place in page design pixels.
  virtual void ExportObject(int left, int top, TrpView& view) {}
  // Each line of a text object, with the rectangle the line is drawn in.
  virtual void ExportText(const QRect& rect, TrpView& view, const QString& text) {}
};

// The canvas text is measured on (a small bitmap's): layout and exports draw nothing visible.
QPainter& MeasureCanvas();

// Frame-line bits.
enum : int { rpftNone = 0, rpftRight = 1, rpftBottom = 2, rpftLeft = 4, rpftTop = 8 };
// Restriction bits.
enum : int {
  rsNoMemoEdit = 1, rsNoScriptEdit = 2, rsNoContentsEdit = 4, rsNoModify = 8, rsNoSize = 16,
  rsNoMove = 32, rsNoDelete = 64
};
inline constexpr quint32 kNoColor = 0x1FFFFFFF;

class TrpView : public TrpObject {
 public:
  TrpView();
  ~TrpView() override;

  // The class name written before add-in records and used by the add-in registry.
  virtual QString ClassName() const { return QStringLiteral("TrpView"); }
  virtual std::unique_ptr<TrpView> Create() const { return std::make_unique<TrpView>(); }
  // A window control of a dialog page (its tools belong on dialog pages only).
  virtual bool IsDialogControl() const { return false; }

  // The object's record: common head, then the class's own fields.
  virtual void LoadFromStream(QIODevice& s);
  virtual void SaveToStream(QIODevice& s);
  // Called for every object once a template is read.
  virtual void AfterLoad() {}
  // Told of every text object printed while Flags has bit 0x8000 (the chart collects values).
  virtual void ObserveView(TrpView& printed) {}
  // Fills the object from a blob field of the current record before it prints (its bytes, or
  // its text for text kinds; Null for a Null field).
  virtual void LoadFromBlob(const QVariant& content) {}
  // An add-in object's own editor dialog: 0 when it has none, else the dialog's result (1 OK,
  // 2 Cancel); the object tells the open designer before it changes.
  virtual int OpenEditor() { return 0; }

  // Names this object NamePrefix + N with the first N no object of the active report has.
  void MakeUniqueName();
  void SetGeometry(int left, int top, int width, int height);
  QRect Bounds() const { return QRect(Left, Top, Width, Height); }

  // Drawing on a preview, printer or measuring canvas. Coordinates on the canvas are
  // Left * ZoomX + ShiftX (device pixels); in the designer (EngineMode 0) the zoom is 1.
  virtual void DrawToCanvas(QPainter& canvas);
  // The object's area on the design surface; wide: grown by 10 on every side (hit tests,
  // repaints).
  virtual QRegion ClipRegion(bool wide) const;
  // Writes the object into the prepared page being built (ActiveBuild answers its values).
  virtual void PrintToStream(QIODevice& s);
  // Hands the object to an export: the object itself; text objects add their lines.
  virtual void ExportToFilter(TrpExportSink& filter) { filter.ExportObject(Left, Top, *this); }
  // MEMO.ADD/CLEAR/DELETE/INDEXOF, HIDE and SHOW.
  void CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                  QVariant& result) override;
  // Remembers the canvas, makes the object the ActiveView and applies BandAlign.
  void PrepareDraw(QPainter* canvas);
  void BeginScaling();
  void EndScaling();
  void DrawBackground();
  void DrawFrame();
  // Attributes an add-in class adds to its XML template element (each with a leading blank).
  virtual QString XmlAttributes() const { return QString(); }
  // Replaces every [expression] of the text by its printed value.
  void ExpandText(QString& text);
  // The same, but an expression that cannot be evaluated records no build error: false.
  bool ExpandTextQuietly(QString& text);

  QPainter* DrawCanvas = nullptr;
  QRect DrawRect;

  bool BandMark = false;
  // The band of a build that holds the object (a cross band for a cross cell); null outside one.
  engine::TrpBand* OwnerBand = nullptr;
  // The rectangle before a divided band's print moved and cut it.
  QRect RectBeforeStretch;
  QString NamePrefix = QStringLiteral("View");
  QStringList PrintedLines;
  bool InPreparedPage = false;
  QString Name;
  int ObjectType = 10;
  int RecordMajor = 0;
  int RecordMinor = 0;
  quint32 ObjectID = 0;
  bool DesignSelected = false;
  double ZoomX = 1, ZoomY = 1;
  int ShiftX = 0, ShiftY = 0;
  bool PrinterOutput = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Flags = 1;
  int FrameTyp = 0;
  double FrameWidth = 1;
  quint32 FrameColor = 0;
  int FrameStyle = 0;
  quint32 FillColor = kNoColor;
  quint32 FormatCode;
  QString FormatText;
  bool Visible = true;
  int GapX = 2, GapY = 1;
  int Restrictions = 0;
  QString Tag;
  QStringList Memo;
  QStringList Script;
  int BandAlign = 0;
  TrpPage* ParentPage = nullptr;  // the page that lists the object

 protected:
  const PropDecls& Declarations() const override;
  static PropDecls ViewDeclarations();
  // Bands and subreports list no frame, fill, Tag or BandAlign properties.
  virtual bool ListsFrame() const { return true; }
  // The record minor version the class writes (bands write 1).
  virtual int ClassRecordMinor() const { return 0; }
  int RecordVersion() const { return RecordMajor * 10 + RecordMinor; }

 private:
  bool ExpandTextWith(QString& text, bool quietly);
};

// Objects that grow with their contents (memo, line).
class TrpStretcheable : public TrpView {
 public:
  // Height the object needs for what it prints now (band stretching); the object's own height
  // when it does not grow.
  virtual int CalcHeight() { return Height; }
  void CallMethod(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                  QVariant& result) override {
    if (name == QLatin1String("CALCHEIGHT")) result = CalcHeight();
    else TrpView::CallMethod(name, p1, p2, p3, result);
  }
  int StretchPhase = 0;
};

// A stored colour as a QColor: 0x00BBGGRR, 0xFF0000nn a system colour.
QColor ColorFromValue(quint32 value);

// A pen of a colour, width, style and corners, made once for the last few asked: a pen made
// per object costs two heap blocks, and a sheet of labels draws the same few pens thousands of
// times. As QPen(color) gives, with an invalid colour black, as a painter's setPen(QColor) does.
const QPen& KeptPen(const QColor& color, int width = 1, Qt::PenStyle style = Qt::SolidLine,
                    Qt::PenJoinStyle join = Qt::BevelJoin);

// Writes an object record as a prepared page holds it: type byte, class name for add-ins, record.
void WriteViewRecord(QIODevice& s, TrpView& view);

// The stored form of a frame width: whole widths up to 10 as themselves, others in thousandths.
qint32 EncodeFrameWidth(double width);
double DecodeFrameWidth(qint32 stored);

// Creates the object of a record type byte (0 memo, 1 picture, 2 band, 3 subreport, 4 line,
// 10 add-in by class name); nullptr for other bytes and for an add-in class nobody registered
// (which also sets EngineErrorFlag and appends the name to EngineErrorText).
std::unique_ptr<TrpView> CreateViewByType(int type, const QString& className);

// Registers an add-in object class (at most 32; a repeated class is ignored). False when refused.
bool RegisterAddInView(std::unique_ptr<TrpView> prototype, const QString& hint);
int AddInCount();
const TrpView* AddInAt(int index);
QString AddInHint(int index);
// Back to no add-ins (tests).
void ClearAddIns();

// Copies source into target through a version-25 template record.
void CopyViewByStream(TrpView& target, TrpView& source);

}  // namespace report
