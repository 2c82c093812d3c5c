#include "report/EngineState.h"

#include <QDebug>

#include "report/LangStrings.h"

namespace report {
namespace {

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

EditorHook& Editor() {
  static EditorHook hook;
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

bool AskTemplatePassword(QString* password) { return PasswordHook() && PasswordHook()(password); }

void SetEditorHook(EditorHook hook) { Editor() = std::move(hook); }

void OpenPropertyEditor(EditorKind kind, TrpObject& object) {
  if (Editor() && kind != EditorKind::None) Editor()(kind, object);
}

}  // namespace report
