// Evaluating a designer row's condition ("#ifdef" text) against the project's defines.
#pragma once

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/input/precompile.h"
#include "Qvtappl/tools/tools_string.h"

namespace morvappdoc {

// True when the condition holds. A condition the preprocessor cannot read is reported in
// the compiler's error list; once the compiler gives up after too many errors it answers
// false (the row is switched off) and keeps the count from reading 0, so the document
// does not compile.
inline bool ConditionHolds(dvclib::PreCompile& preprocessor, const CString& condition) {
  try {
    return preprocessor.IsDefined(condition);
  } catch (const dvclib::MacFatal&) {
    if (dvclib::Compiler().total_errors == 0) dvclib::Compiler().total_errors = 1;
    return false;
  }
}

}  // namespace morvappdoc
