// Report servers and application list entries. DvApp's entry exports carry a first
// argument that they ignore, and otherwise are the framework's entry functions of the
// same names (libqvtappl); as the names are the same, those are bound past this library
// (RTLD_NEXT) once. Entries are the framework's registry ids; report servers come from
// the main window's report opener and are registered here.
#include <cstdint>

#include "Qvtappl/app/app_record.h"
#include "Qvtappl/app/dv_app_server.h"
#include "dvapp/call_form.h"
#include "platform/processes/next_symbol.h"

// The framework's look-up of a script's entry id (its extern "C" entry functions are not
// declared here: DvApp's own carry the same names with another argument list).
QVTAPPL_API AppRecord* AppRecordOfId(std::int32_t entry);

namespace {

using dvapp::Kind;
using dvapp::OwnedText;
using dvapp::App;
using dvapp::Mask;
using dvapp::kNoObject;

// The framework's function of that name, found after this library; null when missing.
template <typename Function>
Function* Framework(const char* name) {
  return reinterpret_cast<Function*>(platform::NextSymbolAfterCaller(name));
}

template <typename Function, typename... Args>
std::int32_t CallFramework(const char* name, Args... args) {
  Function* function = Framework<Function>(name);
  return function != nullptr ? function(args...) : -1;
}

DVReportServer* Server(std::int32_t id) { return dvapp::ResolveAs<DVReportServer>(id, Kind::kReportServer); }

template <typename Call>
std::int32_t WithServer(std::int32_t id, Call&& call) {
  DVReportServer* server = Server(id);
  return server != nullptr ? call(*server) : kNoObject;
}

using EntryNumber = std::int32_t(std::int32_t, std::int32_t);
using EntryText = std::int32_t(std::int32_t, DVStrArg);
using EntryOnly = std::int32_t(std::int32_t);
using EntryCreate = std::int32_t(std::int32_t, std::int32_t, DVStrArg, DVStrArg);

// Hands a text on to a framework function that adopts it; releases it when the function
// is missing.
std::int32_t PassText(const char* name, std::int32_t entry, DVStrArg text) {
  EntryText* function = Framework<EntryText>(name);
  if (function == nullptr) {
    const OwnedText dropped(text);
    return -1;
  }
  return function(entry, text);
}

}  // namespace

// ---- report servers

// The main window opens the script report dialog on the GUI thread and answers its
// server; none without an entry or a main window. The text is not used.
DVAPP_EXPORT std::int32_t DVAppReportCreate(std::int32_t /*ignored*/, std::int32_t entry, DVStrArg text) {
  const OwnedText unused(text);
  AppRecord* record = AppRecordOfId(entry);
  if (record == nullptr) return 0;
  return dvapp::Register(Kind::kReportServer, DVAppReportCreate(record, unused.Copy()));
}
DVAPP_EXPORT std::int32_t DVReportAddSelection(std::int32_t server, DVStrArg text) {
  const OwnedText t(text);
  return WithServer(server, [&](DVReportServer& s) { return s.DVReportAddSelection(t.Copy()); });
}
DVAPP_EXPORT std::int32_t DVReportAddSearch(std::int32_t server, DVStrArg text) {
  const OwnedText t(text);
  return WithServer(server, [&](DVReportServer& s) { return s.DVReportAddSearch(t.Copy()); });
}
DVAPP_EXPORT std::int32_t DVReportAddFormat(std::int32_t server, DVStrArg text) {
  const OwnedText t(text);
  return WithServer(server, [&](DVReportServer& s) { return s.DVReportAddFormat(t.Copy()); });
}
DVAPP_EXPORT std::int32_t DVReportSetSort(std::int32_t server, DVStrArg text) {
  const OwnedText t(text);
  return WithServer(server, [&](DVReportServer& s) { return s.DVReportSetSort(t.Copy()); });
}
DVAPP_EXPORT std::int32_t DVReportAddChange(std::int32_t server, DVStrArg text) {
  const OwnedText t(text);
  return WithServer(server, [&](DVReportServer& s) { return s.DVReportAddChange(t.Copy()); });
}
DVAPP_EXPORT std::int32_t DVStartReportDlg(std::int32_t server) {
  return WithServer(server, [](DVReportServer& s) { return s.DVStartReportDlg(); });
}
DVAPP_EXPORT std::int32_t DVStartReport(std::int32_t server, std::int32_t waitForEnd) {
  return WithServer(server, [&](DVReportServer& s) { return s.DVStartReport(waitForEnd); });
}

// ---- application list entries (the first argument is ignored)

DVAPP_EXPORT std::int32_t DVAppRecordCreate(std::int32_t /*ignored*/, std::int32_t job, std::int32_t subJob,
                                            DVStrArg appName, DVStrArg program) {
  EntryCreate* create = Framework<EntryCreate>("DVAppRecordCreate");
  if (create == nullptr) {
    const OwnedText a(appName), p(program);
    return 0;
  }
  return create(job, subJob, appName, program);
}
DVAPP_EXPORT std::int32_t DVAppRecordRead(std::int32_t /*ignored*/, std::int32_t entry) {
  return CallFramework<EntryOnly>("DVAppRecordRead", entry);
}
DVAPP_EXPORT std::int32_t DVAppRecordWrite(std::int32_t /*ignored*/, std::int32_t /*entry*/) { return 0; }
DVAPP_EXPORT std::int32_t DVAppRecordRelease(std::int32_t /*ignored*/, std::int32_t entry) {
  return CallFramework<EntryOnly>("DVAppRecordRelease", entry);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddLevel(std::int32_t /*ignored*/, std::int32_t entry, std::int32_t n) {
  return CallFramework<EntryNumber>("DVAppRecordAddLevel", entry, n);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddGroup(std::int32_t /*ignored*/, std::int32_t entry, std::int32_t n) {
  return CallFramework<EntryNumber>("DVAppRecordAddGroup", entry, n);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddCommandID(std::int32_t /*ignored*/, std::int32_t entry, std::int32_t n) {
  return CallFramework<EntryNumber>("DVAppRecordAddCommandID", entry, n);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddComment(std::int32_t /*ignored*/, std::int32_t entry, DVStrArg text) {
  return PassText("DVAppRecordAddComment", entry, text);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddFormular(std::int32_t /*ignored*/, std::int32_t entry, DVStrArg text) {
  return PassText("DVAppRecordAddFormular", entry, text);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddName(std::int32_t /*ignored*/, std::int32_t entry, DVStrArg text) {
  return PassText("DVAppRecordAddName", entry, text);
}
DVAPP_EXPORT std::int32_t DVAppRecordAddFileName(std::int32_t /*ignored*/, std::int32_t entry, DVStrArg text) {
  return PassText("DVAppRecordAddFileName", entry, text);
}
