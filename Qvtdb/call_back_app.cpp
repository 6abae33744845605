// CallBackApp's base behaviour: no message object, status as stored.
#include "Qvtdb/call_back_app.h"

CallBackApp::CallBackApp(void* context)
    : context_(context), tag_(reinterpret_cast<std::uintptr_t>(this)) {}

CallBackApp::~CallBackApp() { tag_ = 0; }

void* CallBackApp::AllocMessageObj(SString& /*text*/, int /*kind*/) { return nullptr; }

void CallBackApp::FreeMessageObj(void* /*message*/) {}

int CallBackApp::GetMessageStatus(void* /*message*/) { return message_status_; }
