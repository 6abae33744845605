// The preparing and checking steps of a form, info list or mask generation: position
// repair, the system variables and print flags, symbol checks against the document and
// its application, group changes and sum fields. Every problem is a counted error of the
// compiler's error list, so the document is not compiled this time; a repaired position
// is only noted there, as the repair is already in the document.
#include <cstdio>
#include <utility>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/message_table.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/forms/morv_doc_generator.h"
#include "Morv/core/mem_source.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/print/form_global_vars.h"
#include "Qvtappl/print/print_data.h"

namespace {

void ReportError(const CString& text) { dvclib::MacError(dvclib::msg::kUnknownError, text.c_str()); }

// A repair the generation made itself: the document holds the repaired item, the program
// is made from it, and a save goes on with its program.
void ReportRepair(const CString& text) { dvclib::MacError(dvclib::msg::kPlainText, text.c_str()); }

// Shared edges count as inside. The test only holds for rectangles whose left and top are not
// greater than their right and bottom, so items are normalised before it is used.
bool Inside(const CRect& bounds, const CRect& group) {
  return bounds.left >= group.left && bounds.right <= group.right && bounds.top >= group.top &&
         bounds.bottom <= group.bottom;
}

// Type codes up to 5 are numbers and dates: their change variables compare as numbers.
constexpr std::int32_t kLastNumericType = 5;

}  // namespace

// The order matters: edges are swapped first, the item is then fitted into its group, and only
// what still lies outside is looked at last.
void MorvDocGenerator::CheckItemPositions() {
  for (const auto& group : doc_.GetGroups()) {
    const CRect groupBounds = group->GetBounds();
    for (const auto& item : group->GetItemList()) {
      CRect bounds = item->Frame().GetBounds();
      bool swapped = false;
      // An item drawn from right to left, such as left 50 and right 20, becomes 20 to 50 and keeps
      // its width.
      if (bounds.left > bounds.right) {
        std::swap(bounds.left, bounds.right);
        swapped = true;
      }
      if (bounds.top > bounds.bottom) {
        std::swap(bounds.top, bounds.bottom);
        swapped = true;
      }
      // The swapped rectangle must be in the item before FitToGroupRect, which works on the item
      // and not on this local copy.
      if (swapped) {
        item->Frame().SetRect(bounds);
        ReportRepair("Rechteck normalisiert : " + group->GetSymbol() + ":" + item->GetSymbol());
      }
      if (item->FitToGroupRect(groupBounds)) {
        ReportRepair("Position angepasst : " + group->GetSymbol() + ":" + item->GetSymbol());
      }
      // An invisible item that fitting could not bring inside shrinks to a point on the group's
      // lower left corner. In a group of 0, 0, 100, 40 it becomes 0, 40, 0, 40. No repair is noted
      // for this.
      if (!Inside(item->Frame().GetBounds(), groupBounds) && !item->IsVisible(nullptr)) {
        item->Frame().SetRect({groupBounds.left, groupBounds.bottom, groupBounds.left, groupBounds.bottom});
      }
    }
  }
}

// The first field of a name wins, so repeated calls for the same change variable add it once, and
// a later call with another type or length changes nothing.
void MorvDocGenerator::AddGlobalField(const CString& name, const DBFieldBase& field) {
  for (const auto& existing : doc_.GetGlobalFields()) {
    if (existing->Symbol().GetData() == name) return;
  }
  doc_.AddGlobalField(std::make_unique<GlobalDBField>(name.c_str(), field.GetLa(), field.GetTy()));
}

void MorvDocGenerator::WriteGlobalExterns(CFormatMemFile& source) {
  MemPrintf(source, "// QVTForm - Variable\n");
  const FormGlobalVar* variables = GetGlobalVars();
  for (int i = 0; i < kFormGlobalVarCount; ++i) {
    MemPrintf(source, "EXTERN %s %s;\n", variables[i].type, variables[i].name);
  }
  MemPrintf(source, "\n");
}

