/*
 * Lets a scroll bar elsewhere on the form stand in for one of the grid's own bars. SetExtScrollBar
 * claims the bar with a property and connects both ways: MirrorOwnBar copies range and value out
 * of the own bar, and user actions on the external bar come back through ExternalAction. The own
 * bar stays the source of the values, and links_ keeps the connections so that Detach can cut
 * them.
 */
#include "grid/GridScrollBarGx.h"

#include <stdexcept>

#include "grid/DBGridGx.h"

namespace grid {

namespace {
// Marks the bar with the descriptor that drives it, so a second grid cannot take it over.
constexpr const char* kOwnerProperty = "gxScrollBarOwner";
}  // namespace

TDBGridGxScrollBar::~TDBGridGxScrollBar() { Detach(); }

TVertDBGridGxScrollBar::TVertDBGridGxScrollBar(TCustomDBGridGx* grid) : TDBGridGxScrollBar(grid, sbVertical) {}

QScrollBar* TDBGridGxScrollBar::OwnBar() const {
  return kind_ == sbVertical ? grid_->verticalScrollBar() : grid_->horizontalScrollBar();
}

void TDBGridGxScrollBar::SetVisibleMode(TScrollBarVisibleModeGx mode) {
  if (mode == mode_) return;
  mode_ = mode;
  SyncExternalBar();
  BarsChanged();
}

bool TDBGridGxScrollBar::IsShown() const {
  // An attached bar answers by its own hidden flag; mode and policies are asked only without one.
  if (ext_) return !ext_->isHidden();
  if (!Visible()) return false;
  if (kind_ == sbVertical) return grid_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  return grid_->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && OwnBar()->maximum() > OwnBar()->minimum();
}

void TDBGridGxScrollBar::SyncExternalBar() {
  if (ext_) ext_->setVisible(Visible());
}

void TDBGridGxScrollBar::Assign(const TDBGridGxScrollBar& other) {
  SetVisible(other.Visible());
  Tracking = other.Tracking;
  SetExtScrollBar(other.ExtScrollBar());
}

void TDBGridGxScrollBar::SetExtScrollBar(QScrollBar* bar) {
  if (bar == ext_) return;
  if (bar) {
    const QVariant owner = bar->property(kOwnerProperty);
    // The check comes before Detach, so a refused bar leaves the present attachment untouched.
    if (owner.isValid() && owner.value<quintptr>() != reinterpret_cast<quintptr>(this)) {
      throw std::runtime_error(("Possible " + bar->objectName() + " already attached to the other control.").toStdString());
    }
  }
  Detach();
  ext_ = bar;
  if (bar) {
    bar->setProperty(kOwnerProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    QScrollBar* own = OwnBar();
    links_.push_back(QObject::connect(own, &QAbstractSlider::rangeChanged, bar, [this] { MirrorOwnBar(); }));
    links_.push_back(QObject::connect(own, &QAbstractSlider::valueChanged, bar, [this] { MirrorOwnBar(); }));
    links_.push_back(
        QObject::connect(bar, &QAbstractSlider::actionTriggered, grid_, [this](int action) { ExternalAction(action); }));
    // The release of the thumb is passed on as SliderNoAction, which the horizontal case ignores.
    links_.push_back(QObject::connect(bar, &QAbstractSlider::sliderReleased, grid_,
                                      [this] { ExternalAction(QAbstractSlider::SliderNoAction); }));
    // The QPointer is already null when destroyed is emitted, so only the stale connection handles
    // are left to drop before the grid arranges its bars again.
    links_.push_back(QObject::connect(bar, &QObject::destroyed, grid_, [this] {
      links_.clear();
      BarsChanged();
    }));
    MirrorOwnBar();
  }
  SyncExternalBar();
  BarsChanged();
}

void TDBGridGxScrollBar::Detach() {
  for (const QMetaObject::Connection& c : links_) QObject::disconnect(c);
  links_.clear();
  // Clearing the mark frees the bar for another descriptor.
  if (ext_) ext_->setProperty(kOwnerProperty, QVariant());
  ext_ = nullptr;
}

// The external bar shows what the grid's own (hidden) bar holds.
void TDBGridGxScrollBar::MirrorOwnBar() {
  if (!ext_) return;
  const QScrollBar* own = OwnBar();
  // Without the blocker these setters would emit the external bar's signals to whatever the form
  // connected to them.
  const QSignalBlocker quiet(ext_.data());
  ext_->setRange(own->minimum(), own->maximum());
  ext_->setPageStep(own->pageStep());
  ext_->setValue(own->value());
  ext_->setEnabled(own->isEnabled());
}

// A scroll on the external bar is the grid's own scroll of that kind.
void TDBGridGxScrollBar::ExternalAction(int action) {
  if (!ext_) return;
  if (kind_ == sbVertical) {
    grid_->ScrollBarAction(ext_, action);
  } else if (action != QAbstractSlider::SliderNoAction) {
    // actionTriggered is emitted before the slider's value is updated, so the new place is read
    // from sliderPosition. Mirroring afterwards copies back what the own bar accepted, such as a
    // clamped value.
    OwnBar()->setValue(ext_->sliderPosition());
    MirrorOwnBar();
  }
}

void TDBGridGxScrollBar::BarsChanged() {
  if (kind_ == sbVertical) grid_->RefreshScrollBars();
  grid_->RefitColumns();  // the layout sets the horizontal bar's policy
}

}  // namespace grid
