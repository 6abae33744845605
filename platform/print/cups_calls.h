// The print service's client calls (libcups). The library is opened by its run-time name
// when a program first prints or lists printers, not when it starts: linking it made every
// program load and relocate the service's TLS, Kerberos and DNS-SD libraries at start,
// the largest part of the window programs' start-up. cups/cups.h gives the types and
// constants; its functions are reached only through CupsCalls.
#pragma once

#include <cups/cups.h>

#include "platform/export.h"

namespace platform {

struct CupsCalls {
  decltype(&::cupsCancelJob2) CancelJob2 = nullptr;
  decltype(&::cupsCopyDestInfo) CopyDestInfo = nullptr;
  decltype(&::cupsCreateJob) CreateJob = nullptr;
  decltype(&::cupsEncryption) Encryption = nullptr;
  decltype(&::cupsFinishDocument) FinishDocument = nullptr;
  decltype(&::cupsFindDestSupported) FindDestSupported = nullptr;
  decltype(&::cupsFreeDestInfo) FreeDestInfo = nullptr;
  decltype(&::cupsFreeDests) FreeDests = nullptr;
  decltype(&::cupsGetDest) GetDest = nullptr;
  decltype(&::cupsGetDestMediaDefault) GetDestMediaDefault = nullptr;
  decltype(&::cupsGetDests2) GetDests2 = nullptr;
  decltype(&::cupsGetNamedDest) GetNamedDest = nullptr;
  decltype(&::cupsGetOption) GetOption = nullptr;
  decltype(&::cupsLastErrorString) LastErrorString = nullptr;
  decltype(&::cupsServer) Server = nullptr;
  decltype(&::cupsStartDocument) StartDocument = nullptr;
  decltype(&::cupsWriteRequestData) WriteRequestData = nullptr;
  decltype(&::httpClose) HttpClose = nullptr;
  decltype(&::httpConnect2) HttpConnect2 = nullptr;
  decltype(&::httpShutdown) HttpShutdown = nullptr;
  decltype(&::ippGetCount) IppGetCount = nullptr;
  decltype(&::ippGetString) IppGetString = nullptr;
  decltype(&::ippPort) IppPort = nullptr;
};

// The calls, the library opened at the first use and kept for the rest of the process.
// Throws std::runtime_error naming the reason when the library or one of its functions is
// missing; the next use tries again.
PLATFORM_API const CupsCalls& Cups();

}  // namespace platform
