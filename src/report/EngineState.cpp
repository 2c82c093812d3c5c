/*
 * Routes messages, password prompts and property editors to hooks that the program or the designer
 * installs, so the engine needs no windows of its own. Messages without a hook go to the log, a
 * password prompt counts as cancelled, and an editor request does nothing.
 */
#include "report/EngineState.h"

#include <QDebug>

#include "report/LangStrings.h"

namespace report {
namespace {

// A static inside the function is created on first use, so a hook can be set even during static
// initialisation of another source file.
ErrorBoxHook& ErrorHook() {
  static ErrorBoxHook hook;
  return hook;
}

ErrorBoxHook& InfoHook() {
  static ErrorBoxHook hook;
  return hook;
}

PasswordPromptHook& PasswordHook() {
  static PasswordPromptHook hook;
  return hook;
}

}  // namespace

void SetErrorBoxHook(ErrorBoxHook hook) { ErrorHook() = std::move(hook); }

void ShowErrorBox(const QString& text) {
  QString caption = LoadLangString(55206);
  if (ErrorHook()) ErrorHook()(text, caption);
  else qWarning().noquote() << caption << text;
}

void SetInfoBoxHook(ErrorBoxHook hook) { InfoHook() = std::move(hook); }

void ShowInfoBox(const QString& text) {
  const QString caption = QStringLiteral("提示");
  if (InfoHook()) InfoHook()(text, caption);
  else qInfo().noquote() << caption << text;
}

void SetPasswordPromptHook(PasswordPromptHook hook) { PasswordHook() = std::move(hook); }

// Without a hook the password is left untouched.
bool AskTemplatePassword(QString* password) { return PasswordHook() && PasswordHook()(password); }

// Gives the address of the hook, not a copy, so the caller sees what is installed at that moment.
// EditGroupHook belongs to no kind and cannot be reached from here.
ObjectEditorHook* EditorHookOf(EditorKind kind) {
  switch (kind) {
    case EditorKind::Tag: return &EditTagHook;
    case EditorKind::Memo: return &EditTextHook;
    case EditorKind::Restrictions: return &EditRestrictionsHook;
    case EditorKind::Picture: return &EditPictureHook;
    case EditorKind::DataField: return &PickDataFieldHook;
    case EditorKind::Font: return &EditFontHook;
    case EditorKind::DisplayFormat: return &EditFormatHook;
    case EditorKind::Highlight: return &EditHighlightHook;
    case EditorKind::DataSource: return &EditBandSourceHook;
    case EditorKind::CrossDataSource: return &EditCrossSourceHook;
    case EditorKind::PageScript: return &EditPageScriptHook;
    case EditorKind::Chart: return &EditChartHook;
    case EditorKind::Barcode: return &EditBarcodeHook;
    case EditorKind::None: break;
  }
  return nullptr;
}

// The list is kept by hand: a new hook must be added here too, or it would outlive the designer
// that filled it.
void ClearEditorHooks() {
  for (ObjectEditorHook* h : {&EditTextHook, &EditPictureHook, &EditTagHook, &EditRestrictionsHook, &EditHighlightHook,
                              &PickDataFieldHook, &EditBandSourceHook, &EditCrossSourceHook, &EditGroupHook,
                              &EditFontHook, &EditFormatHook, &EditPageScriptHook, &EditChartHook, &EditBarcodeHook})
    *h = nullptr;
}

void OpenPropertyEditor(EditorKind kind, TrpObject& object) {
  ObjectEditorHook* hook = EditorHookOf(kind);
  // A copy: the editor may replace the hooks while it runs.
  if (!hook || !*hook) return;
  // Assigning to a std::function destroys its old target, which here could be the very editor that
  // is running.
  const ObjectEditorHook run = *hook;
  run(object);
}

}  // namespace report
