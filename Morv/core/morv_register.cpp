// Registration of generated documents: the document's registration text, preprocessed
// with the project's defines, gives one application-list entry per line. The lines come
// from documents, so a program name that could reach outside the installation's form
// folder is refused.
#include <string_view>

#include "Dvclib/input/precompile.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/app/app_record_link.h"
#include "Qvtappl/fields/register_line.h"
#include "platform/text/codepage.h"

namespace {

// A program name is a bare file name: no folder separator, drive and no "..".
bool IsBareFileName(std::string_view name) {
  return name.find_first_of("\\/:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

}  // namespace

bool CMorvApp::RegisterFromString(const CString& registration) {
  CString text;
  {
    dvclib::PreCompile preprocessor(nullptr);
    preprocessor.PreCompileString(project_.Defines());
    text = preprocessor.PreCompileString(registration);
  }
  if (text.empty()) return false;
  bool tookName = false;
  AppRecordLink link;
  while (!text.empty()) {
    const CString line = BreakString(text);
    int job = 0;
    int subJob = 0;
    int group = 0;
    int level = 0;
    CString application;
    CString program;
    CString name;
    CString form;
    CString comment;
    if (ParseRegisterString(line, job, application, program, subJob, name, form, comment, group, level) == 0)
      continue;
    if (!IsBareFileName(program)) {
      static const CString refused =
          platform::FromUtf8(platform::CodePage::k1252, "Ungültiger Programmname in der Registrierung: ");
      ui_.ShowError(refused + line);
      continue;
    }
    if (link.Register(job, application, program, subJob, name, form, comment, group, level)) tookName = true;
  }
  return tookName;
}
