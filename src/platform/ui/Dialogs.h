#pragma once
// Every box and dialog the system shows goes through Respond(): one request, one answer, from a
// replaceable responder. The default responder shows real Qt dialogs; tests install a
// ScriptedResponder (nothing blocks, opens another program or sounds).
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPrinter;
class QWidget;

namespace platform::ui {

class TForm;

// Message box icons.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Message box buttons (a set).
enum TMsgDlgBtn : int {
  mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8, mbAbort = 0x10, mbRetry = 0x20,
  mbIgnore = 0x40, mbAll = 0x80, mbNoToAll = 0x100, mbYesToAll = 0x200, mbHelp = 0x400,
};
using TMsgDlgButtons = int;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Results of boxes (id*) and of modal forms (mr*): the same numbers.
enum : int {
  idOK = 1, idCancel = 2, idAbort = 3, idRetry = 4, idIgnore = 5, idYes = 6, idNo = 7,
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
  mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

// Flags of MessageBox(text, caption, flags), as the windows pass them.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = 0x40,
  MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};

enum class RequestKind {
  Message,       // MessageBox, MessageDlg, ShowMessage
  ErrorBox,      // the standard error box (an exception no handler caught)
  InputBox,      // caption, prompt (text), preset (value) -> text, accepted
  OpenFile,      // caption, filter, initialDir, fileName -> files, accepted
  SaveFile,      // caption, filter, initialDir, fileName, defaultExt -> files[0], accepted
  SelectFolder,  // caption, initialDir -> text, accepted
  Print,         // printer, page range, copies -> accepted (printer updated)
  PrinterSetup,  // printer -> accepted
  PageSetup,     // printer -> accepted
  Color,         // color -> color, accepted
  Font,          // font -> font, accepted
  ShellOpen,     // target (file, URL or program), parameters -> accepted (started)
  Beep,          // frequency (Hz, 0 = the default sound), duration (ms)
  ShowModal,     // form -> result (a modal result)
};

struct Request {
  RequestKind kind = RequestKind::Message;
  QString caption;
  QString text;  // message, prompt
  TMsgDlgType icon = mtCustom;
  TMsgDlgButtons buttons = mbOK;
  int defaultButton = 0;  // index among the buttons shown (0 = the first)
  int noMove = 0;         // a question that moves money: the result that moves nothing (else 0)
  QString value;          // input box preset
  QString filter;         // "Text files (*.txt)|*.txt|All (*.*)|*.*" as the windows write it
  QString initialDir;
  QString fileName;
  QString defaultExt;
  int filterIndex = 1;  // the file type shown first, 1 for the filter's first pair
  bool multiSelect = false;
  QString target;  // ShellOpen
  QString parameters;
  QPrinter* printer = nullptr;  // Print, PrinterSetup, PageSetup (may be null: no printer)
  int fromPage = 0, toPage = 0, minPage = 0, maxPage = 0, copies = 1;
  bool collate = false;
  QColor color;
  QFont font;
  int frequency = 0, duration = 0;  // Beep
  TForm* form = nullptr;            // ShowModal
};

struct Answer {
  int result = 0;         // id* for message boxes, mr* for ShowModal
  bool accepted = false;  // a dialog confirmed (input, files, print, colour, font, shell)
  QString text;           // input box text, chosen folder
  QStringList files;      // chosen files (first is the one file)
  int filterIndex = 0;    // the file type chosen (1 for the first); 0: the one shown first
  int fromPage = 0, toPage = 0, copies = 1;
  bool collate = false;
  QColor color;
  QFont font;

