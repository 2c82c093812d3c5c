// The designer's preferences: read at every show, written when the window goes, changed at once
// by the options dialog.
#include <QCoreApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QEvent>
#include <QGraphicsColorizeEffect>
#include <QPointer>
#include <QToolBar>

#include "platform/base/UserSettings.h"
#include "platform/ui/Application.h"
#include "report/DesignerSeam.h"
#include "report/LangStrings.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/PropertyRows.h"
#include "report/designer/OptionsForm.h"
#include "report/designer/PropText.h"

namespace report::designer {

using namespace platform::ui;

namespace {
// Loading and saving both build their group here, so a form's keys meet under one path:
// Section("TrpInspForm") is the settings key followed by "/Form/TrpInspForm".
platform::UserSettings Section(const QString& form) { return platform::UserSettings(DesignerSettingsKey() + "/Form/" + form); }
// A stored number outside the allowed set falls back to def: a GridSize of 5 against {4, 8, 18}
// gives 4, so the rest of the designer can count on one of the listed values.
int OneOf(int v, std::initializer_list<int> allowed, int def) {
  return std::find(allowed.begin(), allowed.end(), v) != allowed.end() ? v : def;
}
}  // namespace

// Reads the fields first and touches the controls last: the tool bars are restored and
// ApplyPreferences then pushes the fields into buttons, status bar and page. The second argument
// of each read is the preference's default. A key added here needs its twin in SaveSettings.
void TrpDesignerForm::LoadSettings() {
  platform::UserSettings s = Section(QStringLiteral("TrpDesignerForm"));
  GridSize = OneOf(s.ReadInteger("GridSize", 4), {4, 8, 18}, 4);
  GridAlign = s.ReadBool("GridAlign", true);
  GridShow = s.ReadBool("GridShow", true);
  Units = OneOf(s.ReadInteger("Units", 0), {0, 1, 2}, 0);
  GrayButtons = s.ReadBool("GrayButtons", false);
  EditAfterInsert = s.ReadBool("EditAfterInsert", true);
  // Any stored value but 0 counts as 1, so ContentMode is 0 or 1 afterwards.
  ContentMode = s.ReadInteger("Selection", 1) == 0 ? 0 : 1;
  PagePosition = OneOf(s.ReadInteger("PagePosition", 5), {3, 4, 5}, 5);
  BandTitles = s.ReadBool("BandTitles", true);
  LocalizedPropNames = s.ReadBool("LocalizedPropNames", false);
  UnlimitedHeight = s.ReadBool("UnlimitedHeight", false);
  DisableUndo = s.ReadBool("DisableUndo", false);
  SyntaxHighlight = s.ReadBool("SyntaxHighlight", true);
  platform::UserSettings insp = Section(QStringLiteral("TrpInspForm"));
  // The splitter is kept at 20 or more, so a small or negative stored value cannot collapse the
  // name column.
  Inspector_->SplitPos = std::max(20, insp.ReadInteger("SplitPos", 75));
  InspectorDock->setVisible(insp.ReadBool("isVisible", true));
  RestoreToolbarPosition();
  ApplyPreferences();
}

// The six tool bars and the inspector where the user left them.
void TrpDesignerForm::SaveToolbarPosition() {
  // saveState() gives binary data; base64 turns it into plain ASCII, which passes through a string
  // setting and Latin-1 without loss.
  Section(QStringLiteral("TrpDesignerForm")).WriteString("Toolbars", QString::fromLatin1(frame_->saveState().toBase64()));
}

void TrpDesignerForm::RestoreToolbarPosition() {
  const QString state = Section(QStringLiteral("TrpDesignerForm")).ReadString("Toolbars", QString());
  // With nothing stored yet the bars stay where the window's construction put them.
  if (!state.isEmpty()) frame_->restoreState(QByteArray::fromBase64(state.toLatin1()));
  // The extra tools bar shows only when it holds a tool.
  if (Panel6->actions().isEmpty()) Panel6->hide();
}

void TrpDesignerForm::ApplyGridShown(bool on) {
  GridShow = on;
  // UpdatingControls is up only while the code itself sets the button, which tells this change
  // from a user's click.
  UpdatingControls = true;
  GB1->SetDown(on);
  UpdatingControls = false;
  PaintSurface();
}

void TrpDesignerForm::ApplySnapping(bool on) {
  GridAlign = on;
  UpdatingControls = true;
  GB2->SetDown(on);
  UpdatingControls = false;
}

void TrpDesignerForm::ApplyGridSize(int size) {
  // Only 8 and 18 pass; any other size becomes 4, the same fallback LoadSettings uses.
  GridSize = size == 8 || size == 18 ? size : 4;
  PaintSurface();
}

void TrpDesignerForm::ApplyUnits(int units) {
  Units = units == 1 || units == 2 ? units : 0;
  StatusBar1->SetPanelText(0, UnitName(Units));
}

// Writes the same keys and groups that LoadSettings reads. The values come from the fields, except
// for the inspector's visibility, its splitter and the tool bars, which are taken from the live
// widgets.
void TrpDesignerForm::SaveSettings() {
  platform::UserSettings s = Section(QStringLiteral("TrpDesignerForm"));
  s.WriteBool("GridShow", GridShow);
  s.WriteBool("GridAlign", GridAlign);
  s.WriteInteger("GridSize", GridSize);
  s.WriteInteger("Units", Units);
  s.WriteBool("GrayButtons", GrayButtons);
  s.WriteBool("EditAfterInsert", EditAfterInsert);
  s.WriteInteger("Selection", ContentMode);
  s.WriteInteger("PagePosition", PagePosition);
  s.WriteBool("BandTitles", BandTitles);
  platform::UserSettings insp = Section(QStringLiteral("TrpInspForm"));
  // isHidden() tells whether the dock itself was hidden. isVisible() would also be false when just
  // the main window is off the screen, and the inspector would then be missing at the next show.
  insp.WriteBool("isVisible", !InspectorDock->isHidden());
  insp.WriteInteger("SplitPos", Inspector_->SplitPos);
  s.WriteBool("LocalizedPropNames", LocalizedPropNames);
  s.WriteBool("UnlimitedHeight", UnlimitedHeight);
  s.WriteBool("DisableUndo", DisableUndo);
  s.WriteBool("SyntaxHighlight", SyntaxHighlight);
  SaveToolbarPosition();
}

namespace {
// Grey until the mouse is over it: the grey-buttons preference on one tool button.
class GrayedInactive : public QObject {
 public:
  // The button is the parent, so this object goes with it, and the object name is what
  // ApplyGrayButtons looks for. The button also takes ownership of the effect.
  explicit GrayedInactive(QWidget* button) : QObject(button), button_(button) {
    setObjectName(QStringLiteral("GrayedInactive"));
    auto* grey = new QGraphicsColorizeEffect(button);
    grey->setColor(QColor(0x80, 0x80, 0x80));
    grey->setStrength(1.0);
    button->setGraphicsEffect(grey);
    button->installEventFilter(this);
  }
  // When the button itself is being destroyed the QPointer is already null and nothing is done.
  // When the preference is switched off the button lives on, and its effect and filter are taken
  // away here.
  ~GrayedInactive() override {
    if (button_) {
      button_->removeEventFilter(this);
      button_->setGraphicsEffect(nullptr);
    }
  }

