/*
 * Types abc into a TEdit on a shown and active TForm, then checks the text, parent widget and
 * active state.
 */
#include "UiFixture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

using namespace platform::ui;

TEST_F(UiTest, Smoke) {
  auto* f = Application::Instance().CreateForm<TForm>();
  auto* e = new TEdit(f);
  e->SetBounds(10, 10, 100, 21);
  Activate(f);
  e->setFocus();
  QTest::keyClicks(e, "abc");
  EXPECT_EQ(e->Text(), "abc");
  EXPECT_EQ(e->parentWidget(), f->Client());
  EXPECT_TRUE(f->Active());
}
