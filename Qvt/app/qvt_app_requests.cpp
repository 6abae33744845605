// Chains to other applications with the selection data they carry.
#include <memory>
#include <string>

#include "Qvt/app/jobs/app_jobs.h"
#include "Qvt/app/qvt_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// Looks up another application's entry and hands it, with the key text and this application's
// selection data, to the main frame as one request.
std::string ChainText(const SString& text) { return std::string(text.GetData(), static_cast<std::size_t>(text.Len())); }

}  // namespace

// ---- chains and selection data ----

int QVTApp::ChainApplication(int job, int subJob, SString application, SString program, SString keyText) {
  AppRecord entry{.job = job, .appName = ChainText(application), .subJob = subJob, .program = ChainText(program)};
  bool found = false;
  try {
    AppRecordLink link;
    found = link.IsValid() && link.ReadForUse(entry);
  } catch (const QVTError& error) {
    FatalError(error);
  }
  // Returning here leaves the selection data untouched, since it is taken further down.
  if (!found) return -1;
  auto request = std::make_unique<ChainRequest>();
  request->job = entry;
  request->keyText = ChainText(keyText);
  request->selection = selection_.Take();
  // The cast gives null for a missing frame or one that opens no entries; the request is then
  // freed on return.
  if (auto* frame = dynamic_cast<EntryOpener*>(appLinks_.MainFrame())) frame->OpenEntry(std::move(request));
  return 1;
}
