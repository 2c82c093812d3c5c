// Pictures of the settings dialogs for a look by eye: run under a real display with
// LIBRARY_SCREENSHOTS=<folder>; skipped otherwise.
#include <QPixmap>

#include "SettingsFixture.h"
#include "shell/settings/setNumLengthDlg.h"
#include "shell/settings/setzdDlg.h"
#include "shell/settings/sysSetDlg.h"
#include "support/Drive.h"

TEST_F(SettingsTest, ScreenshotsOfTheSettingsDialogs) {
  const QString out = qEnvironmentVariable("LIBRARY_SCREENSHOTS");
  if (out.isEmpty()) GTEST_SKIP() << "LIBRARY_SCREENSHOTS not set";
  auto grab = [&](const char* item, const char* form, const QString& file) {
    boxes.ExpectModal(form, [&](platform::ui::TForm& f) {
      if (auto* zd = qobject_cast<shell::settings::TfrmSetZd*>(&f))
        zd->TreeView1->SetSelected(zd->TreeView1->TopItem(0)->Item(2));
      f.show();
      QTest::qWait(200);
      EXPECT_TRUE(f.grab().save(out + "/" + file));
      return platform::ui::mrCancel;
    });
    test_support::Choose(shell::frmmain->MenuItem(item));
  };
  grab("N20", "TfrmsysSet", "sysset.png");
  grab("N67", "TfrmSetNumLength", "numlength.png");
  grab("N134", "TfrmSetZd", "setzd.png");
}
