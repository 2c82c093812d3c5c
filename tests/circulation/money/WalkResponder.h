#pragma once
// The boxes of one step of the money walk: each step says which boxes it expects (by a part of
// their text, or a modal window by its class) and how it answers them; a box nobody expected is
// answered with a cancel and reported with the step. Unlike the scripted responder, a rule may
// be optional (a refusal that may or may not come) and matches wherever it stands in the step.
#include <QString>
#include <QStringList>
#include <QRegularExpression>
#include <functional>
#include <optional>
#include <set>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedResponder.h"

namespace money_walk {

class WalkResponder : public platform::ui::Responder {
 public:
  using Handler = std::function<platform::ui::Answer(const platform::ui::Request&)>;
  WalkResponder() { previous_ = platform::ui::SetResponder(this); }
  ~WalkResponder() override { platform::ui::SetResponder(previous_); }

  // A box whose text contains `part`, answered with `button`; `needed` ones must come.
  void Box(const QString& part, int button = platform::ui::idOK, bool needed = true) {
    rules_.push_back({platform::ui::RequestKind::Message, part,
                      [button](const platform::ui::Request&) { return platform::ui::Answer::Button(button); },
                      needed, 0});
  }
  void Box(const QString& part, Handler handler, bool needed = true) {
    rules_.push_back({platform::ui::RequestKind::Message, part, std::move(handler), needed, 0});
  }
  // A modal window of this class; the handler fills it and returns its modal result.
  void Modal(const QString& form, std::function<int(platform::ui::TForm&)> act) {
    rules_.push_back({platform::ui::RequestKind::ShowModal, form,
                      [act](const platform::ui::Request& r) {
                        platform::ui::Answer a;
                        a.result = r.form ? act(*r.form) : platform::ui::mrCancel;
                        return a;
                      },
                      true, 0});
  }

  // The library's money as another desk reads it. Watched, every question (a box of more than
  // one button) is judged by what its answer did: one after whose answer money was written must
  // have been asked as a money question whose default, the answer a stray Enter gives, is the one
  // that moves nothing; an answer that moves nothing must have written nothing.
  void WatchMoney(std::function<QString()> money) { money_ = std::move(money); }
  // Judges the last question by what was written since its answer (at the next box, and at the
  // end of each step).
  void Settle() {
    if (!open_ || !money_) return;
    const Asked asked = *open_;
    open_.reset();
    const bool moved = money_() != asked.money;
    const platform::ui::Request& r = asked.request;
    const QString said = r.text.section(u'\n', 0, 0);
    const int enter = platform::ui::DefaultResult(r);
    if (moved && (!r.noMove || enter != r.noMove))
      judged_ << QStringLiteral("money written after a question whose Enter (%1) is not its no-move answer: %2")
                     .arg(enter)
                     .arg(said);
    if (moved && asked.answer == enter)
      judged_ << QStringLiteral("money written after the default answer (%1) of: %2").arg(enter).arg(said);
    if (moved || r.noMove) {
      // What the closing note lists: the question without its names and amounts.
      static const QRegularExpression names(QStringLiteral("【[^】]*】|《[^》]*》|￥[0-9,.]+|[0-9]+"));
      QString kind = said;
      kind.replace(names, QStringLiteral("…"));
      covered_.insert(QStringLiteral("%1 [Enter: %2]").arg(kind).arg(enter));
    }
  }
  const std::set<QString>& Covered() const { return covered_; }

  platform::ui::Answer Respond(const platform::ui::Request& r) override {
    if (r.kind == platform::ui::RequestKind::Beep) return {};
    Settle();
    const platform::ui::Answer a = Reply(r);
    if (money_ && r.kind == platform::ui::RequestKind::Message && platform::ui::ButtonResults(r.buttons).size() > 1)
      open_ = Asked{r, a.result, money_()};
    return a;
  }

  platform::ui::Answer Reply(const platform::ui::Request& r) {
    seen_ << platform::ui::Describe(r);
    for (Rule& rule : rules_) {
      if (rule.hits > 0 || rule.kind != r.kind) continue;
      if (r.kind == platform::ui::RequestKind::ShowModal) {
        if (!r.form) continue;
        QString name = QString::fromLatin1(r.form->metaObject()->className());
        name = name.mid(name.lastIndexOf(':') + 1);
        if (name != rule.part) continue;
      } else if (!r.text.contains(rule.part)) {
        continue;
      }
      ++rule.hits;
      return rule.answer(r);
    }
    unexpected_ << platform::ui::Describe(r);
    platform::ui::Answer no = platform::ui::Answer::Cancel();
    if (r.kind == platform::ui::RequestKind::ShowModal) no.result = platform::ui::mrCancel;
    return no;
  }

  // What went wrong in the step: boxes nobody expected, expected boxes that never came.
  QStringList Problems() const {
    QStringList out = judged_;
    for (const QString& u : unexpected_) out << QStringLiteral("unexpected box: ") + u;
    for (const Rule& rule : rules_)
      if (rule.needed && rule.hits == 0) out << QStringLiteral("no box containing: ") + rule.part;
    return out;
  }
  bool Came(const QString& part) const {
    for (const QString& s : seen_)
      if (s.contains(part)) return true;
    return false;
  }
  const QStringList& Seen() const { return seen_; }
  void Clear() {
    rules_.clear();
    seen_.clear();
    unexpected_.clear();
    judged_.clear();
    open_.reset();
  }

 private:
  struct Rule {
    platform::ui::RequestKind kind;
    QString part;
    Handler answer;
    bool needed;
    int hits;
  };
  struct Asked {
    platform::ui::Request request;
    int answer;
    QString money;  // as it stood once the question was answered
  };
  platform::ui::Responder* previous_ = nullptr;
  QList<Rule> rules_;
  QStringList seen_, unexpected_, judged_;
  std::function<QString()> money_;
  std::optional<Asked> open_;
  std::set<QString> covered_;
};

}  // namespace money_walk
