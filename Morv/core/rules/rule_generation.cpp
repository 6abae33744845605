// The parts the rule generators share.
#include "Morv/core/rules/rule_generation.h"

#include "Morv/core/appdoc/design_app_source.h"
#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/mem_source.h"
#include "Qvtappl/docs/data_doc.h"

using morvappdoc::ReportGeneratorError;
using morvappdoc::Text1252;

namespace morvrules {

// Supplies the script text that the rule generators have in common and opens the application they
// check names against. The writers append to the same source in call order, so prototypes have to
// be written before the bodies that rely on them. Writers that answer a bool tell the caller
// whether they added code that needs compiling.
DocApplication* OpenRuleApplication(QVTDataDoc& doc, bool clearFirst) {
  if (clearFirst) doc.ClearApplication();
  if (DocApplication* bound = doc.GetApplication()) return bound;
  const CString shortName = doc.GetShortName();
  if (shortName.empty()) return nullptr;
  DesignApplicationSource designSource;
  DocApplicationSource* installed = SetDocApplicationSource(&designSource);
  DocApplication* opened = installed == nullptr ? doc.GetApplication() : nullptr;
  // The previous source is put back on both outcomes, because the designer's source is a local
  // object and must not stay installed after the return. If one was installed already, the first
  // GetApplication call has used it, and no second attempt is made.
  SetDocApplicationSource(installed);
  if (opened == nullptr)
    ReportGeneratorError(Text1252("Kann die Anwendung nicht öffnen : ") + shortName + doc.GetLastErrorText());
  return opened;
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
  const CString hookSource = doc.Hooks().GetHookSource();
  // Processing fills the hook list that the next loop turns into prototypes, so it has to come
  // first.
  doc.Hooks().ProcessHookString(hookSource);
  for (const DurvoHook& hook : doc.Hooks().GetHooks()) MemPrintf(source, "FUNCTION INT %s();\n", hook.function.c_str());
  if (doc.Hooks().GetHookSource().empty()) return false;
  MemPrintf(source, "%s\n", doc.Hooks().GetHookSource().c_str());
  return true;
}

// The name must match the one in WriteDataFunction: symbol "KTO" gives "KTO@ONDATA" in both.
void WriteDataPrototype(CFormatMemFile& source, const CString& symbol) {
  MemPrintf(source, "FUNCTION VOID %s@ONDATA();\n", symbol.c_str());
}

void WriteDataFunction(CFormatMemFile& source, const CString& symbol, const CString& code) {
  MemPrintf(source, "FUNCTION VOID %s@ONDATA()\n{\n%s\n};\n", symbol.c_str(), code.c_str());
}

bool WriteConditionFunction(CFormatMemFile& source, const char* function, const CString& condition) {
  // No function is written for an empty condition, as "RETURN ;" would have no value to return.
  if (condition.empty()) return false;
  MemPrintf(source, "FUNCTION INT %s()\n{RETURN %s;};\n", function, condition.c_str());
  return true;
}

}  // namespace morvrules
