// The booking and output rule generator: writes the rule's DURVO program and compiles it
// into the document. Each data row with a formula becomes "<symbol>@ONDATA" (and, with
// "Storno" or "Auto-Storno", "<symbol>@ONSTORNO" from its reversal formula, derived by
// InvertFormula with "Auto-Storno"); each filled trigger of a group "<group><suffix of the trigger table>";
// the condition "QVTBU@CONDITION". The checks (references, key fields, tables, symbols
// used twice) go into the compiler's error list and keep the rule from compiling.
#include <memory>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/input/precompile.h"
#include "Morv/core/appdoc/generator_report.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/rules/invert_formula.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/rule_generation.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtcom/text/trim_split.h"

using morvappdoc::ReportGeneratorError;
using morvappdoc::Text1252;

namespace {

bool TakesPart(const CBUItem& item) { return !item.Is(morvrules::kRowSwitchedOff); }

// A label (its class, or kind number 3) produces nothing.
bool IsLabel(CBUItem& item) { return item.ObjID() == CBUItem::kLabel || dynamic_cast<CBULabel*>(&item) != nullptr; }

bool IsGroupKind(std::int32_t kind) { return kind == CBUItem::kGroup || kind == CBUItem::kOutputGroup; }

// The first line the preprocessor leaves of the defines followed by the key text.
CString EffectiveKeyList(const CString& defines, const CString& keyText) {
  dvclib::PreCompile preprocessor(nullptr);
  CString expanded = preprocessor.PreCompileString(defines + keyText);
  return BreakString(expanded);
}

}  // namespace

// 1-4  level in the main folder, the title as a plain line, the application, conditions
// 5-7  declarations, prototypes and the checks of each row, symbols used twice
// 8-11 hooks, the condition function, the bodies
// 13   the compile (nothing to compile leaves the rule without program)
// 15   output rules hand their registration text on; booking rules never do
int CMorvBUDoc::Generate() {
  CMorvApp& app = App();
  const auto prepare = [&] {
    dvclib::MacError(1, GetTitle());
    morvrules::OpenRuleApplication(*this, true);
    ApplyIfDefs();
  };
  const auto write = [&](CFormatMemFile& source, bool& compile) {
    morvrules::WriteDeclarationsHead(*this, source);
    const CString& defines = app.Project().Defines();
    auto* application = dynamic_cast<QVTBaseApp*>(GetBoundApplication());
    const std::int32_t count = ItemCount();
    for (std::int32_t i = 0; i < count; ++i) {
      CBUItem& item = *Item(i);
      if (!TakesPart(item)) continue;
      const CString& symbol = item.GetSymbol();
      const std::int32_t kind = item.ObjID();
      if (IsLabel(item)) {
        // nothing to declare or check
      } else if (kind == CBUItem::kData && dynamic_cast<CBUData*>(&item) != nullptr) {
        auto& data = static_cast<CBUData&>(item);
        if (!data.GetCalc().empty()) morvrules::WriteDataPrototype(source, symbol);
        // "Auto-Storno" alone asks for a reversal too: the run time reverses such a row, and
        // without its function the reversal would have nothing to run.
        if ((data.GetItemFlags() & (CBUData::kReversal | CBUData::kAutoReversal)) != 0) {
          if ((data.GetItemFlags() & CBUData::kAutoReversal) != 0) data.SetReversalFormula(InvertFormula(data.GetCalc()));
          if (!data.GetReversalFormula().empty()) MemPrintf(source, "FUNCTION VOID %s@ONSTORNO();\n", symbol.c_str());
        }
        CheckSymbol(data.GetVerweis());
      } else if (kind == CBUItem::kOutputData && dynamic_cast<CPSData*>(&item) != nullptr) {
        if (!item.GetCalc().empty()) morvrules::WriteDataPrototype(source, symbol);
        CheckSymbol(item.GetVerweis());
      } else if (IsGroupKind(kind) && dynamic_cast<CBUGroup*>(&item) != nullptr) {
        auto& group = static_cast<CBUGroup&>(item);
        for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
          const int row = GetIndex(slot);
          // A trigger outside the kind's table has no function name: the run binds none.
          if (group.GetTriggerCode(slot).empty() || row < 0) continue;
          MemPrintf(source, "FUNCTION INT %s%s();\n", symbol.c_str(), TriggerFuncName(row));
        }
        group.SetKeys(EffectiveKeyList(defines, group.GetEditedKeys()));
        for (const CString& name : qvttext::SplitTrimmed(group.GetKeys(), ',', qvttext::kBlankOrTab)) {
          if (FindSymbol(name) == nullptr) ReportGeneratorError(Text1252("Schlüsselfeld \"") + name + "\" nicht gefunden");
        }
        // The run reads the first table and its sub-table after the comma: each must be open.
        for (const CString& table : qvttext::SplitTrimmed(group.GetTargetTables(), ',', qvttext::kBlankOrTab)) {
          if (application == nullptr || application->Files().FindFile(table.c_str()) == nullptr)
            ReportGeneratorError("Tabelle \"" + table + "\" nicht gefunden");
        }
      } else {
        ReportGeneratorError("Object ID unbekannt");
      }
      for (std::int32_t j = i + 1; j < count; ++j) {
        if (TakesPart(*Item(j)) && Item(j)->GetSymbol() == symbol) ReportGeneratorError("Symbol doppelt : " + symbol);
      }
    }
    if (morvrules::WriteHookPart(*this, source)) compile = true;
    if (morvrules::WriteConditionFunction(source, kConditionFunction, GetCondition())) compile = true;
    for (std::int32_t i = 0; i < count; ++i) {
      CBUItem& item = *Item(i);
      if (!TakesPart(item) || IsLabel(item)) continue;
      const CString& symbol = item.GetSymbol();
      const std::int32_t kind = item.ObjID();
      if ((kind == CBUItem::kData || kind == CBUItem::kOutputData) && dynamic_cast<CBUValueItem*>(&item) != nullptr) {
        if (!item.GetCalc().empty()) {
          morvrules::WriteDataFunction(source, symbol, item.GetCalc());
          compile = true;
        }
        auto* data = kind == CBUItem::kData ? dynamic_cast<CBUData*>(&item) : nullptr;
        if (data != nullptr && (data->GetItemFlags() & (CBUData::kReversal | CBUData::kAutoReversal)) != 0 &&
            !data->GetReversalFormula().empty()) {
          MemPrintf(source, "FUNCTION VOID %s@ONSTORNO()\n{\n%s\n};\n", symbol.c_str(),
                    data->GetReversalFormula().c_str());
        }
      } else if (IsGroupKind(kind) && dynamic_cast<CBUGroup*>(&item) != nullptr) {
        const auto& group = static_cast<const CBUGroup&>(item);
        for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
          const CString& code = group.GetTriggerCode(slot);
          const int row = GetIndex(slot);
          if (code.empty() || row < 0) continue;
          const char* prefix = code.find("RETURN") == CString::npos ? "RETURN " : "";
          MemPrintf(source, "FUNCTION INT %s%s()\n{\n%s%s\n}\n", symbol.c_str(), TriggerFuncName(row), prefix,
                    code.c_str());
          compile = true;
        }
      } else {
        ReportGeneratorError("Object ID unbekannt");
      }
    }
  };
  if (!app.RunGeneration(this, prepare, write)) return 0;
  if (ObjID() == kOutputRule && !Properties().GetRegistration().empty()) app.RegisterFromString(Properties().GetRegistration());
  UpdateAllViews();
  return 0;
}
