/*
 * Turns requests for message boxes, questions, file, colour, font and printer dialogs, program
 * starts and beeps into a Request, and brings the reply back as an Answer. The dialog functions
 * near the end fill in the Request and hand it to Respond, which passes it to the current
 * responder. DefaultResponder shows real Qt dialogs; another one installed with SetResponder can
 * answer in its place without changing the callers. Money questions take their own path, which
 * makes the answer that moves nothing both the default and the Escape answer. The installed
 * responder is the shared mutable state here, and it applies to all callers at once.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ScanHold.h"

namespace platform::ui {
namespace {

// Built on first use, so it does not depend on the order in which static objects of different
// sources are initialised.
DefaultResponder& TheDefault() {
  static DefaultResponder responder;  // no Qt object: safe in static storage
  return responder;
}
// The installed responder, or null while TheDefault() answers. It is not owned: nothing here
// deletes it.
Responder* gResponder = nullptr;

// Looked up anew for each dialog, so a dialog opened from a second form gets that form as parent
// rather than an earlier one.
QWidget* DialogParent() { return Screen::Instance().FocusedForm(); }

// The patterns of a text ("*.jpg;*.png" or "*.jpg *.png"); empty unless every word is one.
QStringList PatternsOf(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
  const QStringList words = text.split(separators, Qt::SkipEmptyParts);
  // all_of is also true of an empty list, but then the returned words are empty too, which callers
  // read as "no patterns".
  const bool patterns = std::all_of(words.begin(), words.end(), [](const QString& w) { return w.contains(u'*'); });
  return patterns ? words : QStringList();
}

// "Text (*.txt)|*.txt|All|*.*" -> "Text (*.txt);;All (*.*)". Callers often name the patterns in
// the description already ("PDF文件 (*.pdf)"): the list shows them once, as the mask has them.
QString QtFilter(const QString& filter) {
  if (filter.isEmpty()) return {};
  const QStringList parts = filter.split('|');
  QStringList out;
  // Matches only the last bracket pair, ASCII or full-width, since the inner text may hold no
  // bracket and must reach the end. "报表 (新) (*.xls)" gives the name "报表 (新)" and the tail "*.xls".
  static const QRegularExpression namedTail(QStringLiteral("^(.*?)\\s*[(（]([^()（）]*)[)）]\\s*$"));
  // Parts are read as description and mask pairs; a last part without a partner is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // Qt wants spaces between the patterns of one type, because ";;" separates the types:
    // "*.jpg;*.png" becomes "*.jpg *.png".
    const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
    QString name = parts[i].trimmed();
    const QRegularExpressionMatch tail = namedTail.match(name);
    // Brackets are cut off only when they hold patterns. "Excel (97-2003)" keeps its brackets,
    // since "97-2003" has no asterisk, and becomes "Excel (97-2003) (*.xls)". A description that
    // is itself a pattern is cleared, leaving the mask alone.
    if (tail.hasMatch() && !PatternsOf(tail.captured(2)).isEmpty()) name = tail.captured(1);
    else if (!PatternsOf(name).isEmpty()) name.clear();
    out << (name.isEmpty() ? patterns : name + " (" + patterns + ")");
  }
  // A filter without any "|" forms no pair and goes to Qt as it stands.
  if (out.isEmpty()) out << filter;
  return out.join(";;");
}

// One possible button of a message box: the flag that asks for it, its UTF-8 label, the result it
// returns, and the role by which Qt places it.
struct ButtonSpec {
  TMsgDlgBtn button;
  const char* text;
  int result;
  QMessageBox::ButtonRole role;
};
// The order matters. Request::defaultButton counts the requested buttons in this order, not in
// their order on the screen, and ShowMessageBox and ButtonResults both walk the table. Moving a
// row can change which button is the default.
const ButtonSpec kButtons[] = {
    {mbYes, "是(&Y)", idYes, QMessageBox::YesRole},
    {mbNo, "否(&N)", idNo, QMessageBox::NoRole},
    {mbOK, "确定", idOK, QMessageBox::AcceptRole},
    {mbCancel, "取消", idCancel, QMessageBox::RejectRole},
    {mbAbort, "中止(&A)", idAbort, QMessageBox::RejectRole},
    {mbRetry, "重试(&R)", idRetry, QMessageBox::AcceptRole},
    {mbIgnore, "忽略(&I)", idIgnore, QMessageBox::AcceptRole},
    {mbAll, "全部(&A)", mrAll, QMessageBox::YesRole},
    {mbNoToAll, "全否(&O)", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "全是", mrYesToAll, QMessageBox::YesRole},
    {mbHelp, "帮助(&H)", 0, QMessageBox::HelpRole},
};

// Builds the box from the table, remembers which result belongs to which button, and after the box
// closes translates the clicked button back. A non-zero noMove marks a money question and changes
// the labels, the Escape button and the way the box is run.
Answer ShowMessageBox(const Request& r) {
  QMessageBox box(DialogParent());
  box.setWindowTitle(r.caption);
  box.setText(r.text);
  // What a message says can be copied: a path, a number, a command to type.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  switch (r.icon) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
  }
  QList<QPair<QAbstractButton*, int>> buttons;
  for (const ButtonSpec& def : kButtons) {
    if (!(r.buttons & def.button)) continue;
    // A money question takes no letter as an answer: a scanned number holding a Y or N would
    // otherwise press 是 or 否.
    QString text = QString::fromUtf8(def.text);
    // Removes the bracketed mnemonic, so "是(&Y)" becomes "是". Labels without one stay as they are.
    if (r.noMove) text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    QPushButton* b = box.addButton(text, def.role);
    buttons.append({b, def.result});
  }
  // Flags that match no row still give a box that can be answered. The lines below also need a
  // non-empty list, because buttons.first() is evaluated even when the index is valid.
  if (buttons.isEmpty()) buttons.append({box.addButton(QStringLiteral("确定"),
                                                        QMessageBox::AcceptRole), idOK});
  // An index outside the list falls back to the first button. The cast below is valid because the
  // list holds only what addButton returned for a text and a role, which is a QPushButton.
  QAbstractButton* defaultButton = buttons.value(r.defaultButton, buttons.first()).first;
  box.setDefaultButton(static_cast<QPushButton*>(defaultButton));
  // For an ordinary box the last match wins: with Yes, No and Cancel, No is set first and Cancel
  // then replaces it, as it stands later in the table. For a money question Escape gives exactly
  // noMove.
  for (const auto& b : buttons)
    if (r.noMove ? b.second == r.noMove : b.second == idCancel || b.second == idNo) box.setEscapeButton(b.first);
  if (r.noMove) TScanHold::Run(box, defaultButton);
  else if (TScanHold::AfterAnswer()) TScanHold::Run(box, nullptr);  // the notice of what the answer did
  else box.exec();
  Answer a;
  // Stays in force when the box closes without one of the listed buttons having been clicked.
  a.result = idCancel;
  for (const auto& b : buttons)
    if (box.clickedButton() == b.first) a.result = b.second;
  a.accepted = a.result == idOK || a.result == idYes;
  return a;
}

// Serves both printing and printer setup; pageRange tells them apart. The local printer is
// declared before the dialog so that it outlives the dialog using it when the request brings none.
Answer ShowPrintDialog(const Request& r, bool pageRange) {
  QPrinter local;
  QPrinter* printer = r.printer ? r.printer : &local;
  QPrintDialog dialog(printer, DialogParent());
  // A page range is offered only when the caller knows the last page; a maxPage of 0 leaves the
  // dialog without these limits.
  if (pageRange && r.maxPage > 0) {
    dialog.setMinMax(r.minPage, r.maxPage);
    dialog.setFromTo(r.fromPage, r.toPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  }
  Answer a;
  a.accepted = dialog.exec() == QDialog::Accepted;
  a.result = a.accepted ? idOK : idCancel;
  // The page range is read from the dialog, but copies and collation from the printer, which the
  // dialog sets up. They are filled in after a cancel too, so callers must check accepted first.
  a.fromPage = dialog.fromPage();
  a.toPage = dialog.toPage();
  a.copies = printer->copyCount();
  a.collate = printer->collateCopies();
  return a;
}

}  // namespace

// Uses the same rule as ShowMessageBox: only OK and Yes count as accepted. Retry or "Yes to all"
// must be recognised by result.
Answer Answer::Button(int id) {
  Answer a;
  a.result = id;
  a.accepted = id == idOK || id == idYes;
  return a;
}
Answer Answer::Text(const QString& text) {
  Answer a = Accept();
  a.text = text;
  return a;
}
// Fills both files and text, as the default responder does for a single file, so a caller may read
// either.
Answer Answer::File(const QString& path, int filterIndex) {
  Answer a = Accept();
  a.files = {path};
  a.text = path;
  a.filterIndex = filterIndex;
  return a;
}
Answer Answer::Accept() {
  Answer a;
  a.result = idOK;
  a.accepted = true;
  return a;
}
Answer Answer::Cancel() {
  Answer a;
  a.result = idCancel;
  return a;
}

namespace {

// Whether the desktop has a program for this file: the opener hands a document to the program
// registered for its type, and with none it fails after it has been started, unseen.
bool DesktopOpens(const QString& file) {
  // Without xdg-open the answer is a plain no. The remaining doubtful cases below answer yes, so
  // that opening is at least tried.
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) return false;
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) return true;  // cannot tell
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(file).name()});
  // Waits at most three seconds. A timeout or a query that could not start counts as yes; only a
  // finished query with empty output means that no program is registered.
  if (!query.waitForFinished(3000)) return true;
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

// Shows the real dialog for the kind of request and waits for its end. A cancelled input, colour
// or font dialog hands back the value it was given, with accepted false.
Answer DefaultResponder::Respond(const Request& r) {
  Answer a;
  switch (r.kind) {
    case RequestKind::Message:
    case RequestKind::ErrorBox:
      return ShowMessageBox(r);
    case RequestKind::InputBox: {
      bool ok = false;
      const QString text =
          QInputDialog::getText(DialogParent(), r.caption, r.text, QLineEdit::Normal, r.value, &ok);
      a.accepted = ok;
      a.result = ok ? idOK : idCancel;
      a.text = ok ? text : r.value;
      return a;
    }
    case RequestKind::OpenFile:
    case RequestKind::SaveFile: {
      // Joins folder and file name when both are given; otherwise whichever is there is the
      // starting point.
      const QString start = r.fileName.isEmpty() ? r.initialDir
                            : r.initialDir.isEmpty() ? r.fileName
                                                     : r.initialDir + "/" + r.fileName;
      // Splits the converted filter again so that the 1-based filterIndex can pick a type: 2
      // selects types[1]. An index out of range selects the first type, or an empty text when
      // there are none.
      const QStringList types = QtFilter(r.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
      FileDialogOptions options{r.caption, start, QtFilter(r.filter)};
      options.selectedFilter = types.value(r.filterIndex - 1, types.value(0));
      if (r.kind == RequestKind::SaveFile) {
        options.mode = QFileDialog::AnyFile;
        options.accept = QFileDialog::AcceptSave;
      } else if (r.multiSelect) {
        options.mode = QFileDialog::ExistingFiles;
      }
      // Starts as the requested type, so the index below still names that type if the dialog
      // leaves it unchanged. A type not in the list gives -1 + 1 = 0.
      QString type = options.selectedFilter;
      a.files = RunFileDialog(DialogParent(), options, &type);
      a.filterIndex = int(types.indexOf(type)) + 1;
      if (r.kind == RequestKind::SaveFile && !a.files.isEmpty() && QFileInfo(a.files.front()).suffix().isEmpty()) {
        // The chosen type's extension when it names one ("*.xls"), else the default one.
        const QStringList pairs = r.filter.split(u'|');
        // The masks stand at the odd places of the unconverted filter: type 1 is at 1, type 2 at
        // 3. Type 0 gives -1, for which value() returns an empty mask, and the default extension
        // applies.
        const QString mask = pairs.value(2 * a.filterIndex - 1);
        // Only a single "*.ext" names an extension. "*.xls" turns "report" into "report.xls",
        // while "*.*" and "*.xls;*.xlsx" fall back to defaultExt.
        const bool plain = mask.startsWith(QStringLiteral("*.")) && !mask.contains(u';') && mask.indexOf(u'*', 1) < 0;
        const QString ext = plain ? mask.mid(2) : r.defaultExt;
        if (!ext.isEmpty()) a.files.front() += "." + ext;
      }
      a.accepted = !a.files.isEmpty();
      a.result = a.accepted ? idOK : idCancel;
      a.text = a.files.value(0);
      return a;
    }
    case RequestKind::SelectFolder:
      a.text = RunFileDialog(DialogParent(), {r.caption, r.initialDir, {}, QFileDialog::Directory}).value(0);
      a.accepted = !a.text.isEmpty();
      a.result = a.accepted ? idOK : idCancel;
      return a;
    case RequestKind::Print:
      return ShowPrintDialog(r, true);
    case RequestKind::PrinterSetup:
      return ShowPrintDialog(r, false);
    case RequestKind::PageSetup: {
      QPrinter local;
      QPageSetupDialog dialog(r.printer ? r.printer : &local, DialogParent());
      a.accepted = dialog.exec() == QDialog::Accepted;
      a.result = a.accepted ? idOK : idCancel;
      return a;
    }
    case RequestKind::Color: {
      const QColor c = QColorDialog::getColor(r.color, DialogParent());
      // QColorDialog reports a cancel by returning an invalid colour, not by a flag.
      a.accepted = c.isValid();
      a.color = a.accepted ? c : r.color;
      a.result = a.accepted ? idOK : idCancel;
      return a;
    }
    case RequestKind::Font: {
      bool ok = false;
      a.font = QFontDialog::getFont(&ok, r.font, DialogParent());
      a.accepted = ok;
      if (!ok) a.font = r.font;
      a.result = ok ? idOK : idCancel;
      return a;
    }
    case RequestKind::ShellOpen: {
      const QUrl url = QUrl::fromUserInput(r.target);
      const QFileInfo info(r.target);
      // A program (a path, or a name on the search path) is started; a document or URL goes to
      // the desktop's opener.
      const bool named = !info.exists() && !r.target.contains(u'/') && !r.target.contains(u':') &&
                         !QStandardPaths::findExecutable(r.target).isEmpty();
      // A file counts as a program only if it is executable and has no suffix, so "run.sh" goes to
      // the desktop's opener even with its execute bit set. A bare name such as "gedit" is started
      // when no file of that name exists at that relative path and the search path has it.
      // DesktopOpens is asked only about existing files; folders and URLs go straight to openUrl.
      if ((info.isFile() && info.isExecutable() && info.suffix().isEmpty()) || named)
        a.accepted = QProcess::startDetached(r.target, QProcess::splitCommand(r.parameters));
      else
        a.accepted = (!info.isFile() || DesktopOpens(r.target)) && QDesktopServices::openUrl(url);
      a.result = a.accepted ? idOK : idCancel;
      return a;
    }
    case RequestKind::Beep:
      QApplication::beep();
      a.accepted = true;
      return a;
    case RequestKind::ShowModal:
      // The result is the form's own modal result, and only mrOk counts as accepted. A request
      // without a form is answered as cancelled.
      a.result = r.form ? r.form->RunModalLoop() : mrCancel;
      a.accepted = a.result == mrOk;
      return a;
  }
  return a;
}

Responder& CurrentResponder() { return gResponder ? *gResponder : TheDefault(); }

// Returns the previous responder so that a caller can put it back later; null restores the
// default. The object passed in must live until it is replaced.
Responder* SetResponder(Responder* responder) {
  Responder* old = gResponder;
  gResponder = responder;
  return old;
}

// The dialog functions reach the responder through here. An exception from it becomes a cancelled
// answer, so callers see a failure as a refusal and need no handler of their own.
Answer Respond(const Request& request) {
  try {
    return CurrentResponder().Respond(request);
  } catch (...) {
    // An error box must not recurse into itself.
    if (request.kind != RequestKind::ErrorBox) ShowCurrentException();
    Answer a = Answer::Cancel();
    if (request.kind == RequestKind::ShowModal) a.result = mrCancel;
    return a;
  }
}

// Lists the results in table order, with the same OK fallback as ShowMessageBox, so an index into
// this list means the same button as in the box.
QList<int> ButtonResults(TMsgDlgButtons buttons) {
  QList<int> results;
  for (const ButtonSpec& def : kButtons)
    if (buttons & def.button) results << def.result;
  if (results.isEmpty()) results << idOK;
  return results;
}

// The result the box would give on its default button, found without showing it. The fallback to
// the first entry must stay the same as in ShowMessageBox.
int DefaultResult(const Request& request) {
  const QList<int> results = ButtonResults(request.buttons);
  return results.value(request.defaultButton, results.first());
}

namespace {

// Unpacks Windows-style flags: the lowest four bits choose the buttons, the next four the icon,
// the next four the default button. MB_YESNOCANCEL with 0x100 gives index 1, which is No. Unknown
// values give an OK button and no icon. The kind keeps Request's own default.
Request BoxRequest(const QString& text, const QString& caption, unsigned flags) {
  Request r;
  r.caption = caption;
  r.text = text;
  switch (flags & 0xF) {
    case MB_OKCANCEL: r.buttons = mbOK | mbCancel; break;
    case MB_ABORTRETRYIGNORE: r.buttons = mbAbort | mbRetry | mbIgnore; break;
    case MB_YESNOCANCEL: r.buttons = mbYes | mbNo | mbCancel; break;
    case MB_YESNO: r.buttons = mbYes | mbNo; break;
    case MB_RETRYCANCEL: r.buttons = mbRetry | mbCancel; break;
    default: r.buttons = mbOK; break;
  }
  switch (flags & 0xF0) {
    case MB_ICONERROR: r.icon = mtError; break;
    case MB_ICONQUESTION: r.icon = mtConfirmation; break;
    case MB_ICONWARNING: r.icon = mtWarning; break;
    case MB_ICONINFORMATION: r.icon = mtInformation; break;
    default: r.icon = mtCustom; break;
  }
  r.defaultButton = static_cast<int>((flags >> 8) & 0xF);
  return r;
}

Request DlgRequest(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  // The interface is Chinese throughout, the standard dialog captions too.
  static const char16_t* const kCaptions[] = {u"警告", u"错误", u"信息", u"确认", u""};
  Request r;
  r.caption = type == mtCustom ? Application::Instance().Title()
                               : QString::fromUtf16(kCaptions[type]);
  r.text = text;
  r.icon = type;
  r.buttons = buttons;
  return r;
}

// The one road of every money question: its default is the answer that moves nothing.
int AskMoneyRequest(Request r, int noMove) {
  const QList<int> results = ButtonResults(r.buttons);
  // The answer that moves nothing must be one of the buttons shown, or neither the default nor
  // Escape could lead to it.
  Q_ASSERT(results.contains(noMove));
  r.noMove = noMove;
  // Replaces any default the caller's flags asked for. With Yes and No and a noMove of idNo the
  // index is 1. The lower bound of 0 keeps it valid if indexOf returns -1.
  r.defaultButton = int(std::max<qsizetype>(0, results.indexOf(noMove)));
  return Respond(r).result;
}

}  // namespace

int MessageBox(const QString& text, const QString& caption, unsigned flags) {
  return Respond(BoxRequest(text, caption, flags)).result;
}

// The unnamed last argument is accepted and ignored.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  return Respond(DlgRequest(text, type, buttons)).result;
}

int AskMoney(const QString& text, const QString& caption, unsigned flags, int noMove) {
  return AskMoneyRequest(BoxRequest(text, caption, flags), noMove);
}

int AskMoneyDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int noMove) {
  return AskMoneyRequest(DlgRequest(text, type, buttons), noMove);
}

// True only for an explicit Yes. No, and the idCancel that Respond returns after an exception,
// both read as false.
bool AskMoneyYesNo(const QString& text, unsigned icon) {
  return AskMoney(text, QStringLiteral("提示"), MB_YESNO | icon, idNo) == idYes;
}

void ShowMessage(const QString& text) {
  Request r;
  r.caption = Application::Instance().Title();
  r.text = text;
  r.buttons = mbOK;
  Respond(r);
}

void ShowErrorBox(const QString& text) {
  Request r;
  // This kind tells Respond not to report an exception raised while the error box itself is being
  // shown.
  r.kind = RequestKind::ErrorBox;
  r.caption = Application::Instance().Title();
  r.text = text;
  r.icon = mtError;
  r.buttons = mbOK;
  Respond(r);
}

// InputQuery leaves value alone on a cancel, so the preset comes back; a caller that must tell a
// cancel from an unchanged text needs InputQuery.
QString InputBox(const QString& caption, const QString& prompt, const QString& preset) {
  QString value = preset;
  InputQuery(caption, prompt, value);
  return value;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  Request r;
  r.kind = RequestKind::InputBox;
  r.caption = caption;
  r.text = prompt;
  r.value = value;
  const Answer a = Respond(r);
  if (a.accepted) value = a.text;
  return a.accepted;
}

// A file or folder request; one without a folder of its own starts in the program folder,
// never in the process's working folder.
static Request FileRequest(RequestKind kind, const QString& caption, const QString& filter,
                           const QString& initialDir) {
  Request r;
  r.kind = kind;
  r.caption = caption;
  r.filter = filter;
  r.initialDir = initialDir.isEmpty() ? platform::ProgramDir() : initialDir;
  return r;
}

QString OpenFileDialog(const QString& caption, const QString& filter, const QString& initialDir,
                       const QString& fileName) {
  Request r = FileRequest(RequestKind::OpenFile, caption, filter, initialDir);
  r.fileName = fileName;
  const Answer a = Respond(r);
  // Falls back to text for an answer that carries no file list, such as one made by Answer::Text.
  // An empty string means cancelled.
  return a.accepted ? a.files.value(0, a.text) : QString();
}

QStringList OpenFilesDialog(const QString& caption, const QString& filter,
                            const QString& initialDir) {
  Request r = FileRequest(RequestKind::OpenFile, caption, filter, initialDir);
  r.multiSelect = true;
  const Answer a = Respond(r);
  return a.accepted ? a.files : QStringList();
}

QString SaveFileDialog(const QString& caption, const QString& filter, const QString& initialDir,
                       const QString& fileName, const QString& defaultExt) {
  return SaveFileDialog(caption, filter, initialDir, fileName, defaultExt, nullptr);
}

// filterIndex may be null. Otherwise it carries the 1-based type in and the chosen type out, and a
// cancel leaves it untouched.
QString SaveFileDialog(const QString& caption, const QString& filter, const QString& initialDir,
                       const QString& fileName, const QString& defaultExt, int* filterIndex) {
  Request r = FileRequest(RequestKind::SaveFile, caption, filter, initialDir);
  r.fileName = fileName;
  r.defaultExt = defaultExt;
  // Zero or a negative number means no wish, and the request keeps its own default type.
  if (filterIndex && *filterIndex > 0) r.filterIndex = *filterIndex;
  const Answer a = Respond(r);
  if (!a.accepted) return {};
  // An answer with type 0 does not know the type, so the requested one is reported.
  if (filterIndex) *filterIndex = a.filterIndex > 0 ? a.filterIndex : r.filterIndex;
  return a.files.value(0, a.text);
}

QString SelectFolderDialog(const QString& caption, const QString& initialDir) {
  const Answer a = Respond(FileRequest(RequestKind::SelectFolder, caption, {}, initialDir));
  return a.accepted ? a.text : QString();
}

bool ColorDialog(QColor& color) {
  Request r;
  r.kind = RequestKind::Color;
  r.color = color;
  const Answer a = Respond(r);
  // An answer can be accepted without bringing a colour, as Answer::Accept() does not set one; the
  // validity check then keeps the caller's colour, though the result is still true.
  if (a.accepted && a.color.isValid()) color = a.color;
  return a.accepted;
}

bool FontDialog(QFont& font) {
  Request r;
  r.kind = RequestKind::Font;
  r.font = font;
  const Answer a = Respond(r);
  if (a.accepted) font = a.font;
  return a.accepted;
}

// The request is both input and output. Its kind is overwritten in any case, but range, copies and
// collation change only when the dialog is accepted.
bool PrintDialog(Request& request) {
  request.kind = RequestKind::Print;
  const Answer a = Respond(request);
  if (a.accepted) {
    request.fromPage = a.fromPage;
    request.toPage = a.toPage;
    request.copies = a.copies;
    request.collate = a.collate;
  }
  return a.accepted;
}

// Shows the same dialog as PrintDialog, without the page range.
bool PrinterSetupDialog(QPrinter* printer) {
  Request r;
  r.kind = RequestKind::PrinterSetup;
  r.printer = printer;
  return Respond(r).accepted;
}

bool PageSetupDialog(QPrinter* printer) {
  Request r;
  r.kind = RequestKind::PageSetup;
  r.printer = printer;
  return Respond(r).accepted;
}

bool ShellOpen(const QString& target, const QString& parameters) {
  Request r;
  r.kind = RequestKind::ShellOpen;
  r.target = target;
  r.parameters = parameters;
  return Respond(r).accepted;
}

// Any failure to open ends in a message naming where the file lies, so the user can still find it;
// the path can be copied from the box.
bool OpenFileOrSay(const QString& file) {
  if (ShellOpen(file)) return true;
  MessageBox(QStringLiteral("本机没有可以打开此文件的程序。\n文件保存在：") + QDir::toNativeSeparators(file),
             QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// Both numbers travel in the request for a responder that wants them; DefaultResponder plays the
// plain application beep.
void Beep(int frequency, int duration) {
  Request r;
  r.kind = RequestKind::Beep;
  r.frequency = frequency;
  r.duration = duration;
  Respond(r);
}

void SayLostExcelRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  QStringList named;
  // Names at most 20 rows to keep the box readable: 25 rows give 20 numbers followed by "……".
  for (std::size_t i = 0; i < rows.size() && i < 20; ++i) named << QString::number(rows[i]);
  if (rows.size() > 20) named << QStringLiteral("……");
  MessageBox(QStringLiteral("Excel文件中第 ") + named.join(QStringLiteral("、")) +
                 QStringLiteral(" 行有Excel文件的编码存不下的字符（如生僻字），已写成“?”，请在Excel中改正。"),
             QStringLiteral("提示"), MB_ICONEXCLAMATION);
}

// The focus moves after the box has closed, so the user lands in the field to correct. Nothing
// moves when AsControl finds no control.
void Warn(const QString& text, QWidget* focus) {
  MessageBox(text, QStringLiteral("提示"), MB_OK | MB_ICONEXCLAMATION);
  if (auto* control = AsControl(focus)) control->SetFocus();
}

void Inform(const QString& text) { MessageBox(text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION); }

// For questions that move no money: the default is the first button, Yes, unless the icon argument
// also carries default-button bits.
bool AskYesNo(const QString& text, unsigned icon) {
  return MessageBox(text, QStringLiteral("提示"), MB_YESNO | icon) == idYes;
}

}  // namespace platform::ui
