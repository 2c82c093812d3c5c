#include "queries/labels/LabelCommands.h"

#include "catalogue/Book.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "platform/ui/Application.h"
#include "queries/labels/LabelReport.h"
#include "queries/labels/PeriodicalBarcodes.h"
#include "queries/labels/BookLabels.h"
#include "queries/labels/ReaderCards.h"
#include "queries/labels/CustomBarcodes.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/report/ReportHooks.h"

namespace queries::labels {

namespace {

using Show = shell::Tfrmmain::ShowMode;

template <class Form>
Form* FirstUse(Form*& shared, platform::db::Connection* library) {
  if (!shared) platform::ui::Application::Instance().CreateForm<Form>(library);
  return shared;
}

// Previews a list's labels, or opens the template in the designer when there is one; the report's
// data set is a component of the list window.
void ListLabels(QObject* window, platform::db::Query& list, const QString& file, bool design) {
  if (!design) {
    PreviewLabels(list, file, false, {}, window);
    return;
  }
  if (!shell::report::DesignerAvailable()) return;
  LabelReport labels(&list, false, window);
  if (labels.OpenTemplate(file)) shell::report::OpenDesigner(labels.rpReport1);
}

}  // namespace

void RegisterCommands(platform::db::Connection* library) {
  shell::RegisterCommand("N104", [library](shell::Tfrmmain& main) {
    main.ShowWindow(FirstUse(frmAllBook, library), Show::Modal, true);
  });
  shell::RegisterCommand("N105", [library](shell::Tfrmmain& main) {
    main.ShowWindow(FirstUse(frmAllqikan, library), Show::Modal, true);
  });
  shell::RegisterCommand("N106", [library](shell::Tfrmmain& main) {
    main.ShowWindow(FirstUse(frmAllreader, library), Show::Modal, true);
  });
  shell::RegisterCommand("N109", [library](shell::Tfrmmain& main) {
    main.ShowWindow(FirstUse(frmpSelf, library), Show::Modal, false);
  });

  // The books list prints its labels over its own list query.
  catalogue::BookListHooks hooks = catalogue::GetBookListHooks();
  hooks.labels = [](const QString& templateFile, bool design) {
    if (catalogue::frmbook) ListLabels(catalogue::frmbook, catalogue::frmbook->ADOQuery1, templateFile, design);
  };
  catalogue::SetBookListHooks(std::move(hooks));

  // The periodicals list prints the labels of the page it shows.
  catalogue::periodicals::SetPeriodicalLabelHook([](platform::db::Query& list, bool design) {
    ListLabels(catalogue::periodicals::frmqiKan, list, QStringLiteral("report/qikanCode.rpf"), design);
  });
  // The audio-visual list prints the labels of every row of its list.
  catalogue::av::SetYinXiangLabelHook(
      [](platform::db::Query& list, const QString& templateFile, bool design) {
        ListLabels(catalogue::av::frmYinXiang, list, templateFile, design);
      });
}

void PrintReaderLabels(platform::db::Query& list, bool card, QObject* window) {
  // One file name for both entries: the file system is case-sensitive.
  PreviewLabels(list, card ? QStringLiteral("report/reader.rpf") : QStringLiteral("report/readercode.rpf"), card,
                card ? QStringLiteral("读者借阅证") : QStringLiteral("读者条形码"), window);
}

}  // namespace queries::labels
