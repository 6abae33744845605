// QVTPrintDoc: construction, clearing, the system variables, the lookups and the
// call-back codes the script run time asks.
#include "Qvtappl/forms/print_doc.h"

#include <algorithm>
#include <cstring>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/forms/window_handles.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/program/program_globals.h"
#include "Qvtappl/tools/tools_device.h"
#include "dvcommon/host_codes.h"

namespace {

constexpr char kFormFieldTypeName[] = "DBFIELD";

// Matches the type text of the variable table exactly. Constructor and destructor both decide with
// it, so the cells that get a string are the same ones that are cleared at the end.
bool IsStringVariable(int index) { return std::strcmp(GetGlobalVars()[index].type, "STRING") == 0; }

// Exact, case-sensitive search through the variable table. A null name and an unknown name both
// give -1, which the callers take as the sign to ask the data document instead.
int FormVariableIndex(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kFormGlobalVarCount; ++i) {
    if (std::strcmp(GetGlobalVars()[i].name, name) == 0) return i;
  }
  return -1;
}

// Copies by stored length, so a zero byte inside the script string does not cut the text short.
CString CellText(const StackVal& cell) {
  const SString& text = cell.string();
  return CString(text.GetData(), static_cast<std::size_t>(text.Len()));
}

}  // namespace

QVTPrintDoc::QVTPrintDoc() : variables_(ArenaAlloc(sizeof(StackVal) * kFormGlobalVarCount)) {
  for (int i = 0; i < kFormGlobalVarCount; ++i) {
    StackVal& cell = Variable(static_cast<FormVariable>(i));
    // No StackVal constructor runs on the arena block, so each cell is zeroed by hand before
    // MakeString turns the STRING ones into strings.
    std::memset(&cell, 0, sizeof cell);
    if (IsStringVariable(i)) cell.MakeString();
  }
  // Needs the string cells made by the loop above, since SetStringVariable assigns into an
  // existing string.
  SetStringVariable(kVarAppDatum, ExportedTextOf(da).c_str());
  // During construction the virtual call resolves to this class's own version, whatever class is
  // being built. The same holds for the call in the destructor.
  ClearDocument();
}

QVTPrintDoc::~QVTPrintDoc() {
  ClearDocument();
  for (int i = 0; i < kFormGlobalVarCount; ++i) {
    // The strings are cleared while their cells still exist; after ArenaFree, Variable() would
    // reach into released memory.
    if (IsStringVariable(i)) Variable(static_cast<FormVariable>(i)).string().Clear();
  }
  ArenaFree(variables_);
}

void QVTPrintDoc::ClearDocument() {
  QVTDataDoc::ClearDocument();  // the program goes first: it may hold field proxies
  // The proxies stand for fields that groups and global fields of this document may own, so they
  // are released before ClearGroups and globals_.clear() destroy those fields.
  ReleaseFieldProxies();
  gridShown_ = true;
  groupTable_ = GetPrintGroupTable(kGroupTableForm);
  const CSize pixel = LogSize({1, 1}, mapMode_);
  layout_ = {pixel.cx, 0, pixel.cx};
  ClearGroups();
  globals_.clear();
  numberFormat_ = 2;
  queryOnDate = 0;
  queryOnMonth = 0;
  monthQueryField.clear();
  dateQueryField.clear();
  selections.clear();
  search.clear();
  sortField.clear();
  formCondition.clear();
  formTemplate.clear();
}

void QVTPrintDoc::ClearGroups() {
  // ordered_ holds bare pointers to groups owned by groups_, so it is emptied first and never
  // points to destroyed groups.
  ordered_.clear();
  groups_.clear();
}

// Rebuilds the whole chain after a change of the list. CPrintGroup::GetTop reads the upper edge
// from the next group, so a stale link would give wrong bounds. For groups A, B, C it links A to B
// and B to C, and C gets null and falls back to its own frame.
void QVTPrintDoc::RelinkGroups() {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    groups_[i]->SetNextGroup(i + 1 < groups_.size() ? groups_[i + 1].get() : nullptr);
  }
}

void QVTPrintDoc::AddGroup(std::unique_ptr<CPrintGroup> group) {
  groups_.push_back(std::move(group));
  RelinkGroups();
}

