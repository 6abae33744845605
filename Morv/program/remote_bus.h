// The designer's automation document on the session bus, offered at every start: service
// "de.qvt.Morv", object "/Document", interface "de.qvt.Morv.Document" with SetDocName(s),
// DocName() -> s and Edit() -> n (always 0), the property and method of CMorvRemoteDoc.
// Only the caller's own session bus is used. GUI thread.
#pragma once

#include <string>

namespace morvprog {

class CMorvProgram;

// Registers one automation document of the program; false with the reason (German) when
// the session bus or the name is not available.
bool OfferRemoteDocument(CMorvProgram& program, std::string* error);

}  // namespace morvprog
