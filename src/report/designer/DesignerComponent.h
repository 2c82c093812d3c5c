#pragma once
// TrpDesigner: the one non-visual component a program places to tune the report designer and
// to take over loading and saving of templates. Without one the designer keeps its defaults.
#include <QObject>
#include <QString>
#include <functional>

namespace report {
class TrpReport;
}

namespace report::designer {

// The platform's non-visual component base.
using TComponent = QObject;

class TrpDesigner : public TComponent {
  Q_OBJECT
 public:
  // Throws when the program has one already.
  explicit TrpDesigner(QObject* owner = nullptr);
  ~TrpDesigner() override;

  bool CloseQuery = true;           // ask to save a modified template when the window closes
  bool HideDisabledButtons = true;  // unavailable commands hide their tool buttons
  QString OpenDir, SaveDir, TemplateDir;
  // Replaces the open dialog: loads the report itself, tells the name and whether it opened.
  std::function<void(report::TrpReport& report, QString& reportName, bool& opened)> OnLoadReport;
  // Replaces the save dialogs: writes the report, tells the name and whether it saved.
  std::function<void(report::TrpReport& report, QString& reportName, bool saveAs, bool& saved)> OnSaveReport;
  // The designer window after each show and after each preview.
  std::function<void(QObject* sender)> OnShow;
};

// The program's designer component, null when it has none.
TrpDesigner* DesignerComponent();

}  // namespace report::designer
