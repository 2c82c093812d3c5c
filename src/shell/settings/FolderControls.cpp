/*
 * Implements an arrow pair that steps the number in an edit, and a folder tree that redraws itself
 * around the current folder. The arrows keep no number of their own: the edit's text is read at
 * each step and written back clamped. In the tree, opening a node leads to SetDirectory, which
 * settles on an existing folder, rebuilds the nodes and then notifies.
 */
#include "shell/settings/FolderControls.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace shell::settings {

using namespace platform::ui;

TUpDown::TUpDown(QWidget* parent) : TCustomControl(parent) { setFocusPolicy(Qt::NoFocus); }

void TUpDown::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
}

int TUpDown::Position() const {
  bool ok = false;
  const int value = associate_ ? associate_->Text().trimmed().toInt(&ok) : 0;
  return ok ? value : min_;
}

// The sum is clamped, not the starting text: with 0..100, "100" stays 100 on a step up and "250"
// becomes 100 on either arrow. min_ must not exceed max_, as std::clamp requires.
void TUpDown::Step(int delta) {
  if (!associate_) return;
  const int next = std::clamp(Position() + delta, min_, max_);
  associate_->SetText(QString::number(next));
}

void TUpDown::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int half = height() / 2;
  // With an odd height the lower arrow takes the spare pixel.
  const QRect parts[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  const QStyle::PrimitiveElement arrows[] = {QStyle::PE_IndicatorArrowUp,
                                             QStyle::PE_IndicatorArrowDown};
  for (int i = 0; i < 2; ++i) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = parts[i];
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &p, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = parts[i].adjusted(3, 2, -3, -2);
    style()->drawPrimitive(arrows[i], &arrow, &p, this);
  }
}

void TUpDown::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return;
  Step(event->position().y() < height() / 2.0 ? 1 : -1);
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TTreeView(parent) {
  SetReadOnly(true);
  setHeaderHidden(true);
  setRootIsDecorated(false);
  connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
    if (item) SetDirectory(static_cast<TTreeNode*>(item)->Data().toString());
  });
}

void TDirectoryListBox::SetDirectory(const QString& path) {
  QString existing = QDir::cleanPath(QDir(path).absolutePath());
  // Climbs until a folder exists; the root test guarantees an end. If /data/a/b and /data/a are
  // missing, /data is shown.
  while (!QFileInfo(existing).isDir() && existing != QDir::rootPath())
    existing = QFileInfo(existing).absolutePath();
  const bool changed = existing != directory_;
  directory_ = existing;
  Rebuild();
  // Comes last so the handler already sees the new Directory() and the rebuilt tree.
  if (changed && OnDirChange) OnDirChange(this);
}

void TDirectoryListBox::Rebuild() {
  Clear();
  QStringList chain;
  // Collects the path from the root down: /home/lib gives "/", "/home", "/home/lib". cdUp fails at
  // the root and ends the loop.
  for (QDir dir(directory_);; ) {
    chain.prepend(dir.absolutePath());
    if (!dir.cdUp()) break;
  }
  TTreeNode* parent = nullptr;
  for (const QString& folder : chain) {
    // The root has an empty fileName, so its path serves as the caption.
    const QString name = folder == QDir::rootPath() ? folder : QFileInfo(folder).fileName();
    parent = AddChild(parent, name, folder);
  }
  const QStringList children =
      QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& child : children) AddChild(parent, child, QDir(directory_).filePath(child));
  FullExpand();
  SetSelected(parent);
}

}  // namespace shell::settings
