#pragma once
// The responder of tests: records every request and answers from a script, in order.
//
//   ScriptedResponder boxes;  // installed for its lifetime
//   boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
//   boxes.Expect(RequestKind::Message, "书籍借阅成功！", Answer::Button(idOK));
//   boxes.ExpectModal("TfrmSelBook", [](TForm& f) { ...; return mrOk; });
//   ... act ...
//   EXPECT_TRUE(boxes.Done());  // every expected request came, nothing else did
//
// A request the script does not expect next is a failure: it is recorded (Failures()) and
// handed to the failure callback, and answered with a cancel. Nothing blocks, opens another
// program or sounds.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/ui/Dialogs.h"

namespace platform::ui {

class ScriptedResponder : public Responder {
 public:
  ScriptedResponder();  // installs itself
  ~ScriptedResponder() override;  // puts the previous responder back

  // The next request must be of this kind (and, when given, its text or form must contain
  // `textContains`, or for ShowModal the form's class name or Name must equal it).
  ScriptedResponder& Expect(RequestKind kind, Answer answer = {});
  ScriptedResponder& Expect(RequestKind kind, const QString& textContains, Answer answer);
  ScriptedResponder& Expect(RequestKind kind, std::function<Answer(const Request&)> handler);
  // The next request must show `form` (class name or Name); the handler may set fields or
  // click controls and returns the modal result.
  ScriptedResponder& ExpectModal(const QString& form, std::function<int(TForm&)> handler);
  // Requests of this kind are answered at any time, any number of times (beeps, say).
  ScriptedResponder& Allow(RequestKind kind, Answer answer = {});

  void OnFailure(std::function<void(const QString&)> callback);

  Answer Respond(const Request& request) override;

  const QList<Request>& Requests() const { return requests_; }
  // Texts of the Message and ErrorBox requests, in order.
  QStringList Messages() const;
  const QStringList& Failures() const { return failures_; }
  int Pending() const { return static_cast<int>(script_.size()); }
  // No failure and no expected request left.
  bool Done() const { return failures_.isEmpty() && script_.isEmpty(); }

 private:
  struct Step {
    RequestKind kind;
    QString match;
    std::function<Answer(const Request&)> answer;
  };
  void Fail(const QString& message);

  Responder* previous_ = nullptr;
  QList<Step> script_;
  QList<Step> allowed_;
  QList<Request> requests_;
  QStringList failures_;
  std::function<void(const QString&)> onFailure_;
};

// Short description of a request, for failure texts.
QString Describe(const Request& request);

}  // namespace platform::ui
