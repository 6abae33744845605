/*
 * Turns a rule's file name into a path in the form folder and fills a document from that file.
 * LoadRuleFile checks the name, reads the file into memory and then deserializes from there. The
 * stage that fails decides the result code.
 */
#include "Qvt/rules/rule_file.h"

#include "Qvtappl/tools/tools_memfile.h"
#include "Qvtcom/store/persistent.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/text/codepage.h"

namespace qvtrules {

CString Ansi(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

CString RulePath(const CString& name) {
  const SString folder = QVTFormPath();
  return CString(folder.View()) + name;
}

RuleLoadResult LoadRuleFile(persistent& doc, const CString& name, CString* errorText) {
  // A rule name may come from a report's parameters: it names a file of the form folder
  // and never reaches outside it.
  if (name.empty() || name.find_first_of("/\\:") != CString::npos || name.find("..") != CString::npos) {
    // The test finds two dots anywhere, so "a..b.bu" is refused as well as "../b.bu".
    if (errorText != nullptr) *errorText = "kein einfacher Dateiname";
    return RuleLoadResult::kFileError;
  }
  CQVTMemFile file;
  try {
    file.BLoad(RulePath(name).c_str());
  } catch (const QVTError& error) {
    if (errorText != nullptr) *errorText = CString(error.ErrorText().View());
    return RuleLoadResult::kFileError;
  }
  // The file is in memory by now, so a failure here is no longer a file error. The document may
  // already be partly filled.
  try {
    persistent_CQVTMemFile store(file);
    doc.serialize(store, persistent::loading);
  } catch (const QVTError& error) {
    if (errorText != nullptr) *errorText = CString(error.ErrorText().View());
    return RuleLoadResult::kOtherError;
  } catch (const std::exception& error) {
    if (errorText != nullptr) *errorText = error.what();
    return RuleLoadResult::kOtherError;
  }
  return RuleLoadResult::kLoaded;
}

}  // namespace qvtrules
