#pragma once
// The small controls of the settings dialog that the platform layer does not offer: an
// up-down pair that steps a number edit, and a folder list that walks the file system.
#include <QString>

#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"

namespace shell::settings {

// Two arrows beside an edit: the upper adds one, the lower takes one, within Min..Max.
class TUpDown : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent);
  void SetAssociate(platform::ui::TEdit* edit) { associate_ = edit; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  // The associate's number, or Min when it holds none.
  int Position() const;
  void Step(int delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  platform::ui::TEdit* associate_ = nullptr;
  int min_ = 0;
  int max_ = 100;
};

// The ancestors of the current folder, then its subfolders; a double click (or Enter) opens
// the folder under it. A folder that does not exist shows its nearest existing ancestor, so a
// stale setting never leaves the list empty.
class TDirectoryListBox : public platform::ui::TTreeView {
  Q_OBJECT
 public:
  explicit TDirectoryListBox(QWidget* parent);
  QString Directory() const { return directory_; }
  void SetDirectory(const QString& path);
  // The folder changed (by the user or by code).
  platform::ui::TNotifyEvent OnDirChange;

 private:
  void Rebuild();
  QString directory_;
};

}  // namespace shell::settings
