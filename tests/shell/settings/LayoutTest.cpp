// The settings windows on screen: no control covers another and every caption fits its control.
#include "SettingsFixture.h"
#include "catalogue/LayoutCheck.h"

TEST_F(SettingsTest, SettingsWindowsHaveNoCoveredOrCutOffControls) {
  const std::pair<const char*, const char*> windows[] = {
      {"N20", "TfrmsysSet"}, {"N67", "TfrmSetNumLength"}, {"N134", "TfrmSetZd"}};
  for (const auto& [item, name] : windows) {
    const char* form = name;  // clang 14 cannot capture a structured binding
    Open<platform::ui::TForm>(item, form, {}, [&](platform::ui::TForm& f) {
      const QStringList faults = layout_check::Faults(&f);
      EXPECT_TRUE(faults.isEmpty()) << form << ":\n" << faults.join('\n').toStdString();
    });
  }
}
