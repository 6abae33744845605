/*
 * Takes the print of one record from finding its job to finishing the output and shows the form's
 * errors through the host. Ending before a form exists gives 0; after that the handled errors and
 * a cancel still give 1.
 */
#include "Qvt/print/forms/print_record_form.h"

#include "Qvtappl/app/app_record.h"
#include "Qvtcom/store/qvterror.h"

namespace qvtprint {

namespace {

std::string ErrorText(const QVTError& error) { return static_cast<const char*>(error.ErrorText()); }

}  // namespace

int PrintRecordForm(RecordFormHost& host, const AppRecord* job) {
  // A given job is output with this kind, a looked-up one as a screen page.
  int kind = kOutputNoRecType;
  if (job == nullptr) {
    job = host.FindJobBySubJob(kSubJobPrintRecord);
    if (job == nullptr) return 0;
    kind = kOutputScreenPage;
  }
  // Set before the hook runs, so the names are in place by then.
  host.SetFormNames(job->program, job->form);
  // A hook that answers anything but -1 has printed the record its own way.
  if (host.RunHook(kHookOnPrintStamm) != -1) {
    host.ShowMessage("Kein Formular f\xFCr diese Funktion vorhanden");
    return 0;
  }
  std::unique_ptr<QVTForm> form;
  try {
    form = host.MakeForm(*job);
  } catch (const QVTFormError& error) {
    host.ShowMessage(error.what());
    return 0;
  } catch (const QVTError& error) {
    host.ShowMessage(ErrorText(error));
    return 0;
  }
  if (!form) return 0;
  // A second block, because errors from here on no longer change the result.
  try {
    form->OnOutput(kind);
    form->Finish(kOutputData);
  } catch (const QVTFormError& error) {
    host.ShowMessage(error.what());
  } catch (const QVTError& error) {
    host.ShowMessage(ErrorText(error));
  } catch (const QVTBreak&) {
    // cancelled by the user: nothing to say
  }
  return 1;
}

}  // namespace qvtprint
