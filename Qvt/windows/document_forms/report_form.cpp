// ReportForm: each DocumentForm call goes to the JobForm's QVTForm; the form library's
// cancel (QVTBreak) and errors (QVTFormError) become the documents' own.
#include "Qvt/windows/document_forms/report_form.h"

#include <string>
#include <utility>

#include "Qvt/app/qvt_app.h"
#include "Qvt/print/forms/job_form.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/native_path.h"

namespace qvtdocs {

namespace {

// Runs body and hands its result back by value; a body without a result works too. Exceptions
// other than the two caught here pass through unchanged. Form library calls go through this so
// that callers need to know only the documents' own exception types.
template <typename Body>
auto Translated(Body&& body) {
  try {
    return body();
  } catch (const qvtprint::QVTBreak&) {
    throw DocumentFormBreak{};
  } catch (const qvtprint::QVTFormError& error) {
    throw QVTError(error.what());
  }
}

// Owns the job from construction to destruction and keeps a reference to the application, which
// must therefore outlive the form.
class ReportForm final : public DocumentForm {
 public:
  ReportForm(QVTApp& app, const FormRequest& request, qvtprint::FormServices services) : app_(app) {
    // Splits the path after its last separator of either kind: "forms/bk" gives the folder
    // "forms/" and the name "bk". A path without a separator gives an empty folder and is the name
    // as a whole.
    const std::size_t slash = request.path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : request.path.substr(0, slash + 1);
    const std::string name = request.path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string native;
    // A folder that cannot be turned into a native path ends construction here, before a job
    // exists.
    if (const platform::FileStatus status = platform::NativePath(folder, &native); !status.ok())
      throw QVTError(status.text().c_str());
    // The function's name is the title; the second form name ("paforma") names the form
    // parameter record the form prints with, the function's name when there is none.
    const CString& parameterName = request.secondForm.empty() ? request.parameters : request.secondForm;
    // Loading can already fail, so the construction itself is translated. The services are this
    // constructor's own copy and may be moved into the job.
    job_ = Translated([&] {
      return std::make_unique<qvtprint::JobForm>(name, request.parameters, parameterName, &app,
                                                 app.ScreenMask().ShortName(), native, std::string(),
                                                 std::move(services), request.preview ? 1 : 0);
    });
  }

  void PrepareSpool(const CString& spoolName, int function) override {
    Translated([&] { return job_->Form().PrepareSpool(spoolName, function); });
  }
  void BeginHook71() override { Translated([&] { return job_->Document().BeginHook71(Positions()); }); }
  void EndHook71() override {
    Translated([&] {
      job_->Document().EndHook71(Positions());
      return 0;
    });
  }
  void Output(int kind) override { Translated([&] { return job_->Form().OnOutput(kind); }); }
  bool FitsOnPage(int lines) override { return job_->Form().FitsOnPage(lines); }
  void Finish(int flag) override { Translated([&] { return job_->Form().Finish(flag); }); }
  void EndSpool() override { Translated([&] { return job_->Form().EndSpool(); }); }
  // The line number is only kept here for the caller; it is not passed on to the form.
  std::int32_t LineNumber() const override { return line_; }
  void SetLineNumber(std::int32_t line) override { line_ = line; }

 private:
  // Looked up at each hook call instead of being stored, so the hook gets the mask that holds the
  // role at that moment.
  QVTMask* Positions() const { return app_.Files().RoleMask(kRolePositions); }

  QVTApp& app_;
  std::unique_ptr<qvtprint::JobForm> job_;
  std::int32_t line_ = 0;
};

// The form groups' kinds are the output kinds document printing announces.
static_assert(kOutputItem == qvtprint::kOutputData && kOutputTextLine == qvtprint::kOutputText &&
              kOutputItemEnd == qvtprint::kOutputEndData && kOutputPageEnd == qvtprint::kOutputEndPage &&
              kOutputNewPage == qvtprint::kOutputStartPage);

}  // namespace

// The maker holds its own copy of the services and copies it again for each form, so it can be
// called repeatedly and may outlive the argument.
FormMaker ReportFormMaker(qvtprint::FormServices services) {
  return [services](QVTApp& app, const FormRequest& request) -> std::unique_ptr<DocumentForm> {
    return std::make_unique<ReportForm>(app, request, services);
  };
}

}  // namespace qvtdocs
