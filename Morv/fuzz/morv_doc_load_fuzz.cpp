// Fuzz target of the designer's opening of forms, info lists and masks: the input is a
// document file. Opening must end in a document or a QVTError that leaves the document
// empty. An opened document is generated (its texts compiled in memory, without an
// application and without registration) and saved again, and the saved file opens.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Dvclib/base/compiler_switches.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"

namespace {

class QuietUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return true; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

// The process's scratch folder for the input, the saved copy and the error file, removed
// when the process ends.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    const std::string made = qvtfuzz::ScratchFolder().string();
    const std::string main = made + "/";
    for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
      qvtdb::SetInstallPath(which, SString(main.c_str()));
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = WorkFolder() + "/INPUT.fr";
  const std::string saved = WorkFolder() + "/SAVED.fr";
  std::FILE* out = std::fopen(input.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);

  QuietUi ui;
  CMorvApp app(ui);
  CMorvDoc doc(app, MorvDocKind::kForm);
  try {
    doc.Open(input);
  } catch (const QVTError&) {
    if (!doc.GetGroups().empty() || !doc.GetPath().empty()) std::abort();
    return 0;
  }
  doc.Properties().SetRegistration("");
  doc.Compilation().SetSourceList(0, "");
  doc.Compilation().SetOpCodeList(0, "");
  if (!doc.SaveAs(saved)) return 0;
  dvclib::Compiler().total_errors = 0;
  CMorvDoc again(app, MorvDocKind::kForm);
  again.Open(saved);  // a file the designer saved always opens
  if (again.GetGroups().size() != doc.GetGroups().size()) std::abort();
  return 0;
}
