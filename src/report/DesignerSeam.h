#pragma once
// The engine's side of the designer: the abstract designer window the engine opens on a report,
// the registration through which a designer makes itself known, and the editor base of objects.
// The engine builds, previews and prints without any designer registered.
#include <QString>
#include <functional>

namespace report {

class TrpPage;
class TrpObject;

class TrpReportDesigner {
 public:
  explicit TrpReportDesigner(bool editsTemplate) : EditsTemplate(editsTemplate) {}
  virtual ~TrpReportDesigner() = default;

  virtual bool Modified() const = 0;
  virtual void SetModified(bool on) = 0;
  // An object is about to be changed from outside the designer (menus, editors): one undo step.
  virtual void NotifyBeforeEdit() = 0;
  // Such a change is done: redraw and refresh.
  virtual void NotifyAfterEdit() = 0;
  virtual void RedrawPage() = 0;
  virtual void SelectObjectByName(const QString& name) = 0;
  // "[field]" chosen by the user; empty when cancelled.
  virtual QString PickDBField() = 0;
  // "[expression]" built by the user; empty when cancelled.
  virtual QString PickExpression() = 0;

  // Shows the window modally and returns its modal result.
  virtual int ShowDesigner() = 0;
  // Frees the window (forms are freed through their own routine).
  virtual void FreeDesigner() { delete this; }

  TrpPage* DesignedPage = nullptr;
  bool EditsTemplate = true;
};

// The object editors' base (text and script, picture, band data sources): EditObject shows
// the editor for one object and returns its modal result; the base shows nothing, reports OK.
class TrpObjEditorForm {
 public:
  virtual ~TrpObjEditorForm() = default;
  virtual int EditObject(TrpObject& /*object*/) { return 1; }
};

// Creates the registered designer window (set once by the designer at program start).
using DesignerFactory = std::function<TrpReportDesigner*(bool editsTemplate)>;
inline DesignerFactory DesignerClass;
void SetDesignerClass(DesignerFactory factory);
bool DesignerRegistered();
TrpReportDesigner* CreateDesigner(bool editsTemplate);

// Root of the stored preferences of the designer and the preview windows.
QString DesignerSettingsKey();

// The designer window that is open, null otherwise.
inline TrpReportDesigner* DesignerInstance = nullptr;

// Engine-wide designer look: bands show their title tabs on the design surface.
inline bool ShowBandTitles = true;

}  // namespace report
