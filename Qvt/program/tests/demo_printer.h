// A print system of the suite's own whose default queue "DEMO" captures into a file. One
// serves a whole suite: the print system's client keeps the server it found first for the
// thread until told to look again.
#pragma once

#include "testsupport/cups_server.h"

namespace programtest {

// Starts the print system and makes it the process's; nullptr when none is installed.
testsupport::PrivateCups* StartDemoPrinter();

// Leaves the print system and ends it; cups becomes nullptr.
void EndDemoPrinter(testsupport::PrivateCups*& cups);

}  // namespace programtest
