// CallBackApp's base behaviour: no message object, status as stored.
#include "Qvtdb/call_back_app.h"

#include "Qvtcom/base/live_objects.h"

namespace {

LiveObjects& LiveCallBackApps() {
  static LiveObjects* live = new LiveObjects;  // never destroyed: static objects may outlive it
  return *live;
}

}  // namespace

CallBackApp::CallBackApp(void* context)
    : context_(context), tag_(reinterpret_cast<std::uintptr_t>(this)) {
  LiveCallBackApps().Enter(this);
}

CallBackApp::~CallBackApp() {
  LiveCallBackApps().Leave(this);
  tag_ = 0;
}

bool IsValidCallBackApp(const CallBackApp* app) {
  return LiveCallBackApps().ContainsAnd(
      app, [&] { return app->tag_ == reinterpret_cast<std::uintptr_t>(app); });
}

void* CallBackApp::AllocMessageObj(SString& /*text*/, int /*kind*/) { return nullptr; }

void CallBackApp::FreeMessageObj(void* /*message*/) {}

int CallBackApp::GetMessageStatus(void* /*message*/) { return message_status_; }
