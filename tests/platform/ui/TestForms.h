/*
 * Two ready-made forms for the UI tests: their constructors build the controls, and their handlers
 * turn events into counters and strings that a test reads afterwards. The picker records button
 * clicks, typed keys and its show, hide, close and destroy handlers; the desk records F5 through a
 * menu shortcut and F6 through key preview. A test that assigns its own handler to a control
 * replaces the recording set up here.
 */
#pragma once
// Windows built the way the windows of the system are: controls as named members at given
// client positions, handlers as methods.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"

namespace ui_test {

using namespace platform::ui;

// A picker: a number box, 确定 (Default, mrOk) and 取消 (Cancel, mrCancel).
class TfrmPicker : public TForm {
  Q_OBJECT
 public:
  TEdit* Edit1;
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  int shows = 0, hides = 0, closes = 0, destroyed = 0, okClicks = 0, cancelClicks = 0;
  QString keyPresses;

  TfrmPicker() {
    SetName("frmPicker");
    SetCaption("选择");
    SetBorderStyle(bsDialog);
    SetClientWidth(300);
    SetClientHeight(120);
    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetBounds(16, 16, 180, 21);
    BitBtn1 = new TBitBtn(this, "确定");
    BitBtn1->SetName("BitBtn1");
    BitBtn1->SetBounds(40, 80, 75, 25);
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(mrOk);
    BitBtn2 = new TBitBtn(this, "取消");
    BitBtn2->SetName("BitBtn2");
    BitBtn2->SetBounds(180, 80, 75, 25);
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(mrCancel);
    BitBtn1->OnClick = [this](TObject*) { ++okClicks; };
    BitBtn2->OnClick = [this](TObject*) { ++cancelClicks; };
    // Enter arrives as \r and Esc as \x1b; a key the Default or Cancel button took never gets
    // here.
    Edit1->OnKeyPress = [this](TObject*, char16_t& Key) { keyPresses += QChar(Key); };
    SetActiveControl(Edit1);
  }
  void FormShow() override { ++shows; }
  void FormHide() override { ++hides; }
  void FormClose(TCloseAction& Action) override {
    ++closes;
    // Read at each close, so a test can change closeAction after construction.
    Action = closeAction;
  }
  void FormDestroy() override { ++*destroyCount; }
  TCloseAction closeAction = caHide;
  // Aimed at a variable that outlives the form, this lets a test read the count after the form and
  // its own destroyed member are gone.
  int* destroyCount = &destroyed;
};

// A circulation desk: stay-on-top, modeless, F-keys through KeyPreview and a menu.
class TfrmDesk : public TForm {
  Q_OBJECT
 public:
  TEdit* Edit1;
  TMemo* Memo1;
  TButton* Button1;
  TMainMenu* MainMenu1;
  TMenuItem* N1;
  TMenuItem* N2;
  int f5Menu = 0, f6Keys = 0;

  TfrmDesk() {
    SetCaption("书籍借阅");
    SetFormStyle(fsStayOnTop);
    SetKeyPreview(true);
    SetClientWidth(500);
    SetClientHeight(300);
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName("MainMenu1");
    N1 = new TMenuItem(this, "操作");
    N1->SetName("N1");
    N2 = new TMenuItem(this, "提交");
    N2->SetName("N2");
    // FormKeyDown leaves F5 alone, so f5Menu rises only through this item.
    N2->SetShortCut(QKeySequence(Qt::Key_F5));
    N2->OnClick = [this](TObject*) { ++f5Menu; };
    N1->Add(N2);
    MainMenu1->Items()->Add(N1);
    SetMenu(MainMenu1);
    Edit1 = new TEdit(this);
    Edit1->SetName("Edit1");
    Edit1->SetBounds(10, 10, 120, 21);
    Memo1 = new TMemo(this);
    Memo1->SetName("Memo1");
    Memo1->SetBounds(10, 40, 200, 100);
    Button1 = new TButton(this, "选择");
    Button1->SetName("Button1");
    Button1->SetBounds(10, 160, 75, 25);
  }
  void FormKeyDown(int& Key, TShiftState) override {
    if (Key == VK_F6) {
      ++f6Keys;
      // Clearing the key ends its dispatch: the focused control gets no OnKeyDown for F6.
      Key = 0;
    }
  }
};

}  // namespace ui_test