// Each value is a single bit, so the generated code can test it with &. The condition built by
// PrepareGroupChange uses FLAG_ENDPRINT and depends on this define. MemPrintf drops the written
// carriage returns and adds its own, so these lines end like those written with a plain line feed.
void MorvDocGenerator::WriteFlagDefines(CFormatMemFile& source) {
  MemPrintf(source, "#define FLAG_STARTPAGE %d\r\n", 1);
  MemPrintf(source, "#define FLAG_ENDPAGE %d\r\n", 2);
  MemPrintf(source, "#define FLAG_ALIGNTOP %d\r\n", 4);
  MemPrintf(source, "#define FLAG_ALIGNFLOAT %d\r\n", 8);
  MemPrintf(source, "#define FLAG_ALIGNBOTTOM %d\r\n", 16);
  MemPrintf(source, "#define FLAG_BEGINPRINT %d\r\n", 64);
  MemPrintf(source, "#define FLAG_ENDPRINT %d\r\n", 128);
  MemPrintf(source, "#define FLAG_ALIGNFLOATLEFT %d\r\n", 1024);
  MemPrintf(source, "#define FLAG_CHANGEPAGE %d\r\n", 4096);
  MemPrintf(source, "#define FLAG_TRIGGERENDPAGE %d\r\n", 8192);
}

// Record type 0 is searched first, so its field is taken when both types have the name.
DBFieldBase* MorvDocGenerator::ApplicationField(const CString& name) {
  QVTBaseApp* app = doc_.GetApp();
  if (app == nullptr) return nullptr;
  // Fields of text lines (record type 1) are the application's too: the run time binds
  // them in its "Textzeile" groups.
  for (std::int32_t recordType : {0, 1}) {
    if (DBFieldBase* field = app->Files().FindSymbol(name.c_str(), recordType, nullptr, nullptr)) return field;
  }
  return nullptr;
}

void MorvDocGenerator::CheckSymbol(const CString& name) {
  if (name.empty()) return;
  if (doc_.GetApp() == nullptr) {
    ReportError("Keine Anwendung definiert !");
  } else if (ApplicationField(name) == nullptr) {
    ReportError("Symbol nicht gefunden : " + name);
  }
}

// A missing application is reported once for the whole list, not once for each name as repeated
// calls of CheckSymbol would.
void MorvDocGenerator::CheckSymbolList(const CString& list) {
  if (list.empty()) return;
  if (doc_.GetApp() == nullptr) {
    ReportError("Keine Anwendung definiert !");
    return;
  }
  CString rest = list;
  while (!rest.empty()) {
    // BreakString takes the name off the front of rest, which is what ends the loop: "A+B" checks
    // A, then B.
    const CString name = BreakString(rest, "+");
    if (ApplicationField(name) == nullptr) ReportError("Symbol nicht gefunden : " + name);
  }
}

void MorvDocGenerator::CheckSymbolPairs() {
  CString rest = doc_.extraText;
  while (!rest.empty()) {
    const CString line = BreakString(rest);
    const std::size_t comma = line.find(',');
    // The line is split at its first comma only: "A,B,C" gives "A" and "B,C". Without a comma the
    // whole line is the first name and the second is empty.
    const CString first = line.substr(0, comma);
    const CString second = comma == CString::npos ? CString() : line.substr(comma + 1);
    if (doc_.FindSymbol(first) == nullptr || doc_.FindSymbol(second) == nullptr) {
      ReportError("Symbol nicht gefunden : " + first + "," + second);
    }
  }
}

