#pragma once
// Process-wide state of the report engine (one thread: the window thread) and the seams through
// which it shows messages and asks for a template's password.
#include <QString>
#include <QVariant>
#include <functional>

namespace report {

class TrpReport;
class TrpPage;
class TrpView;
class TrpObject;

inline int StreamVersion = 25;       // version byte of the stream being read
inline int EngineMode = 0;           // 0 designing, 1 building / previewing / printing
inline TrpReport* ActiveReport = nullptr;
inline TrpPage* ActivePage = nullptr;
inline TrpView* ActiveView = nullptr;
inline quint32 NextObjectID = 0;     // never reset while the program runs
inline bool EngineErrorFlag = false;
inline QString EngineErrorText;
inline bool FirstPassOnly = false;   // first pass of a two-pass build: nothing is written
inline bool DialogCancelled = false;  // a dialog page of the running build was cancelled
inline int ExportTotalPages = 0;     // pages of the export running; its progress shows "n 从 total"

// What objects ask of the build that prints them; the band engine implements it.
class TrpBuildContext {
 public:
  virtual ~TrpBuildContext() = default;
  // The printed text of one [expression] of the object (display format and "#" suffix applied).
  virtual QString ExpandValue(const QString& expression, TrpView& view) = 0;
  // The same without recording an error: false when the expression cannot be evaluated.
  virtual bool TryExpandValue(const QString& expression, TrpView& view, QString* value) {
    *value = ExpandValue(expression, view);
    return true;
  }
  // Blob loading and the report's OnBeforePrint with the object's PrintedLines.
  virtual void BeforePrintView(TrpView& view) = 0;
  virtual bool HasBeforePrint() const = 0;
  virtual void RunViewScript(TrpView& view) = 0;
  // Top and printed height of the band being printed; false outside a band.
  virtual bool PrintingBand(int* top, int* height, int* bandType) const { return false; }
  // What the build added to the Left of the object it prints now (page columns, cross cells).
  virtual int PrintShiftX() const { return 0; }
  // The right edge objects align to on the design page: the first page column's while a page
  // of several columns prints, else the print area's.
  virtual int AlignRight(int printAreaRight) const { return printAreaRight; }
  // The object of the active page lies in one of its bands (its Top is then band-relative).
  virtual bool HeldByBand(const TrpView& view) const { return false; }
  // The band being printed grows with its contents.
  virtual bool PrintingStretchedBand() const { return false; }
  // The memo's highlight condition; false when it does not hold or cannot be evaluated.
  virtual bool HighlightHolds(TrpView& view, const QString& condition) { return false; }
  // An expression's value (method parameters of objects).
  virtual QVariant Evaluate(const QString& expression) { return QVariant(expression); }
};
inline TrpBuildContext* ActiveBuild = nullptr;

// Message box with caption 55206 "错误" and the error icon. The program installs a hook that
// shows it; without one the text only goes to the log.
using ErrorBoxHook = std::function<void(const QString& text, const QString& caption)>;
void SetErrorBoxHook(ErrorBoxHook hook);
void ShowErrorBox(const QString& text);

// An information box (caption "提示"), e.g. that a print was cancelled; through the same kind
// of hook, logged without one.
void SetInfoBoxHook(ErrorBoxHook hook);
void ShowInfoBox(const QString& text);

// Password prompt for protected templates: true with the entered text, false when cancelled.
// Without a hook every prompt counts as cancelled.
using PasswordPromptHook = std::function<bool(QString* password)>;
void SetPasswordPromptHook(PasswordPromptHook hook);
bool AskTemplatePassword(QString* password);

// Editors the designer installs for property records (the records only name them).
enum class EditorKind {
  None, Tag, Memo, Restrictions, Picture, DataField, Font, DisplayFormat, Highlight,
  DataSource, CrossDataSource, PageScript, Chart, Barcode
};
// Each editor is a hook the designer fills while it is open (empty otherwise): the text and
// script editor, the picture editor, the tag, restriction, highlight and font dialogs, the
// data-field picker, the data-source editors of data and cross-tab bands, the group condition;
// beside them the display format, a page's script and the chart's and barcode's own editors.
using ObjectEditorHook = std::function<void(TrpObject& object)>;
inline ObjectEditorHook EditTextHook, EditPictureHook, EditTagHook, EditRestrictionsHook, EditHighlightHook,
    PickDataFieldHook, EditBandSourceHook, EditCrossSourceHook, EditGroupHook, EditFontHook, EditFormatHook,
    EditPageScriptHook, EditChartHook, EditBarcodeHook;
// The hook of an editor kind; null for EditorKind::None.
ObjectEditorHook* EditorHookOf(EditorKind kind);
// Empties every hook (the designer is closing).
void ClearEditorHooks();
// Runs the hook of the kind on the object; nothing when it is empty.
void OpenPropertyEditor(EditorKind kind, TrpObject& object);

}  // namespace report
