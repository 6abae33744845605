// The set of live field controls, under one lock, created on first use and never
// destroyed, so controls may come and go in any order at start and exit.
#include "Qvtappl/print/field_control.h"

#include "Qvtcom/base/live_objects.h"

namespace {
LiveObjects& LiveControls() {
  static LiveObjects* live = new LiveObjects;
  return *live;
}
}  // namespace

FieldControl::FieldControl() { LiveControls().Enter(this); }

FieldControl::FieldControl(const FieldControl& /*other*/) : FieldControl() {}

FieldControl& FieldControl::operator=(const FieldControl& /*other*/) noexcept { return *this; }

FieldControl::~FieldControl() { LiveControls().Leave(this); }

bool IsLiveFieldControl(const FieldControl* control) {
  return control != nullptr && LiveControls().Contains(control);
}

FieldOwner::~FieldOwner() = default;