void QVTPrintDoc::InsertGroupAt(std::size_t index, std::unique_ptr<CPrintGroup> group) {
  // With three groups an index of 9 becomes 3, the end position, so the iterator below stays
  // within the list.
  index = std::min(index, groups_.size());
  groups_.insert(groups_.begin() + static_cast<std::ptrdiff_t>(index), std::move(group));
  RelinkGroups();
}

std::unique_ptr<CPrintGroup> QVTPrintDoc::TakeGroup(const CPrintGroup* group) {
  auto found = std::find_if(groups_.begin(), groups_.end(), [&](const auto& own) { return own.get() == group; });
  if (found == groups_.end()) return nullptr;
  // Ownership is moved out before the erase, which would otherwise destroy the group the caller is
  // to receive.
  std::unique_ptr<CPrintGroup> taken = std::move(*found);
  groups_.erase(found);
  RelinkGroups();
  return taken;
}

// Keeps the number that is stored with the document and the table looked up from it in step; the
// load path comes through here for that reason.
void QVTPrintDoc::SetGroupTableKind(std::int32_t kind) {
  groupTableKind_ = kind;
  groupTable_ = GetPrintGroupTable(kind);
}

void QVTPrintDoc::CalculateAll() {
  dvrun::MacMacro* program = GetMac();
  if (program == nullptr) return;
  for (auto& group : groups_) group->CalcFormat(program);
}

// ---- system variables ----

StackVal& QVTPrintDoc::Variable(FormVariable index) {
  // The arena address is turned into a pointer on each call and not kept. The index is not checked
  // and must lie below kFormGlobalVarCount.
  return reinterpret_cast<StackVal*>(ArenaPtr(variables_))[index];
}

// Meant for variables of type STRING only, because the constructor makes a string in no other
// cell.
void QVTPrintDoc::SetStringVariable(FormVariable index, const CString& text) {
  Variable(index).string().Assign(text.data(), static_cast<int>(text.size()));
}

const StackVal& QVTPrintDoc::Variable(FormVariable index) const {
  return reinterpret_cast<const StackVal*>(ArenaPtr(variables_))[index];
}

CString QVTPrintDoc::GV_TempString() const { return CellText(Variable(kVarTempString)); }
CString QVTPrintDoc::GV_BelegNummer() const { return CellText(Variable(kVarAppBelegNummer)); }
CString QVTPrintDoc::GV_Datum() const { return CellText(Variable(kVarAppDatum)); }
CString QVTPrintDoc::GV_FormName() const { return CellText(Variable(kVarFormName)); }
CString QVTPrintDoc::GV_FormTemplate() const { return CellText(Variable(kVarFormTemplate)); }

// System variables are looked up first and so hide a variable of the same name in the data
// document. FindVarType uses the same order, so a name's type and cell come from the same source.
StackVal* QVTPrintDoc::FindVariable(const char* name) {
  const int index = FormVariableIndex(name);
  if (index >= 0) return &Variable(static_cast<FormVariable>(index));
  return QVTDataDoc::FindVariable(name);
}

const char* QVTPrintDoc::FindVarType(const char* name) {
  const int index = FormVariableIndex(name);
  if (index >= 0) return GetGlobalVars()[index].type;
  return QVTDataDoc::FindVarType(name);
}

// ---- lookups ----

QVTBaseApp* QVTPrintDoc::GetApp() const { return dynamic_cast<QVTBaseApp*>(GetBoundApplication()); }

CPrintGroup* QVTPrintDoc::FindGroup(PrintGroupID kind) {
  for (auto& group : groups_) {
    if (group->ID() == kind) return group.get();
  }
  return nullptr;
}

// Compares addresses, not symbols. A non-null item that sits in no group's item list gives null;
// that includes a group passed as an item, since only the members are compared.
CPrintGroup* QVTPrintDoc::FindGroup(const CPrintItem* item) {
  if (item == nullptr) return groups_.empty() ? nullptr : groups_.front().get();
  for (auto& group : groups_) {
    for (const auto& member : group->GetItemList()) {
      if (member.get() == item) return group.get();
    }
  }
  return nullptr;
}

