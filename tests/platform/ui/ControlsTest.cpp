#include "TestForms.h"
#include "UiFixture.h"

using namespace platform::ui;
using namespace ui_test;

TEST_F(UiTest, AlignedAndAnchoredControlsFollowTheirContainer) {
  auto* f = Application::Instance().CreateForm<TForm>();
  f->SetClientWidth(400);
  f->SetClientHeight(300);
  auto* top = new TPanel(f);
  top->SetBounds(0, 0, 10, 40);
  top->SetAlign(alTop);
  auto* status = new TStatusBar(f);  // bottom by itself
  auto* left = new TPanel(f);
  left->SetBounds(0, 0, 100, 10);
  left->SetAlign(alLeft);
  auto* client = new TPanel(f);
  client->SetAlign(alClient);
  auto* ok = new TButton(client, "确定");
  ok->SetBounds(200, 180, 75, 25);
  ok->SetAnchors(akRight | akBottom);
  auto* wide = new TEdit(client);
  wide->SetBounds(10, 10, 200, 21);
  wide->SetAnchors(akLeft | akTop | akRight);

  const int bar = status->height();
  EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 40));
  EXPECT_EQ(status->geometry(), QRect(0, 300 - bar, 400, bar));
  EXPECT_EQ(left->geometry(), QRect(0, 40, 100, 260 - bar));
  EXPECT_EQ(client->geometry(), QRect(100, 40, 300, 260 - bar));

  f->SetClientWidth(500);
  f->SetClientHeight(350);
  EXPECT_EQ(client->geometry(), QRect(100, 40, 400, 310 - bar));
  EXPECT_EQ(ok->geometry(), QRect(300, 230, 75, 25));
  EXPECT_EQ(wide->geometry(), QRect(10, 10, 300, 21));
}

TEST_F(UiTest, ClicksOfStateControlsAndSpeedButtons) {
  auto* f = Application::Instance().CreateForm<TfrmDesk>();
  Activate(f);
  int checks = 0, speed = 0, radio = 0;
  auto* check = new TCheckBox(f, "一对一");
  check->OnClick = [&](TObject*) { ++checks; };
  check->SetChecked(true);  // by code: a click as well
  check->SetChecked(true);  // no change: none
  EXPECT_EQ(checks, 1);

  auto* r1 = new TRadioButton(f, "A");
  auto* r2 = new TRadioButton(f, "B");
  r1->OnClick = r2->OnClick = [&](TObject*) { ++radio; };
  r1->SetChecked(true);
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked());
  EXPECT_EQ(radio, 2);

  // A speed button takes no focus, so the edit keeps it (and its pending text).
  auto* s1 = new TSpeedButton(f, "提交");
  auto* s2 = new TSpeedButton(f, "取消");
  s1->SetGroupIndex(1);
  s2->SetGroupIndex(1);
  s1->OnClick = [&](TObject*) { ++speed; };
  s1->show();
  s2->show();
  f->Edit1->setFocus();
  QTest::mouseClick(s1, Qt::LeftButton);
  EXPECT_EQ(speed, 1);
  EXPECT_TRUE(f->Edit1->hasFocus());
  EXPECT_TRUE(s1->Down());
  s2->SetDown(true);
  EXPECT_FALSE(s1->Down());
}

TEST_F(UiTest, ColoursAndFontsGoThroughPaletteAndParentFlags) {
  auto* f = Application::Instance().CreateForm<TForm>();
  auto* panel = new TPanel(f);
  auto* label = new TLabel(panel, "读者编号");
  panel->SetColor(QColor(0xEE, 0xF5, 0xFF));
  EXPECT_EQ(label->Color(), QColor(0xEE, 0xF5, 0xFF)) << "ParentColor follows the panel";
  label->SetColor(Qt::yellow);
  EXPECT_FALSE(label->ParentColor());
  label->SetParentColor(true);
  EXPECT_EQ(label->Color(), QColor(0xEE, 0xF5, 0xFF));

  QFont big = panel->Font();
  big.setPointSize(15);
  panel->SetFont(big);
  EXPECT_EQ(label->Font().pointSize(), 15);
  EXPECT_TRUE(label->ParentFont());
  QFont small = label->Font();
  small.setPointSize(9);
  label->SetFont(small);
  EXPECT_FALSE(label->ParentFont());
  label->SetParentFont(true);
  EXPECT_EQ(label->Font().pointSize(), 15);
  EXPECT_TRUE(panel->styleSheet().isEmpty());
}

TEST_F(UiTest, ComboTextAndItemsAsTheWindowsUseThem) {
  auto* f = Application::Instance().CreateForm<TForm>();
  auto* combo = new TComboBox(f);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->SetItems({"在馆", "借出", "不可借"});
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "");
  combo->SetText("借出");
  EXPECT_EQ(combo->ItemIndex(), 1);
  combo->SetText("其他");  // free text in a drop-down combo
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), "其他");
  combo->SetStyle(csDropDownList);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), "不可借");
  EXPECT_EQ(changes, 0) << "changes by code are not the user's";
  // Typing into an editable combo is a change, also after the style went back and forth.
  combo->SetStyle(csDropDown);
  combo->SetText("");
  QTest::keyClicks(combo->lineEdit(), "AB");
  EXPECT_EQ(combo->Text(), "AB");
  EXPECT_EQ(changes, 2);
}