 protected:
  // Switching the effect off shows the button in its own colours while the mouse is over it.
  // Returning false lets the button handle the event as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (auto* effect = button_ ? button_->graphicsEffect() : nullptr) {
      if (event->type() == QEvent::Enter) effect->setEnabled(false);
      if (event->type() == QEvent::Leave) effect->setEnabled(true);
    }
    return false;
  }

 private:
  QPointer<QWidget> button_;
};
}  // namespace

void TrpDesignerForm::ApplyGrayButtons(bool grey) {
  GrayButtons = grey;
  for (QToolBar* bar : {Panel1, Panel2, Panel3, Panel4, Panel5, Panel6})
    for (TSpeedButton* b : bar->findChildren<TSpeedButton*>()) {
      // The named child is the mark that a button is grey already, so a repeated call with the
      // same value neither stacks a second filter nor deletes anything.
      QObject* filter = b->findChild<QObject*>(QStringLiteral("GrayedInactive"), Qt::FindDirectChildrenOnly);
      if (grey && !filter) new GrayedInactive(b);
      if (!grey && filter) delete filter;
    }
}

// Brings the window in line with the preference fields; LoadSettings and the options dialog both
// end here. The band titles and the localized names live outside the form, so they are copied
// before the page is set again and the inspector refreshed, which then work with the new values.
void TrpDesignerForm::ApplyPreferences() {
  ApplyGridShown(GridShow);
  ApplySnapping(GridAlign);
  ApplyGridSize(GridSize);
  ApplyUnits(Units);
  ApplyGrayButtons(GrayButtons);
  report::ShowBandTitles = BandTitles;
  GetLocaleObject().LocalizedPropNames = LocalizedPropNames;
  if (DesignedPage) SetCurrentPage(PageIndex);
  Inspector_->RefreshItems();
  if (Inspector_->PaintBox1) Inspector_->PaintBox1->update();
}

