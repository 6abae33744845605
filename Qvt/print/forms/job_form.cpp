/*
 * Builds a printable form from a file in the form folder and keeps the document and the QVTForm
 * over it together. The document is loaded first and its groups are handed to the form; Completed
 * supplies the services the caller left empty, reading a parameter record and loading a head form
 * from the same folder.
 */
#include "Qvt/print/forms/job_form.h"

#include <filesystem>

#include "Qvt/print/forms/form_parameters.h"
#include "Qvtappl/app/app_record.h"

namespace qvtprint {

namespace fs = std::filesystem;

// Both paths are normalised before they are compared, so a name that climbs out gives a relative
// path starting with ".." and is refused. A name that resolves to the folder itself gives "." and
// fails as no regular file.
bool FormFileExists(const std::string& formFolder, const std::string& name) {
  if (name.empty() || fs::path(name).is_absolute()) return false;
  const fs::path folder = fs::absolute(formFolder).lexically_normal();
  const fs::path rel = (folder / name).lexically_normal().lexically_relative(folder);
  if (rel.empty() || *rel.begin() == "..") return false;
  std::error_code ec;
  return fs::is_regular_file(folder / rel, ec);
}

namespace {

FormServices Completed(FormServices services, DocApplication* application, const std::string& applicationName,
                       const std::string& formFolder) {
  if (!services.readParameters) {
    services.readParameters = [](const std::string& name, FormParameters* p) { return ReadFormParameters(name, p); };
  }
  if (!services.loadHeadForm) {
    // Captures copies, since the call may come after the constructor's arguments are gone.
    services.loadHeadForm = [=](const std::string& name, std::shared_ptr<void>* keepAlive) {
      std::shared_ptr<LoadedForm> head = LoadFormDocument(formFolder, name, application, applicationName);
      // The document holds plain pointers into head, so keepAlive must last as long as the
      // document is used.
      FormDocument document = head->ForForm();
      *keepAlive = head;
      return document;
    };
  }
  return services;
}

}  // namespace

// Passes an empty output file, which lets the parameter record name one.
JobForm::JobForm(const AppRecord& job, DocApplication* application, const std::string& applicationName,
                 const std::string& formFolder, FormServices services, int preview)
    : JobForm(job.program, job.name, job.form, application, applicationName, formFolder, {},
              std::move(services), preview) {}

JobForm::JobForm(const std::string& formName, const std::string& title, const std::string& parameterName,
                 DocApplication* application, const std::string& applicationName,
                 const std::string& formFolder, const std::string& outputFile, FormServices services,
                 int preview)
    : document_(LoadFormDocument(formFolder, formName, application, applicationName)),
      form_(std::make_unique<QVTForm>(formName, title, parameterName, document_->ForForm(), outputFile,
                                      preview, Completed(std::move(services), application,
                                                         applicationName, formFolder))) {}

JobForm::~JobForm() {
  form_.reset();  // before the document whose groups it lays out
}

}  // namespace qvtprint