  static Answer Button(int id);
  static Answer Text(const QString& text);
  static Answer File(const QString& path, int filterIndex = 0);
  static Answer Accept();
  static Answer Cancel();
};

class Responder {
 public:
  virtual ~Responder() = default;
  virtual Answer Respond(const Request& request) = 0;
};

// Real Qt dialogs, a real beep, the desktop's opener; ShowModal runs the form's own loop.
class DefaultResponder : public Responder {
 public:
  Answer Respond(const Request& request) override;
};

// The responder in use (the default one when none is installed).
Responder& CurrentResponder();
// Installs a responder (null: the default); returns the one it replaced.
Responder* SetResponder(Responder* responder);

// Hands a request to the current responder. Never lets an exception out.
Answer Respond(const Request& request);

// The results of a box's buttons in the order they are shown, and the one its default button
// gives: what Enter answers.
QList<int> ButtonResults(TMsgDlgButtons buttons);
int DefaultResult(const Request& request);

// ---- The calls the windows make ----

// Windows-style box: MB_* button and icon flags; returns id*.
int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);
// Captioned by the type ("Warning", "Error", "Information", "Confirm"); returns mr*.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// Captioned by the application title, OK only.
void ShowMessage(const QString& text);
// The standard error box: application title, stop icon, OK.
void ShowErrorBox(const QString& text);
// The edited text, or the preset when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& preset);
// True and the text when confirmed.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// Empty when cancelled.
QString OpenFileDialog(const QString& caption, const QString& filter,
                       const QString& initialDir = {}, const QString& fileName = {});
QStringList OpenFilesDialog(const QString& caption, const QString& filter,
                            const QString& initialDir = {});
QString SaveFileDialog(const QString& caption, const QString& filter,
                       const QString& initialDir = {}, const QString& fileName = {},
                       const QString& defaultExt = {});
// The same, the file type shown first given by *filterIndex (1 for the first) and the one the
// user chose returned there. A name typed without extension takes the chosen type's.
QString SaveFileDialog(const QString& caption, const QString& filter, const QString& initialDir,
                       const QString& fileName, const QString& defaultExt, int* filterIndex);
QString SelectFolderDialog(const QString& caption, const QString& initialDir = {});
// A colour or font, or nothing when cancelled (the argument keeps its value).
bool ColorDialog(QColor& color);
bool FontDialog(QFont& font);
// Print dialogs edit `printer` (null when there is none) and the page range.
bool PrintDialog(Request& request);
bool PrinterSetupDialog(QPrinter* printer);
bool PageSetupDialog(QPrinter* printer);
// Opens a file with its program, a URL in the browser, or starts a program; false on failure.
bool ShellOpen(const QString& target, const QString& parameters = {});
// Opens a file the program just wrote; when no program of the desktop opens it, says so and
// where the file is. False when it was not opened.
bool OpenFileOrSay(const QString& file);
// frequency 0: the default sound.
void Beep(int frequency = 0, int duration = 0);

// The program's own "提示" boxes: a warning (exclamation, OK), a notice (information, OK) and a
// Yes/No question (true on Yes). A warning with `focus` puts the focus back on that control.
void Warn(const QString& text, QWidget* focus = nullptr);
void Inform(const QString& text);
bool AskYesNo(const QString& text, unsigned icon = MB_ICONEXCLAMATION);

// A question whose answer moves money (takes, deducts, refunds, books, forgives or deletes a
// charge or a deposit): every such question goes through here. `noMove` (idNo, idCancel) is the
// answer that moves nothing; it is the default button, so a stray Enter (a scanner ends each
// scan with one) never books a yuan, and Esc gives it too. On screen no letter answers the box,
// and what is typed at it with the Enter that ends it is a scan meant for the window behind:
// the box answers `noMove` and the scan reaches that window once the box is gone.
int AskMoney(const QString& text, const QString& caption, unsigned flags, int noMove);
// The same in MessageDlg's shape (caption by the type); returns mr*.
int AskMoneyDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int noMove);
// A "提示" Yes/No money question: true on Yes; No is the default.
bool AskMoneyYesNo(const QString& text, unsigned icon = MB_ICONEXCLAMATION);
// Names the rows (1-based, ascending, the first twenty) of an Excel file just written whose
// characters its code page could not hold and were written as "?", so the librarian can correct
// them there; said before the export's success. Nothing for no rows.
void SayLostExcelRows(const std::vector<int>& rows);

}  // namespace platform::ui
