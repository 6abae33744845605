// The update rule generator: each update data row with a formula becomes
// "<symbol>@ONDATA", the rule's condition "QVTUP@CONDITION". The generator checks
// nothing itself; the compiler finds the formulas' errors.
#include "Dvclib/base/compiler_messages.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Morv/core/rules/rule_generation.h"

namespace {

// A data row that takes part and has a formula.
bool WritesCode(const CUPItem& item) {
  return !item.Is(morvrules::kRowSwitchedOff) && item.ObjID() == CUPItem::kData && !item.GetCalc().empty();
}

}  // namespace

int CMorvUPDoc::Generate() {
  CMorvApp& app = App();
  const auto prepare = [&] {
    dvclib::MacError(1, GetTitle());
    morvrules::OpenRuleApplication(*this, false);
    ApplyIfDefs();
  };
  const auto write = [&](CFormatMemFile& source, bool& compile) {
    morvrules::WriteDeclarationsHead(*this, source);
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
      if (WritesCode(*Item(i))) morvrules::WriteDataPrototype(source, Item(i)->GetSymbol());
    }
    if (morvrules::WriteHookPart(*this, source)) compile = true;
    if (morvrules::WriteConditionFunction(source, kConditionFunction, GetCondition())) compile = true;
    for (std::int32_t i = 0; i < ItemCount(); ++i) {
      const CUPItem& item = *Item(i);
      if (!WritesCode(item)) continue;
      morvrules::WriteDataFunction(source, item.GetSymbol(), item.GetCalc());
      compile = true;
    }
  };
  if (!app.RunGeneration(this, prepare, write)) return 0;
  if (!Properties().GetRegistration().empty()) app.RegisterFromString(Properties().GetRegistration());
  UpdateAllViews();
  return 0;
}
