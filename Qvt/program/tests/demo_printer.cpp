/*
 * Points the process's CUPS client at a private test server through environment variables, and
 * undoes this before the server is deleted.
 */
#include "Qvt/program/tests/demo_printer.h"

#include <cups/cups.h>

#include <cstdlib>

namespace programtest {

testsupport::PrivateCups* StartDemoPrinter() {
  if (!testsupport::PrivateCups::Installed()) return nullptr;
  auto* cups = new testsupport::PrivateCups({"DEMO"});
  setenv("CUPS_SERVER", cups->Socket().c_str(), 1);
  setenv("PRINTER", "DEMO", 1);
  cupsSetServer(nullptr);  // this thread's print client asks the environment again
  return cups;
}

void EndDemoPrinter(testsupport::PrivateCups*& cups) {
  // Unset before the client's reset, or its next lookup would find the ended server's socket
  // again.
  unsetenv("CUPS_SERVER");
  unsetenv("PRINTER");
  cupsSetServer(nullptr);
  // A null cups, from a start without CUPS installed, is fine here.
  delete cups;
  cups = nullptr;
}

}  // namespace programtest
