// The uses of a running application: the last release deletes the application, whose
// destruction ends this member and takes it out of the registry of living objects.
#include "Qvt/app/app_uses.h"

#include "Qvt/app/qvt_app.h"

AppUses::~AppUses() = default;

ClosingApplication* AppUses::ClosingFace() { return &app_.Closing(); }

std::intptr_t AppUses::OnIdle() { return app_.OnIdle(); }

void AppUses::Destroy() { delete &app_; }
