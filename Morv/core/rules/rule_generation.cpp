// The parts the rule generators share.
#include "Morv/core/rules/rule_generation.h"

#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/mem_source.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/store/qvterror.h"

using morvappdoc::ReportGeneratorError;
using morvappdoc::Text1252;

namespace morvrules {

DocApplication* OpenRuleApplication(QVTDataDoc& doc, std::unique_ptr<QVTBaseApp>& own, bool clearFirst) {
  if (clearFirst) {
    doc.ClearApplication();
    own.reset();
  }
  const CString shortName = doc.GetShortName();
  if (shortName.empty()) return nullptr;
  if (DocApplication* bound = doc.GetApplication()) return bound;
  if (own != nullptr) return own.get();
  // No source opened it (a batch run without the designer's choosers): the rule opens
  // the application itself, with run-time masks.
  try {
    const DesignerFlagScope runTimeMasks(false);
    auto application = std::make_unique<QVTBaseApp>();
    application->Create(0, true);
    if (!application->OpenApp(shortName, true)) throw QVTError("OpenApp");
    own = std::move(application);
  } catch (const QVTError& error) {
    ReportGeneratorError(Text1252("Kann die Anwendung nicht öffnen : ") + shortName + " " +
                         CString(error.ErrorText().View()));
    own.reset();
  }
  return own.get();
}

void WriteDeclarationsHead(const QVTDataDoc& doc, CFormatMemFile& source) {
  const CString& shortName = doc.GetShortName();
  MemPrintf(source, "// Declarations  for %s\n", shortName.c_str());
  if (!doc.GetGlobals().empty()) {
    MemPrintf(source, "// Data Declarations for %s\n", shortName.c_str());
    MemPrintf(source, "%s\n", doc.GetGlobals().c_str());
  }
}

bool WriteHookPart(QVTDataDoc& doc, CFormatMemFile& source) {
  MemPrintf(source, "// Function Declarations for %s\n", doc.GetShortName().c_str());
  const CString hookSource = doc.GetHookSource();
  doc.ProcessHookString(hookSource);
  for (const DurvoHook& hook : doc.GetHooks()) MemPrintf(source, "FUNCTION INT %s();\n", hook.function.c_str());
  if (doc.GetHookSource().empty()) return false;
  MemPrintf(source, "%s\n", doc.GetHookSource().c_str());
  return true;
}

}  // namespace morvrules
