// Printing the current master record of an application with a job's form: the job of
// sub-job 33 (or the given one), the form names into the application's print variables,
// the application's hook 53 ("@OnPrintStamm") that may take the print over, then one
// output and the finish. The application side comes through RecordFormHost.
#pragma once

#include <memory>
#include <string>

#include "Qvt/print/forms/export.h"
#include "Qvt/print/qvt_form.h"

struct AppRecord;

namespace qvtprint {

inline constexpr int kSubJobPrintRecord = 33;
inline constexpr int kHookOnPrintStamm = 53;

class QVT_REPORTS_FORMS_API RecordFormHost {
 public:
  virtual ~RecordFormHost() = default;
  virtual const AppRecord* FindJobBySubJob(int subJob) = 0;
  // GVFormName and GVFormTemplate of the application's print document.
  virtual void SetFormNames(const std::string& formName, const std::string& formTemplate) = 0;
  // The application document's hook; -1 when it does not exist.
  virtual int RunHook(int hook) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  // The form of the job, without preview; throws QVTFormError when it cannot be loaded.
  virtual std::unique_ptr<QVTForm> MakeForm(const AppRecord& job) = 0;
};

// 1 when a form was made and output (also when the output ended with an error), else 0.
QVT_REPORTS_FORMS_API int PrintRecordForm(RecordFormHost& host, const AppRecord* job);

}  // namespace qvtprint
