// The form of a job (or of names): the document loaded from the form folder, the QVTForm
// over it, the head form loaded from the same folder, and the parameter records read from
// the "FO" table unless the caller reads them itself.
#pragma once

#include <memory>
#include <string>

#include "Qvt/print/forms/export.h"
#include "Qvt/print/forms/print_group_layout.h"
#include "Qvt/print/qvt_form.h"

struct AppRecord;

namespace qvtprint {

// Whether formFolder/name is an existing file inside the folder.
QVT_REPORTS_FORMS_API bool FormFileExists(const std::string& formFolder, const std::string& name);

class QVT_REPORTS_FORMS_API JobForm {
 public:
  // The job's program names the form, its name is the title, its form field the parameter
  // record. Throws QVTFormError when the form cannot be loaded.
  JobForm(const AppRecord& job, DocApplication* application, const std::string& applicationName,
          const std::string& formFolder, FormServices services, int preview);
  JobForm(const std::string& formName, const std::string& title, const std::string& parameterName,
          DocApplication* application, const std::string& applicationName, const std::string& formFolder,
          const std::string& outputFile, FormServices services, int preview);
  ~JobForm();

  QVTForm& Form() { return *form_; }
  LoadedForm& Document() { return *document_; }

 private:
  std::unique_ptr<LoadedForm> document_;  // before the form: the form's groups live in it
  std::unique_ptr<QVTForm> form_;
};

}  // namespace qvtprint
