#include "app/Program.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "catalogue/Catalogue.h"
#include "catalogue/av/CatalogueAv.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/precataloguing/Precataloguing.h"
#include "catalogue/withdraw/Withdraw.h"
#include "circulation/SelReader.h"
#include "circulation/av/AvDeskCommands.h"
#include "circulation/camera/CameraWindow.h"
#include "circulation/desks/DeskCommands.h"
#include "circulation/periodicals/PeriodicalCommands.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "circulation/reservations/ReservationList.h"
#include "exchange/import/Import.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/Covers.h"
#include "exchange/lookup/OpacLookup.h"
#include "exchange/sms/SmsCommands.h"
#include "editors/Editors.h"
#include "editors/GridCalendarGx.h"
#include "exchange/sms/GatewayClient.h"
#include "platform/base/ProgramDir.h"
#include "platform/devices/Camera.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "queries/ValuePicker.h"
#include "queries/finds/Finds.h"
#include "queries/finds/OverdueList.h"
#include "queries/labels/LabelCommands.h"
#include "queries/stats/StatsCommands.h"
#include "queries/bookstats/BookStatsCommands.h"
#include "shell/DataModule.h"
#include "shell/LayoutFiles.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/SelBook.h"
#include "shell/ShowPic.h"
#include "shell/report/ReportHooks.h"
#include "shell/lists/SelectItem.h"
#include "shell/lists/BookPicker.h"
#include "shell/lists/PeriodicalPicker.h"
#include "shell/settings/SettingsCommands.h"
#include "stringgrid/GridUnit.h"

namespace app {

namespace {

// The file dialog's type column asks for "Folder" and "Drive" under a name the toolkit's Chinese
// translations do not carry; they are the file dialog's own words, which they do.
class FileTypeWords : public QTranslator {
 public:
  FileTypeWords(const QTranslator* toolkit, QObject* parent) : QTranslator(parent), toolkit_(toolkit) {}
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    return toolkit_->translate("QFileDialog", source, disambiguation, n);
  }
  bool isEmpty() const override { return false; }

 private:
  const QTranslator* toolkit_;
};

}  // namespace

