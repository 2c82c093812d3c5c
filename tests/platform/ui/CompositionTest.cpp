// The composition rule every text box has from the screen: what a composition over selected text
// does when the program replaces the text meanwhile, how the kept selection is shown, and a box
// that refuses a character as a key refusing it in a commit.
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdlib>

#include "UiFixture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;

namespace {

void Send(QWidget* box, const QString& preedit, const QString& commit = {}) {
  QInputMethodEvent e(preedit, {});
  if (!commit.isEmpty()) e.setCommitString(commit);
  QApplication::sendEvent(box, &e);
}

QString TextOf(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

// A number box: it takes digits alone as keys.
class DigitsBox : public QLineEdit, public TRefusesCharacters {
 public:
  using QLineEdit::QLineEdit;
  bool AcceptsCharacter(QChar c) const override { return c.isDigit(); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!e->text().isEmpty() && !AcceptsCharacter(e->text().at(0))) return;
    QLineEdit::keyPressEvent(e);
  }
};

// The pixels of the box shaded as the kept selection is: the highlight over the base.
int ShadedPixels(QWidget* box) {
  const QImage image = box->grab().toImage();
  const QColor base = box->palette().color(QPalette::Base), mark = box->palette().color(QPalette::Highlight);
  const auto mix = [](int b, int m) { return (b * (255 - 110) + m * 110) / 255; };
  const QColor shade(mix(base.red(), mark.red()), mix(base.green(), mark.green()), mix(base.blue(), mark.blue()));
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - shade.red()) <= 3 && std::abs(c.green() - shade.green()) <= 3 &&
          std::abs(c.blue() - shade.blue()) <= 3)
        ++n;
    }
  return n;
}

}  // namespace

// The program puts a new text in the box while a composition runs over the old one's selected
// text (the query window adds a condition): the composition is withdrawn, and what the input
// method still sends of it is not taken; the box holds the program's text alone.
TEST_F(UiTest, TheProgramReplacingTheTextWithdrawsAComposition) {
  QWidget window;
  window.resize(300, 120);
  auto* edit = new TEdit(&window);
  edit->setGeometry(0, 0, 200, 24);
  auto* memo = new TMemo(&window);
  memo->setGeometry(0, 30, 200, 80);
  Activate(&window);
  const QString mine = QString::fromUtf8("阅览室"), program = QString::fromUtf8("书籍名称='红'");
  for (QWidget* box : {static_cast<QWidget*>(edit), static_cast<QWidget*>(memo)}) {
    SCOPED_TRACE(box->metaObject()->className());
    edit->SetText(mine);
    memo->SetText(mine);
    box->setFocus();
    if (box == edit) edit->selectAll();
    else memo->selectAll();
    Send(box, "yue");
    EXPECT_EQ(TextOf(box), mine);
    if (box == edit) edit->SetText(program);
    else memo->SetText(program);
    EXPECT_EQ(TextOf(box).toStdString(), program.toStdString());
    Send(box, {}, QString::fromUtf8("月"));
    EXPECT_EQ(TextOf(box).toStdString(), program.toStdString());
    QApplication::processEvents();
  }
}

// While the composition runs, the text it will replace is still shown selected; withdrawn, the
// selection is the box's own again.
TEST_F(UiTest, TheKeptSelectionIsShownWhileTheCompositionRuns) {
  QWidget window;
  window.resize(300, 120);
  auto* edit = new TEdit(&window);
  edit->setGeometry(0, 0, 200, 24);
  auto* memo = new TMemo(&window);
  memo->setGeometry(0, 30, 200, 80);
  Activate(&window);
  const QString mine = QString::fromUtf8("阅览室");

  edit->SetText(mine);
  edit->setFocus();
  edit->selectAll();
  Send(edit, "yue");
  EXPECT_GT(ShadedPixels(edit), 0);
  Send(edit, {});
  EXPECT_EQ(edit->selectedText(), mine);
  EXPECT_EQ(ShadedPixels(edit), 0);

  memo->SetText(mine);
  memo->setFocus();
  memo->selectAll();
  Send(memo, "yue");
  const QList<QTextEdit::ExtraSelection> shown = memo->extraSelections();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_EQ(shown.last().cursor.selectedText(), mine);
  Send(memo, {});
  EXPECT_TRUE(memo->extraSelections().isEmpty());
  EXPECT_EQ(memo->textCursor().selectedText(), mine);
}

// A box that refuses a character as a key refuses a commit holding it whole, over its selection
// as at its caret; what it takes replaces the selection.
TEST_F(UiTest, ACommitHoldingACharacterTheBoxRefusesIsRefusedWhole) {
  boxes.Allow(RequestKind::Beep);
  QWidget window;
  window.resize(300, 60);
  auto* box = new DigitsBox(&window);
  box->setGeometry(0, 0, 200, 24);
  Activate(&window);
  box->setText("12");
  box->setFocus();
  box->selectAll();
  Send(box, "yue");
  Send(box, {}, QString::fromUtf8("月"));
  EXPECT_EQ(box->text(), "12");
  box->end(false);
  Send(box, "er");
  Send(box, {}, QString::fromUtf8("3二"));
  EXPECT_EQ(box->text(), "12");
  box->selectAll();
  Send(box, "san");
  Send(box, {}, "3");
  EXPECT_EQ(box->text(), "3");
}
