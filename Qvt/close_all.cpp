#include "Qvt/close_all.h"

#include <map>

#include "Qvt/auto_destruct.h"

ClosingApplication::~ClosingApplication() = default;
ClosingView::~ClosingView() = default;

int CloseAllWindows() {
  int refusals = 0;
  // The answers given in this walk: an application is asked (and its user questioned)
  // once, however many of its objects are registered.
  std::map<const void*, int> answers;
  ObjectRegistry::Instance().ForEachLiving([&](AutoDestruct& object) {
    if (ClosingApplication* application = object.ClosingFace()) {
      // Its window refused the close sent in an earlier pass.
      if (application->CloseRefused()) {
        ++refusals;
        return;
      }
      const auto [asked, first] = answers.try_emplace(application->ClosingIdentity(), 0);
      if (first) asked->second = application->CanClose(0);
      application->KeepCloseAnswer(asked->second);
      if (asked->second == 0) {
        ++refusals;
        return;
      }
      if (application->HasBaseWindow() && application->ClosesOnRequest()) {
        application->NoteCloseSent();
        application->SendClose();
        // A window that closes at once may refuse at once (the pass keeps the object).
        if (application->CloseRefused()) ++refusals;
      }
    } else if (auto* view = dynamic_cast<ClosingView*>(&object)) {
      if (view->ClosesOnRequest()) view->SendClose();
    }
  });
  if (refusals > 0) {
    // Closing everything ends here: a later one sends its closes afresh.
    ObjectRegistry::Instance().ForEachLiving([](AutoDestruct& object) {
      if (ClosingApplication* application = object.ClosingFace()) application->ForgetClose();
    });
    return kCloseRefused;
  }
  return ObjectRegistry::Instance().Count() > 0 ? kCloseObjectsRemain : kCloseAllGone;
}

bool CloseAllApplications(const std::function<bool()>& pump,
                          const std::function<void(const char*)>& warn) {
  if (ObjectRegistry::Instance().Count() == 0) return true;
  for (;;) {
    const int answer = CloseAllWindows();
    if (answer == kCloseRefused) {
      warn(kCloseRefusedText);
      return false;
    }
    if (answer == kCloseAllGone) return true;
    if (!pump()) return ObjectRegistry::Instance().Count() == 0;
  }
}
