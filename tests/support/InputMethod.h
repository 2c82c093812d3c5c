#pragma once
// Chinese typed as a user types it: pinyin keys sent through the X server (XTest) to a real input
// method, ibus with its pinyin engine, which scripts/under-ibus starts for the test program (the
// ctest variants <name>_ime). The watch records what the input method showed and committed, so a
// test checks the rows against the commit rather than guessing the engine's first candidate.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace testing_support::ime {

// The program runs on the input method under X (scripts/under-ibus inside scripts/under-x).
bool Running();

// Brings `window` to the front with the keyboard's focus, so the X server's keys reach it.
bool Activate(QWidget* window);

class Watch : public QObject {
 public:
  Watch();
  ~Watch() override;
  // The composition a text box shows now (empty when none).
  QString Preedit() const { return preedit_; }
  // Every commit a text box received, in order.
  QStringList Commits() const { return commits_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString preedit_;
  QStringList commits_;
};

// Types pinyin letters and waits until a text box shows them composing; false when none does.
bool Compose(Watch& watch, const QString& pinyin);
// Space: the input method commits its first candidate. The commit, or empty when none came.
QString CommitFirst(Watch& watch);
// Escape: the composition is withdrawn. False when the text box still shows it.
bool Withdraw(Watch& watch);
// Backspace once for each letter composed: the composition is emptied. False when it still shows.
bool EraseAll(Watch& watch, const QString& pinyin);

}  // namespace testing_support::ime
