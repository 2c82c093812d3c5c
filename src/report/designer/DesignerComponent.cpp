/*
 * Keeps one program-wide pointer, set by the constructor and cleared by the destructor, through
 * which the designer finds the component without being handed it.
 */
#include "report/designer/DesignerComponent.h"

#include <stdexcept>

namespace report::designer {

namespace {
TrpDesigner* theComponent = nullptr;
}

TrpDesigner::TrpDesigner(QObject* owner) : TComponent(owner) {
  if (theComponent) throw std::runtime_error("You already have one TrpDesigner component");
  theComponent = this;
}

TrpDesigner::~TrpDesigner() {
  if (theComponent == this) theComponent = nullptr;
}

TrpDesigner* DesignerComponent() { return theComponent; }

}  // namespace report::designer
