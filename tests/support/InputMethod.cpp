#include "support/InputMethod.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>

#include "platform/ui/Keys.h"
#include "support/XInput.h"

namespace testing_support::ime {
namespace {
constexpr int kWaitMs = 10000;
}

bool Running() {
  return qEnvironmentVariable("LIBRARY_INPUT_METHOD") == QLatin1String("ibus") && xinput::Available();
}

bool Activate(QWidget* window) {
  window = window->window();
  window->show();
  window->raise();
  window->activateWindow();
  // The toolkit's word that the window is active is not the server's: the keys go where the
  // server has the focus.
  return xinput::AwaitFocus(window->windowHandle(), kWaitMs) && QTest::qWaitForWindowActive(window, kWaitMs);
}

Watch::Watch() { qApp->installEventFilter(this); }
Watch::~Watch() { qApp->removeEventFilter(this); }

bool Watch::eventFilter(QObject* watched, QEvent* event) {
  // The event a grid hands on to its editor is the same event: counted at the text box only (or
  // the combo or spin box whose edit it is).
  if (event->type() == QEvent::InputMethod && watched->isWidgetType() &&
      platform::ui::TextBoxOf(static_cast<QWidget*>(watched))) {
    auto* im = static_cast<QInputMethodEvent*>(event);
    preedit_ = im->preeditString();
    if (!im->commitString().isEmpty()) commits_ << im->commitString();
  }
  return false;
}

bool Compose(Watch& watch, const QString& pinyin) {
  xinput::Type(pinyin);
  xinput::Sync();
  // The engine shows the letters, or already the candidate they spell.
  return QTest::qWaitFor([&] { return !watch.Preedit().isEmpty(); }, kWaitMs) &&
         QTest::qWaitFor([&] { return watch.Preedit().size() >= 1 && (watch.Preedit().contains(pinyin.right(1)) ||
                                                                      !watch.Preedit().at(0).isLetter() ||
                                                                      watch.Preedit().at(0).unicode() > 0x7f); },
                         kWaitMs);
}

QString CommitFirst(Watch& watch) {
  const qsizetype before = watch.Commits().size();
  xinput::Tap("space");
  if (!QTest::qWaitFor([&] { return watch.Commits().size() > before; }, kWaitMs)) return {};
  return watch.Commits().mid(before).join(QString());
}

bool Withdraw(Watch& watch) {
  xinput::Tap("Escape");
  return QTest::qWaitFor([&] { return watch.Preedit().isEmpty(); }, kWaitMs);
}

bool EraseAll(Watch& watch, const QString& pinyin) {
  for (qsizetype i = 0; i < pinyin.size(); ++i) xinput::Tap("BackSpace");
  return QTest::qWaitFor([&] { return watch.Preedit().isEmpty(); }, kWaitMs);
}

}  // namespace testing_support::ime
