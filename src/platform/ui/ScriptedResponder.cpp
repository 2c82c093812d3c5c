/*
 * Answers the program's UI requests from a prepared script instead of a user. Construction
 * installs the object as the responder and destruction puts the previous one back, so nested
 * responders must end in reverse order. Respond records each request, tries the script's next
 * step, then the standing Allow answers, and otherwise reports a failure and returns a cancelling
 * answer so the caller can go on.
 */
#include "platform/ui/ScriptedResponder.h"

#include <QDebug>

#include "platform/ui/Form.h"

namespace platform::ui {
namespace {

QString KindName(RequestKind kind) {
  switch (kind) {
    case RequestKind::Message: return "Message";
    case RequestKind::ErrorBox: return "ErrorBox";
    case RequestKind::InputBox: return "InputBox";
    case RequestKind::OpenFile: return "OpenFile";
    case RequestKind::SaveFile: return "SaveFile";
    case RequestKind::SelectFolder: return "SelectFolder";
    case RequestKind::Print: return "Print";
    case RequestKind::PrinterSetup: return "PrinterSetup";
    case RequestKind::PageSetup: return "PageSetup";
    case RequestKind::Color: return "Color";
    case RequestKind::Font: return "Font";
    case RequestKind::ShellOpen: return "ShellOpen";
    case RequestKind::Beep: return "Beep";
    case RequestKind::ShowModal: return "ShowModal";
  }
  return {};
}

// The class name comes with its namespaces: "app::TLoanForm" gives "TLoanForm".
QString FormClassName(const TForm* form) {
  QString name = QString::fromLatin1(form->metaObject()->className());
  const int colon = name.lastIndexOf(':');
  return colon >= 0 ? name.mid(colon + 1) : name;
}

// An empty match accepts any request of the kind. A form must equal the class or object name in
// full; other kinds need only contain the text, case included, in one of four fields.
bool Matches(const Request& r, RequestKind kind, const QString& match) {
  if (r.kind != kind) return false;
  if (match.isEmpty()) return true;
  if (kind == RequestKind::ShowModal)
    return r.form && (FormClassName(r.form) == match || r.form->objectName() == match);
  return r.text.contains(match) || r.caption.contains(match) || r.target.contains(match) ||
         r.fileName.contains(match);
}

// An input box gets its own value back, and a form gets mrCancel, since its caller reads the
// result code.
Answer Unanswered(const Request& r) {
  Answer a = Answer::Cancel();
  if (r.kind == RequestKind::InputBox) a.text = r.value;
  if (r.kind == RequestKind::ShowModal) a.result = mrCancel;
  return a;
}

}  // namespace

QString Describe(const Request& r) {
  QString d = KindName(r.kind);
  if (r.kind == RequestKind::ShowModal && r.form) return d + " " + FormClassName(r.form);
  if (!r.caption.isEmpty()) d += " [" + r.caption + "]";
  if (!r.text.isEmpty()) d += " \"" + r.text + "\"";
  if (!r.target.isEmpty()) d += " " + r.target;
  return d;
}

ScriptedResponder::ScriptedResponder() { previous_ = SetResponder(this); }

ScriptedResponder::~ScriptedResponder() { SetResponder(previous_); }

ScriptedResponder& ScriptedResponder::Expect(RequestKind kind, Answer answer) {
  return Expect(kind, QString(), answer);
}

ScriptedResponder& ScriptedResponder::Expect(RequestKind kind, const QString& textContains,
                                             Answer answer) {
  script_.append({kind, textContains, [answer](const Request&) { return answer; }});
  return *this;
}

ScriptedResponder& ScriptedResponder::Expect(RequestKind kind,
                                             std::function<Answer(const Request&)> handler) {
  script_.append({kind, QString(), std::move(handler)});
  return *this;
}

// Only mrOk counts as accepted; any other code still reaches the caller in `result`.
ScriptedResponder& ScriptedResponder::ExpectModal(const QString& form,
                                                  std::function<int(TForm&)> handler) {
  script_.append({RequestKind::ShowModal, form, [handler](const Request& r) {
                    Answer a;
                    a.result = handler(*r.form);
                    a.accepted = a.result == mrOk;
                    return a;
                  }});
  return *this;
}

// Unlike an expected step, this one is never used up and has no place in the order.
ScriptedResponder& ScriptedResponder::Allow(RequestKind kind, Answer answer) {
  allowed_.append({kind, QString(), [answer](const Request&) { return answer; }});
  return *this;
}

void ScriptedResponder::OnFailure(std::function<void(const QString&)> callback) {
  onFailure_ = std::move(callback);
}

// The failure is kept in either case; a callback replaces the warning. Execution continues unless
// the callback itself stops it.
void ScriptedResponder::Fail(const QString& message) {
  failures_.append(message);
  if (onFailure_)
    onFailure_(message);
  else
    qWarning().noquote() << message;
}

Answer ScriptedResponder::Respond(const Request& request) {
  requests_.append(request);
  // Only the first step is tried. With Message then InputBox scripted, an InputBox arriving first
  // fails unless allowed, and Message stays next in line.
  if (!script_.isEmpty() && Matches(request, script_.first().kind, script_.first().match)) {
    // The step leaves the script before its handler runs, because a handler that drives a form can
    // raise further requests, and these must meet the following step. The copy keeps the handler
    // alive meanwhile.
    const Step step = script_.takeFirst();
    return step.answer(request);
  }
  for (const Step& step : allowed_)
    if (Matches(request, step.kind, step.match)) return step.answer(request);
  QString message = "unexpected request: " + Describe(request);
  if (!script_.isEmpty()) {
    Request expected;
    expected.kind = script_.first().kind;
    message += "; expected " + KindName(expected.kind);
    if (!script_.first().match.isEmpty()) message += " \"" + script_.first().match + "\"";
  }
  Fail(message);
  return Unanswered(request);
}

// Includes texts of unexpected requests too, in order of arrival, as Respond records before it
// matches.
QStringList ScriptedResponder::Messages() const {
  QStringList texts;
  for (const Request& r : requests_)
    if (r.kind == RequestKind::Message || r.kind == RequestKind::ErrorBox) texts << r.text;
  return texts;
}

}  // namespace platform::ui
