/*
 * Fills one process-wide table of libcups function pointers. The first call of Cups() runs
 * LoadCups, which opens the library and binds each member by its exported name; later calls return
 * the same table. It is built in a local object and published only when complete, so no caller
 * sees it half filled.
 */
#include "platform/print/cups_calls.h"

#include "platform/base/system_library.h"

namespace platform {

namespace {

constexpr char kCupsLibrary[] = "Druckdienst-Bibliothek";

// Each string must name the same function as the member beside it: the compiler cannot check a
// name resolved at run time, and a call through a pointer of the wrong type is undefined. A
// further function needs a member in CupsCalls and a line here.
CupsCalls LoadCups() {
  // The handle is not kept in the table, so the table offers no way to unload the library under
  // its pointers.
  void* library = OpenSystemLibrary(QVT_CUPS_LIBRARY, kCupsLibrary);
  CupsCalls c;
  BindSystemCall(library, "cupsCancelJob2", &c.CancelJob2, kCupsLibrary);
  BindSystemCall(library, "cupsCopyDestInfo", &c.CopyDestInfo, kCupsLibrary);
  BindSystemCall(library, "cupsCreateJob", &c.CreateJob, kCupsLibrary);
  BindSystemCall(library, "cupsEncryption", &c.Encryption, kCupsLibrary);
  BindSystemCall(library, "cupsFinishDocument", &c.FinishDocument, kCupsLibrary);
  BindSystemCall(library, "cupsFindDestSupported", &c.FindDestSupported, kCupsLibrary);
  BindSystemCall(library, "cupsFreeDestInfo", &c.FreeDestInfo, kCupsLibrary);
  BindSystemCall(library, "cupsFreeDests", &c.FreeDests, kCupsLibrary);
  BindSystemCall(library, "cupsGetDest", &c.GetDest, kCupsLibrary);
  BindSystemCall(library, "cupsGetDestMediaDefault", &c.GetDestMediaDefault, kCupsLibrary);
  BindSystemCall(library, "cupsGetDests2", &c.GetDests2, kCupsLibrary);
  BindSystemCall(library, "cupsGetNamedDest", &c.GetNamedDest, kCupsLibrary);
  BindSystemCall(library, "cupsGetOption", &c.GetOption, kCupsLibrary);
  BindSystemCall(library, "cupsLastErrorString", &c.LastErrorString, kCupsLibrary);
  BindSystemCall(library, "cupsServer", &c.Server, kCupsLibrary);
  BindSystemCall(library, "cupsStartDocument", &c.StartDocument, kCupsLibrary);
  BindSystemCall(library, "cupsWriteRequestData", &c.WriteRequestData, kCupsLibrary);
  BindSystemCall(library, "httpClose", &c.HttpClose, kCupsLibrary);
  BindSystemCall(library, "httpConnect2", &c.HttpConnect2, kCupsLibrary);
  BindSystemCall(library, "httpShutdown", &c.HttpShutdown, kCupsLibrary);
  BindSystemCall(library, "ippGetCount", &c.IppGetCount, kCupsLibrary);
  BindSystemCall(library, "ippGetString", &c.IppGetString, kCupsLibrary);
  BindSystemCall(library, "ippPort", &c.IppPort, kCupsLibrary);
  return c;
}

}  // namespace

// Threads that arrive during the first load wait for it, because C++ lets one thread at a time
// initialise a local static.
const CupsCalls& Cups() {
  // A throwing initialiser leaves the static uninitialised, so a failed load is tried
  // again at the next use.
  static const CupsCalls calls = LoadCups();
  return calls;
}

}  // namespace platform
