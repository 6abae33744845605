// The demo's booking rule "BK.BU" for its document application: a group "kopf" that reads
// the document head of the current number ("bk", key item "nr") and books the head's
// customer name, with its compiled script. The document application books its function 1
// with it as "bk01.bu".
#pragma once

#include <string>

namespace demo {

// Writes "BK.BU" and "bk01.bu" into formFolder. Throws std::runtime_error when the script
// does not compile or a file cannot be written.
void WriteBookingRule(const std::string& formFolder);

}  // namespace demo
