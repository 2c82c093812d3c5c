#pragma once
// Edge alignment and anchoring of a container's children, shared by every family of controls
// that offers Align and Anchors.
#include <QList>
#include <QRect>
#include <functional>

#include "platform/ui/Control.h"

namespace platform::ui {

struct AlignedChild {
  QWidget* widget = nullptr;
  TAlign align = alNone;
  TAnchors anchors = kDefaultAnchors;
  QRect anchorBase;    // its geometry when the anchors last took hold
  QSize anchorParent;  // the container's size then
};

// Aligned children (visible ones) take the container's edges in the order top, bottom, left,
// right, client, each group sorted by position; anchored children keep their distances to the
// anchored edges, and an edge-free axis keeps the child centred. place sets a child's geometry.
void LayOutAligned(QWidget* container, const QList<AlignedChild>& children,
                   const std::function<void(QWidget*, const QRect&)>& place);

}  // namespace platform::ui
