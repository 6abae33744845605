// The demo's booking rule "BK.BU" for its document application: a group "kopf" that reads
// the document head of the current number ("bk", key item "nr") and books the head's
// customer name, with its compiled script.
#pragma once

#include <string>

namespace demo {

// Writes "BK.BU" into formFolder. Throws std::runtime_error when the script does not
// compile or the file cannot be written.
void WriteBookingRule(const std::string& formFolder);

}  // namespace demo
