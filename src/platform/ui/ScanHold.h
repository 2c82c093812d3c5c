#pragma once
// A question that moves money, on screen. A scanner ends each scan with Enter and sends the next
// one at once, whatever window has opened meanwhile: its keys reach the window it typed at until
// the question takes the focus. The question blocks the windows behind itself, not through the
// toolkit's modality (which drops their keys unseen), so every key typed while it is open is seen:
// characters are held, never an answer, and the Enter that ends them closes the question with its
// default answer, the one that moves nothing. Once the question is gone and the handler that asked
// it is done, the scan goes, as typed, to the control of that window that then has the focus, so
// the book scanned after the reader is not lost, nor taken by a box that follows the answer.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QAbstractButton;
class QMessageBox;
class QWidget;

namespace platform::ui {

class ClosedBoxKeys;

class TScanHold : public QObject {
 public:
  // Shows `box` and waits until it is answered; Enter after held characters clicks `noMove`.
  // Until then the windows shown before it take no input. Without `noMove` the box is a notice:
  // it holds a scan the same way, and only the librarian closes it.
  static void Run(QMessageBox& box, QAbstractButton* noMove);
  // Whether the handler that asked a money question is still running after the answer: a box it
  // shows now comes amid a scan as the question did.
  static bool AfterAnswer();

  struct HeldKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TScanHold(QMessageBox& box, QAbstractButton* noMove);
  ~TScanHold() override;
  // The window that asked takes the keys again, before the question leaves the screen: while
  // no window has them the server would send a scan's keys nowhere.
  void ReturnFocus();
  // Hands the held scan to the focused control of the window that asked once the running handler
  // is done (it moves the focus first, and a box it opens after the answer is closed by then).
  void HandBack();
  // Whether an Enter ends a scan: the last key held, here or by a question before, a character.
  bool ScanGoingOn() const;

  QPointer<QMessageBox> box_;
  QPointer<QWidget> from_;  // the window that asked
  QPointer<QAbstractButton> noMove_;
  QList<QPointer<QWidget>> behind_;  // the windows the question blocks
  QList<HeldKey> held_;
  bool ended_ = false;  // answered: later keys are held, none answers
  bool focusReturned_ = false;
  std::shared_ptr<ClosedBoxKeys> closedBoxKeys_;  // lives on with a held scan
};

}  // namespace platform::ui