// Qt's own dialogs (Save As, Open, Print, Page Setup) speak the program's language.
static void LoadQtTranslations() {
  if (qApp->findChild<QTranslator*>(QStringLiteral("qtbase_zh_CN"))) return;
  auto* translator = new QTranslator(qApp);
  translator->setObjectName(QStringLiteral("qtbase_zh_CN"));
  if (translator->load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The last installed is asked first: the toolkit's own words before the stand-ins.
    QCoreApplication::installTranslator(new FileTypeWords(translator, qApp));
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

void StartApplication() {
  LoadQtTranslations();
  using platform::ui::Application;
  Application& app = Application::Instance();
  // The editors keep a style controller for the whole run; it goes after the last form.
  app.AddStartStop(nullptr, [] { editors::ShutdownEditors(); });
  // A camera taken up during the run holds objects of the toolkit's media layer, which goes
  // with the application object: it is let go with the last window, never after main returns.
  app.AddStartStop(nullptr, [] { platform::devices::SetProcessCamera(nullptr); });
  editors::RegisterGridCalendar();  // date cells of the grids drop down the calendar
  // No window places a string grid, but its units start and stop with the program.
  app.AddStartStop([] { stringgrid::StartGridUnits(); }, [] { stringgrid::StopGridUnits(); });
  shell::report::InstallReportHooks();  // before Initialize: it adds a start routine
  app.Initialize();
  app.SetTitle(QStringLiteral("图书馆管理系统"));
}

// The outside services' addresses belong to each library: [services] in the INI file.
static void ApplyServiceAddresses() {
  platform::text::TIniFile ini(platform::ProgramPath(QStringLiteral("set_ini/init_ini.ini")));
  const QString sms = ini.ReadString(QStringLiteral("services"), QStringLiteral("sms"), QString());
  if (!sms.isEmpty()) {
    exchange::sms::GatewaySettings gateway = exchange::sms::Gateway();
    gateway.address = sms;
    exchange::sms::SetGateway(gateway);
  }
  const QString api = ini.ReadString(QStringLiteral("services"), QStringLiteral("bookapi"), QString());
  if (!api.isEmpty()) exchange::lookup::SetBookApiBase(api);
  const QString cover = ini.ReadString(QStringLiteral("services"), QStringLiteral("cover"), QString());
  if (!cover.isEmpty()) exchange::lookup::SetCoverSiteBase(cover);
  const QString opac = ini.ReadString(QStringLiteral("services"), QStringLiteral("opac"), QString());
  if (!opac.isEmpty()) exchange::lookup::SetOpacBase(opac);
}

void RegisterCommands(platform::db::Connection* library) {
  ApplyServiceAddresses();
  shell::settings::RegisterCommands();
  catalogue::RegisterCommands();
  circulation::readers::RegisterCommands(library);
  circulation::desks::RegisterCommands();
  circulation::periodicals::RegisterCommands();
  catalogue::periodicals::RegisterCommands();
  catalogue::av::RegisterCommands();
  circulation::av::RegisterCommands();
  queries::labels::RegisterCommands(library);
  queries::finds::RegisterCommands();  // after the labels: it keeps the book list's label hook
  circulation::readers::SetReaderLoansHook(&queries::finds::ShowReaderLoans);
  queries::stats::RegisterCommands(library);
  queries::bookstats::RegisterCommands(library);  // after the labels and finds: sets the statistics hook
  circulation::camera::RegisterCommands();
  exchange::sms::RegisterCommands(library);
  exchange_import::RegisterCommands(library);
  catalogue::withdraw::RegisterCommands();
  catalogue::precataloguing::RegisterPrecataloguingCommand(QStringLiteral("NYb"));
  circulation::reservations::RegisterCommands();
  queries::finds::SetSmsGateway(&exchange::sms::SendOne);  // the overdue list's reminders
}

void CreateLongLivedForms(platform::db::Connection* library) {
  using platform::ui::Application;
  Application& app = Application::Instance();
  app.CreateForm<shell::Tfrmlogin>();
  app.CreateForm<shell::Tfrmmain>();
  // A window joins when it is built.
  circulation::camera::CreateLongLivedForms();
  app.CreateForm<shell::lists::Tfmselectitem>();
  app.CreateForm<shell::lists::TfrmSelBookLd>(library);
  app.CreateForm<shell::TfrmSelBook>();
  app.CreateForm<circulation::TfrmSelReader>(library);
  app.CreateForm<shell::lists::TfrmSelQikanLd>(library);
  app.CreateForm<queries::TfrmFindTySel>();
  app.CreateForm<shell::TfrmShowPic>();
  // The catalogue and reader windows need the pickers and the picture window above.
  catalogue::CreateLongLivedForms(library);
  catalogue::periodicals::CreateLongLivedForms(library);
  catalogue::av::CreateLongLivedForms(library);
  catalogue::precataloguing::CreateLongLivedForms(library);
  // The look-ups fill the add forms' hooks, so they come after those forms.
  exchange::lookup::CreateLongLivedForms();
  exchange::lookup::InstallLookups();
  circulation::readers::CreateLongLivedForms(library);
}

int RunProgram() {
  using platform::ui::Application;
  Application& app = Application::Instance();
  StartApplication();

  shell::Tdm* module = app.CreateDataModule<shell::Tdm>();
  if (!module->DatabaseOpen()) {
    // Every window works on the library database: without it the run ends here.
    if (!module->DatabaseErrorShown)
      platform::ui::MessageDlg(QStringLiteral("数据库连接错误！"), platform::ui::mtError,
                               platform::ui::mbOK);
    Application::Reset();
    return 1;
  }
  platform::db::Connection* library = &module->ADOConnection1;
  // Layouts left with their "ls" names by a run that ended abnormally come back first.
  shell::RestoreLayoutNames();

  // Commands of the windows other subsystems build are registered before the main window
  // makes its menus (shell/Commands.h).
  RegisterCommands(library);
  CreateLongLivedForms(library);
  return app.Run();
}

}  // namespace app
