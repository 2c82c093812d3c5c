// The catalogue dialogs on screen: no control covers another and every caption fits its control.
#include <QAbstractButton>
#include <QLabel>

#include "CatalogueFixture.h"
#include "catalogue/AddBook.h"
#include "catalogue/BookType.h"
#include "catalogue/Chubanshe.h"

using namespace platform::ui;

namespace {

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// Every fault found among the visible controls under `parent`, described for the failure text.
void CollectFaults(QWidget* parent, QStringList& faults) {
  QList<QWidget*> controls;
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || !w->isVisibleTo(parent)) continue;
    if (dynamic_cast<TControl*>(w)) controls << w;
    CollectFaults(w, faults);
  }
  auto name = [](QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    return QString("%1 \"%2\"").arg(w->objectName(), text);
  };
  for (int i = 0; i < controls.size(); ++i) {
    QWidget* a = controls[i];
    if (dynamic_cast<TBevel*>(a)) continue;  // a frame drawn under the control it surrounds
    for (int j = i + 1; j < controls.size(); ++j) {
      if (dynamic_cast<TBevel*>(controls[j])) continue;
      if (a->geometry().intersects(controls[j]->geometry()))
        faults << name(a) + " overlaps " + name(controls[j]);
    }
    int needed = 0;
    if (auto* l = qobject_cast<QLabel*>(a); l && !l->wordWrap())
      needed = l->fontMetrics().horizontalAdvance(Plain(l->text()));
    else if (qobject_cast<QCheckBox*>(a) || qobject_cast<QRadioButton*>(a))
      needed = a->sizeHint().width();
    else if (auto* b = qobject_cast<QAbstractButton*>(a))
      needed = b->fontMetrics().horizontalAdvance(Plain(b->text())) + 8;
    if (needed > a->width()) faults << name(a) + " is cut off";
  }
}

}  // namespace

class LayoutTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    catalogue::CreateLongLivedForms(&db());
  }
  static QStringList Faults(QWidget* form) {
    QStringList faults;
    CollectFaults(form, faults);
    return faults;
  }
};

TEST_F(LayoutTest, CatalogueDialogsHaveNoCoveredOrCutOffControls) {
  for (QWidget* form : std::initializer_list<QWidget*>{
           catalogue::frmAddBook, catalogue::frmchubanshe, catalogue::frmAddCbs, catalogue::frmAddBookType,
           catalogue::frmbookType, catalogue::frmbooktypesl}) {
    ASSERT_NE(form, nullptr);
    const QStringList faults = Faults(form);
    EXPECT_TRUE(faults.isEmpty()) << form->objectName().toStdString() << ":\n"
                                  << faults.join('\n').toStdString();
  }
}