// Each listed field gets a global variable holding its last value. The init code fills it, the
// automatic condition compares it with the current field, and the end code stores the new value.
// The condition is therefore true as long as nothing has changed. A group with an empty list is
// left untouched.
void MorvDocGenerator::PrepareGroupChange(CPrintGroup& group) {
  const std::vector<CString>& names = group.GetTextList();
  if (names.empty()) return;
  const bool startGroup = (group.GetGroupFlags() & kGroupStartGroup) != 0;
  const bool pageGroup = (group.GetGroupFlags() & kGroupPageGroup) != 0;
  CString condition;
  std::size_t left = names.size();
  for (const CString& name : names) {
    CheckSymbol(name);
    group.Generated().AddDeclaration(name);
    const CString variable = "__" + group.GetSymbol() + "@" + name;
    DBFieldBase* field = ApplicationField(name);
    if (field == nullptr) continue;
    AddGlobalField(variable, *field);
    const bool numeric = field->GetTy() <= kLastNumericType;
    const char* compare = numeric ? "DTOR" : "DTOS";
    // Other groups begin with the field's current value, so their first comparison finds no
    // change. A start group begins with -1 or an empty text instead, so a first record holding any
    // other value counts as a change.
    if (!startGroup) {
      group.Generated().GeneratedInit() += variable + " = " + name + ";\n";
    } else {
      group.Generated().GeneratedInit() += variable + (numeric ? " = -1;\n" : " = \"\";\n");
    }
    // For group G and numeric field NR this adds "(DTOR(__G@NR) == DTOR(NR))"; a type code above 5
    // compares with DTOS instead.
    condition += "(" + CString(compare) + "(" + variable + ") == " + compare + "(" + name + "))";
    if (--left != 0) condition += " && ";
    group.Generated().GeneratedEnd() += variable + " = " + name + ";\n";
  }
  // A page group also counts a new page as a change: the stored number starts at 0 and is compared
  // with PageNumber along with the fields.
  if (pageGroup) {
    group.Generated().AddDeclarationLine("INT __LastPageNumber;");
    group.Generated().GeneratedInit() += "__LastPageNumber = 0;\n";
    condition += " && (__LastPageNumber == PageNumber)";
    group.Generated().GeneratedEnd() += "__LastPageNumber = PageNumber;\n";
  }
  if (!condition.empty()) {
    // At the end of printing this term makes the condition false even when the fields are equal,
    // so the last group is treated as changed. Start groups go without it.
    if (!startGroup) condition += "&& !(PrintFlags & FLAG_ENDPRINT)";
    condition += ";\n";
    group.Generated().AutoCondition() = condition;
  }
  // Sum fields of this group restart at 0 in its end code, after the new comparison values are
  // stored. Switched-off items are left out.
  for (const auto& item : group.GetItemList()) {
    if (item->Flags().Is(kItemSwitchedOff) || item->IsCPrintData() == nullptr || !item->Flags().Is(kItemSumField)) continue;
    group.Generated().GeneratedEnd() += item->GetSymbol() + " = 0;\n";
  }
}

// Adds the summed item to the sum field wherever the summed item is calculated. A target that is
// missing or is no data item is reported, and no code is written for it.
void MorvDocGenerator::GenerateSumField(CPrintData& sum) {
  const CString& name = sum.Settings().GetSumTarget();
  CPrintItem* summed = doc_.FindSymbol(name);
  if (summed == nullptr) {
    ReportError("Summenfeld mit falschem Verweis : " + name);
    return;
  }
  if (summed->IsCPrintData() == nullptr) {
    ReportError("Summenfeld falscher Typ : " + name);
    return;
  }
  // For sum field S over item B this gives "S = S + B;". It goes into the calculation of B's
  // group, not that of S, so S grows each time B's group is calculated.
  const CString code = "\n" + sum.GetSymbol() + " = " + sum.GetSymbol() + " + " + summed->GetSymbol() + ";";
  if (CPrintGroup* group = doc_.FindGroup(summed)) {
    group->Generated().AddCalc(code);
    group->Generated().AddDeclaration(summed->GetSymbol());
  }
  // The sum may stand in another group than its summand, so each symbol is declared in the group
  // that holds it.
  if (CPrintGroup* group = doc_.FindGroup(&sum)) group->Generated().AddDeclaration(sum.GetSymbol());
}
