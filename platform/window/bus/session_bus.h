// Offering a program's automation object on the caller's own session bus. The object
// answers the calls of its interface itself (QDBusVirtualObject); the bus keeps it until
// the program ends. No bus, or a name another program holds, is said in German and
// leaves the program running without automation.
#pragma once

#include <string>

class QDBusVirtualObject;

namespace qvtwin {

// Registers `object` (taken over) at `path` and claims `service`; false with the reason
// when the session bus cannot be reached or the name is taken.
bool OfferOnSessionBus(QDBusVirtualObject* object, const char* service, const char* path, std::string* error);

// Says once, on the standard error stream, that the program's automation cannot be
// reached, and why.
void SayAutomationUnreachable(const char* program, const std::string& reason);

}  // namespace qvtwin
