// The settings dialogs as painted: no covered or cut-off control, text and frames on the
// picture (kept for a look by eye with LIBRARY_SCREENSHOTS=<folder>).
#include "catalogue/LayoutCheck.h"
#include "support/Pictures.h"

#include "SettingsFixture.h"
#include "shell/settings/GeneratedNumbers.h"
#include "shell/settings/DictionaryEditor.h"
#include "shell/settings/SystemParameters.h"
#include "support/Drive.h"

TEST_F(SettingsTest, SettingsDialogsArePaintedWithEveryControlInSight) {
  auto grab = [&](const char* item, const char* form, const QString& file) {
    boxes.ExpectModal(form, [&](platform::ui::TForm& f) {
      if (auto* zd = qobject_cast<shell::settings::TfrmSetZd*>(&f))
        zd->TreeView1->SetSelected(zd->TreeView1->TopItem(0)->Item(2));
      f.show();
      QApplication::processEvents();
      const QStringList faults = layout_check::Faults(&f);
      EXPECT_TRUE(faults.isEmpty()) << form << ":\n" << faults.join('\n').toStdString();
      EXPECT_GE(test_support::Colours(test_support::Picture(&f, file)), 16) << form;
      return platform::ui::mrCancel;
    });
    test_support::Choose(shell::frmmain->MenuItem(item));
  };
  grab("N20", "TfrmsysSet", "sysset");
  grab("N67", "TfrmSetNumLength", "numlength");
  grab("N134", "TfrmSetZd", "setzd");
}
