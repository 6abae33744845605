#include "platform/print/cups_calls.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace platform {

namespace {

template <typename F>
void BindCups(void* library, const char* name, F* function) {
  void* address = dlsym(library, name);
  if (address == nullptr) throw std::runtime_error(std::string("Druckdienst-Bibliothek ohne ") + name);
  *function = reinterpret_cast<F>(address);
}

CupsCalls LoadCups() {
  void* library = dlopen(QVT_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = dlerror();
    throw std::runtime_error(std::string("Druckdienst-Bibliothek nicht geladen: ") +
                             (why != nullptr ? why : QVT_CUPS_LIBRARY));
  }
  CupsCalls c;
  BindCups(library, "cupsCancelJob2", &c.CancelJob2);
  BindCups(library, "cupsCopyDestInfo", &c.CopyDestInfo);
  BindCups(library, "cupsCreateJob", &c.CreateJob);
  BindCups(library, "cupsEncryption", &c.Encryption);
  BindCups(library, "cupsFinishDocument", &c.FinishDocument);
  BindCups(library, "cupsFindDestSupported", &c.FindDestSupported);
  BindCups(library, "cupsFreeDestInfo", &c.FreeDestInfo);
  BindCups(library, "cupsFreeDests", &c.FreeDests);
  BindCups(library, "cupsGetDest", &c.GetDest);
  BindCups(library, "cupsGetDestMediaDefault", &c.GetDestMediaDefault);
  BindCups(library, "cupsGetDests2", &c.GetDests2);
  BindCups(library, "cupsGetNamedDest", &c.GetNamedDest);
  BindCups(library, "cupsGetOption", &c.GetOption);
  BindCups(library, "cupsLastErrorString", &c.LastErrorString);
  BindCups(library, "cupsServer", &c.Server);
  BindCups(library, "cupsStartDocument", &c.StartDocument);
  BindCups(library, "cupsWriteRequestData", &c.WriteRequestData);
  BindCups(library, "httpClose", &c.HttpClose);
  BindCups(library, "httpConnect2", &c.HttpConnect2);
  BindCups(library, "httpShutdown", &c.HttpShutdown);
  BindCups(library, "ippGetCount", &c.IppGetCount);
  BindCups(library, "ippGetString", &c.IppGetString);
  BindCups(library, "ippPort", &c.IppPort);
  return c;
}

}  // namespace

const CupsCalls& Cups() {
  // A throwing initialiser leaves the static uninitialised, so a failed load is tried
  // again at the next use.
  static const CupsCalls calls = LoadCups();
  return calls;
}

}  // namespace platform
