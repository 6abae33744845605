/*
 * Carries out the form calls of scripts. The open call makes a ScriptForm and leaves it as an
 * untyped pointer in the request; later calls cast that pointer back and work on its form, and the
 * close call deletes it and clears the pointer. Between open and close the request's pointer is
 * the sole owner. Errors of the form library and the store are shown here and turned into return
 * values.
 */
#include "Qvt/program/forms/script_forms.h"

#include <memory>
#include <string>

#include "Qvt/app/qvt_app.h"
#include "Qvt/program/forms/program_forms.h"
#include "Qvt/print/forms/job_form.h"
#include "Qvtappl/ui/errmsg.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"

namespace {

// The form a script holds: the form with its document (a form that previews opens its
// preview itself).
struct ScriptForm {
  std::unique_ptr<qvtprint::JobForm> job;
};

// Empty when the form path has no native spelling.
std::string FormFolder() {
  std::string native;
  if (!platform::NativePath(std::string(QVTFormPath().View()), &native).ok()) return {};
  return native;
}

void ShowFailure(const std::string& text) { errmsg(0, text.c_str()); }

// Runs a form operation and passes its answer on; the three kinds of exception caught here all end
// in -1. A cancel is kept apart because it must not bring up a message.
template <typename Body>
std::intptr_t Guarded(Body&& body) {
  try {
    return body();
  } catch (const qvtprint::QVTBreak&) {
    return -1;  // cancelled by the user: nothing to say
  } catch (const qvtprint::QVTFormError& error) {
    ShowFailure(error.what());
  } catch (const QVTError& error) {
    ShowFailure(std::string(error.ErrorText().View()));
  }
  return -1;
}

std::intptr_t OpenForm(FormRequest& request, const platform::Profile& profile) {
  // Cleared first, so that a failure leaves no form behind. The return value is 0 either way; the
  // caller can tell success only by this pointer.
  request.form = nullptr;
  QVTApp* app = request.app;
  const int preview = request.preview;
  auto made = std::make_unique<ScriptForm>();
  try {
    // A request may come without an application; the name is then empty.
    const std::string applicationName = app != nullptr ? std::string(app->ScreenMask().ShortName().c_str()) : "";
    made->job = std::make_unique<qvtprint::JobForm>(request.texts[0], request.texts[1], request.texts[2], app,
                                                    applicationName, FormFolder(), request.texts[3],
                                                    ProgramFormServices(profile), preview);
  } catch (const qvtprint::QVTFormError& error) {
    ShowFailure(error.what());
    return 0;
  } catch (const QVTError& error) {
    ShowFailure(std::string(error.ErrorText().View()));
    return 0;
  }
  // Ownership passes to the request only after the form is complete; until then an exception frees
  // everything.
  request.form = made.release();
  return 0;
}

}  // namespace

std::intptr_t ScriptFormCall(int code, FormRequest& request, const platform::Profile& profile) {
  if (code == kCallOpenForm) return OpenForm(request, profile);
  auto* form = static_cast<ScriptForm*>(request.form);
  // Covers calls after a failed open or after a close.
  if (form == nullptr) return 0;
  qvtprint::QVTForm& output = form->job->Form();
  switch (code) {
    case kCallCloseForm: {
      // Guarded keeps a failing Finish from skipping the deletion below; the script still gets -1.
      const std::intptr_t answer = Guarded([&] { return static_cast<std::intptr_t>(output.Finish(1)); });
      // The form goes first; its preview keeps the pages it was handed.
      form->job.reset();
      delete form;
      request.form = nullptr;
      return answer;
    }
    case kCallPrepareSpool:
      // The fourth text is the spool name here, while the open call reads the same slot as the
      // output file.
      return Guarded([&] { return static_cast<std::intptr_t>(output.PrepareSpool(request.texts[3], request.flag)); });
    case kCallEndSpool:
      return Guarded([&] { return static_cast<std::intptr_t>(output.EndSpool()); });
    case kCallOutputForm:
      return Guarded([&] { return static_cast<std::intptr_t>(output.OnOutput(request.group)); });
    default:
      return 0;
  }
}
