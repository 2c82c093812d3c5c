#pragma once
// The skin engine as the windows see it: the login window's `se` and SkinForm. Until the skin
// engine is built, every window keeps its own look: the engine only remembers its settings.
#include <QObject>
#include <QString>

namespace platform::ui {
class TForm;
}

namespace shell {

class TskSkinEngine : public QObject {
  Q_OBJECT
 public:
  explicit TskSkinEngine(QObject* owner = nullptr);

  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }

  // A file that does not exist leaves the current skin file as it is.
  QString SkinFile() const { return skinFile_; }
  void SetSkinFile(const QString& file);
  bool Active() const { return active_; }
  void SetActive(bool on) { active_ = on; }

  bool SkinAllForms = true;
  bool SkinDialogs = true;
  int DisabledTag = 9999;

  // Applies the current skin to one window (once per window).
  void SkinForm(platform::ui::TForm* form);

 private:
  QString skinFile_;
  bool active_ = false;
};

// SkinForm of the login window's engine; does nothing before the login window exists.
void SkinForm(platform::ui::TForm* form);

}  // namespace shell
