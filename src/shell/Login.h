#pragma once
// The login window: the application's main form. It holds the login state the other windows
// read (`frmlogin`), owns the skin engine, and closing it ends the program.
#include <QString>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/Session.h"
#include "shell/SkinEngine.h"

namespace shell {

class Tfrmlogin : public platform::ui::TForm {
  Q_OBJECT
 public:
  Tfrmlogin();
  ~Tfrmlogin() override;

  void FormCreate() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void BitBtn1Click();
  void BitBtn2Click();

  // Login state.
  QString OperatorName;
  QString LibraryName;
  QString BackgroundFile;
  QString ShowOverdueAtStart;
  int OneToOneMode = 1;  // per-copy, as a new database is set up
  int ValidYears = 0;
  int ReturnMode = 0;

  platform::ui::TImage* Image3;  // banner
  platform::ui::TLabel* Label1;
  platform::ui::TLabel* Label2;
  platform::ui::TComboBox* ComboBox1;
  platform::ui::TEdit* Edit1;
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::ui::TImage* Image1;
  platform::ui::TImage* Image4;
  platform::db::Query ADOQuery1;
  TskSkinEngine* se;

 private:
  void ApplyRights();
};

extern Tfrmlogin* frmlogin;


// The columns that define one title (books list, species numbers); set at each login show.
extern QString KindFields;
// Card reader settings, read at each login show.
extern int CardPort;
extern bool CardReaderEnabled;

}  // namespace shell