// Copies the fields into the dialog, and back only on OK, so Cancel changes nothing. The new
// values take effect through ApplyPreferences; SaveSettings is what stores them.
void TrpDesignerForm::N14Click() {
  auto* f = Application::Instance().CreateForm<TrpDesOptionsForm>();
  f->CB1->SetChecked(GridShow);
  f->CB2->SetChecked(GridAlign);
  f->CB8->SetChecked(DisableUndo);
  f->CB9->SetChecked(SyntaxHighlight);
  (GridSize == 4 ? f->RB1 : GridSize == 8 ? f->RB2 : f->RB3)->SetChecked(true);
  f->CB6->SetChecked(ContentMode == 1);
  (Units == 0 ? f->RB6 : Units == 1 ? f->RB7 : f->RB8)->SetChecked(true);
  // The box is the reverse of the field: ticked means GrayButtons is off. The line that reads it
  // back negates it again.
  f->CB3->SetChecked(!GrayButtons);
  f->CB4->SetChecked(EditAfterInsert);
  f->CB5->SetChecked(BandTitles);
  (PagePosition == 3 ? f->RB10 : PagePosition == 4 ? f->RB11 : f->RB9)->SetChecked(true);
  f->CB7->SetChecked(LocalizedPropNames);
  if (f->ShowModal() == mrOk) {
    GridShow = f->CB1->Checked();
    GridAlign = f->CB2->Checked();
    DisableUndo = f->CB8->Checked();
    SyntaxHighlight = f->CB9->Checked();
    // The last radio button of each group is the fallback and is not asked: neither RB1 nor RB2
    // means 18.
    GridSize = f->RB1->Checked() ? 4 : f->RB2->Checked() ? 8 : 18;
    ContentMode = f->CB6->Checked() ? 1 : 0;
    Units = f->RB6->Checked() ? 0 : f->RB7->Checked() ? 1 : 2;
    // The numbers do not follow the buttons' order: RB9 is 5, RB10 is 3 and RB11 is 4. The line
    // that sets the buttons above uses the same pairs.
    PagePosition = f->RB9->Checked() ? 5 : f->RB10->Checked() ? 3 : 4;
    GrayButtons = !f->CB3->Checked();
    EditAfterInsert = f->CB4->Checked();
    BandTitles = f->CB5->Checked();
    LocalizedPropNames = f->CB7->Checked();
    ApplyPreferences();
  }
  f->Free();
}

}  // namespace report::designer
