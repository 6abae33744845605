/*
 * Starts an external program on one document while a value in that program's profile is replaced,
 * and puts the old value back afterwards. Start saves and overwrites the value before the launch,
 * a timer lets Poll notice the end, and a failed start, the end or the destructor leads to
 * Restore.
 */
#include "Qvt/windows/reports/designer_launch.h"

#include "Qvtappl/program/error_display.h"
#include "platform/base/environment.h"
#include "platform/files/native_path.h"
#include "platform/files/profile.h"

namespace {

constexpr const char* kSection = "MORV";
constexpr const char* kDocTypes = "DocTypes";
constexpr int kPollMs = 100;

}  // namespace

DesignerLaunch::DesignerLaunch(std::string program) : program_(std::move(program)) {
  if (program_.empty()) program_ = platform::ProgramFolder() + "/morv";
  poll_.setInterval(kPollMs);
  QObject::connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
}

DesignerLaunch::~DesignerLaunch() {
  poll_.stop();
  // The designer runs on by itself; only the profile value goes back.
  if (child_) child_->Detach();
  Restore();
}

bool DesignerLaunch::Start(const std::string& document, std::function<void()> ended) {
  if (child_) return false;
  const platform::Profile designer(kProfileKey);
  remembered_ = designer.GetString(kSection, kDocTypes, "");
  (void)designer.WriteString(kSection, kDocTypes, "BR");
  std::string native;
  if (!platform::NativePath(document, &native).ok()) native = document;
  child_ = platform::ChildProcess::Start({program_, native});
  if (!child_) {
    Restore();
    ShowErrorDialog("Kann Morv nicht ausf\xFChren");
    return false;
  }
  ended_ = std::move(ended);
  poll_.start();
  return true;
}

void DesignerLaunch::Poll() {
  // A zero wait just asks for the child's state, so the event loop goes on; the timer asks again
  // after 100 ms.
  if (!child_ || child_->Wait(platform::Milliseconds(0)) == platform::WaitResult::kTimedOut) return;
  poll_.stop();
  const bool normal = child_->Ended() && child_->ExitCode() == 0;
  child_.reset();
  Restore();
  if (normal && ended_) ended_();
}

void DesignerLaunch::Restore() {
  // An empty optional means nothing is owed, so the destructor's call after Poll has restored
  // writes nothing.
  if (!remembered_) return;
  const platform::Profile designer(kProfileKey);
  (void)designer.WriteString(kSection, kDocTypes, *remembered_);
  remembered_.reset();
}