CPrintGroup* QVTPrintDoc::FindGroup(const CString& symbol) {
  for (auto& group : groups_) {
    if (group->FindSymbol(symbol) != nullptr) return group.get();
  }
  return nullptr;
}

CPrintItem* QVTPrintDoc::FindSymbol(const CString& symbol) {
  for (auto& group : groups_) {
    if (CPrintItem* found = group->FindSymbol(symbol)) return found;
  }
  return nullptr;
}

// The name goes straight to strcmp and must not be null; FindDBField has already turned null away.
GlobalDBField* QVTPrintDoc::FindGlobalField(const char* name) {
  for (auto& field : globals_) {
    if (std::strcmp(field->Symbol().GetData(), name) == 0) return field.get();
  }
  return nullptr;
}

DBFieldBase* QVTPrintDoc::FindDBField(const char* name, std::int32_t flags) {
  if (name == nullptr || std::strlen(name) <= 1) return nullptr;
  if (std::strncmp(name, "zz", 2) == 0) {
    for (auto& group : groups_) {
      for (auto& item : group->GetItemList()) {
        // A matching symbol on an item that is neither a data item nor an info field does not end
        // the search; the loop goes on to the next item.
        if (item->GetSymbol() != name) continue;
        if (CPrintData* data = item->IsCPrintData()) return &data->GetValue();
        if (auto* column = dynamic_cast<CInfoField*>(item.get())) return &column->GetValue();
      }
    }
    // Names beginning with "zz" are settled within the document: items first, then global fields.
    // They never reach the application's files.
    return FindGlobalField(name);
  }
  if (QVTBaseApp* app = GetApp()) {
    if (DBFieldBase* field = app->Files().FindSymbol(name, flags, nullptr, nullptr)) return field;
  }
  return FindGlobalField(name);
}

// ---- call-backs ----

SAddr QVTPrintDoc::FieldProxyCell(DBFieldBase* field) {
  // One proxy per field: asking again for the same field answers the cell made the first time, so
  // repeated script calls do not make new cells.
  for (const auto& [known, cell] : fieldProxies_) {
    if (known == field) return cell;
  }
  const SAddr cell = dvrun::NewFieldProxy(field);
  fieldProxies_.emplace_back(field, cell);
  return cell;
}

// The list is emptied along with the proxies, otherwise FieldProxyCell could answer a freed cell
// when a field turns up at a known address.
void QVTPrintDoc::ReleaseFieldProxies() {
  for (const auto& [field, cell] : fieldProxies_) dvrun::FreeFieldProxy(cell);
  fieldProxies_.clear();
}

intptr_t QVTPrintDoc::Call(int code, void* first, void* second) {
  // Read as text before the code is known, but used only by the cases that take a name or message.
  // The default case passes both pointers on untouched.
  const char* text = static_cast<const char*>(first);
  switch (code) {
    case hostcode::kField: {
      DBFieldBase* field = FindDBField(text, 0);
      // The script side gets the host address of the proxy cell, not the field itself; 0 says that
      // the name is no field.
      return field != nullptr ? reinterpret_cast<intptr_t>(ArenaPtr(FieldProxyCell(field))) : 0;
    }
    case hostcode::kVariable:
      return reinterpret_cast<intptr_t>(FindVariable(text));
    case hostcode::kTypeOfName:
      // Fields take precedence over variables here, so a name known as both is reported as
      // DBFIELD.
      if (FindDBField(text, 0) != nullptr) return reinterpret_cast<intptr_t>(kFormFieldTypeName);
      return reinterpret_cast<intptr_t>(FindVarType(text));
    case hostcode::kErrorBox:
      if (text != nullptr) QVTMessageBox(text, kMbIconStop);
      return 0;
    case hostcode::kFrameWindow: {
      QVTBaseApp* app = GetApp();
      // Prefers the application's base window and falls back to the main window when there is no
      // application or it has no such window.
      CallMeBack* window = app != nullptr ? app->BaseWindow() : nullptr;
      return qvtforms::WindowHandle(window != nullptr ? window : GetQVTMainWnd());
    }
    default:
      return QVTDataDoc::Call(code, first, second);
  }
}
