// The 1252 texts and the counted error reports of the application document's checks.
#include "Morv/core/appdoc/generator_report.h"

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_switches.h"
#include "platform/text/codepage.h"

namespace morvappdoc {

CString Text1252(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

void ReportGeneratorError(const CString& text) {
  try {
    dvclib::MacError(0, text);
  } catch (const dvclib::MacFatal&) {
    // The compiler gave up after too many errors; its count is not zero, so the
    // document does not compile.
    if (dvclib::Compiler().total_errors == 0) dvclib::Compiler().total_errors = 1;
  }
}

}  // namespace morvappdoc
