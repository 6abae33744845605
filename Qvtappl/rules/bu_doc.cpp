// QVTBUDoc: trigger tables, the stored layout, binding to an application and the
// call-back codes the script run time sends while it loads and runs the rule's program.
#include "Qvtappl/rules/bu_doc.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/rules/rule_store.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/text/trim_split.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace {

// Ties a rule document's groups and data items to the functions of its compiled program and to the
// files and fields of an open application. The rule's kind selects a trigger table, whose
// suffixes, put after a group's symbol, give the function names to look up. Loading or building
// the items comes first; Initialize then clears old bindings, binds in document order and resolves
// key items last. The groups list holds plain pointers into the item array, so it is emptied
// whenever those items are cleared, reloaded or changed.
constexpr std::array<BUTrigger, 7> kBookingTriggersUtf8{{
    {"Allgemein", "@ONGENERAL", 0},
    {"Lesen", "@ONREAD", 1},
    {"Rechnen", "@ONCALC", 3},
    {"Kopieren", "@ONCOPYBACK", 4},
    {"Schreiben", "@ONWRITE", 6},
    {"Löschen", "@ONDELETE", 7},
    {"Rekursion", "@ONRECURSE", 8},
}};

// A row's position is not its slot: "@ONOUTPUT" stands in row 4 and fills slot 5. Slots 0, 3 and 6
// carry the same suffixes as in the booking table.
constexpr std::array<BUTrigger, 5> kOutputTriggers{{
    {"Allgemein", "@ONGENERAL", 0},
    {"Rechnen", "@ONCALC", 3},
    {"Kopieren", "@ONCOPY", 2},
    {"Schreiben", "@ONWRITE", 6},
    {"Ausgabe", "@ONOUTPUT", 5},
}};

// 0 stands for "no entry" throughout the document, so a missing program needs no special case in
// the callers.
std::uint32_t BUFindEntry(dvrun::MacMacro* program, const CString& name) {
  return program != nullptr ? program->FindFunction(name.c_str()) : 0;
}

CString BUAnsi(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

}  // namespace

// SetEventTable reads kind_, so it has to follow the base constructor that receives the kind.
QVTBUDoc::QVTBUDoc() : QVTRuleDoc(kBookingRule) { SetEventTable(); }

QVTBUDoc::~QVTBUDoc() {
  // The program goes first: its cells name the values freed after it.
  ReleaseProgram();
  ReleaseFieldCells();
}

// The group pointers are dropped before the base clears the rule, so none is left pointing at an
// item that is gone.
void QVTBUDoc::ClearDocument() {
  groups_.clear();
  QVTRuleDoc::ClearDocument();
  editPositions_ = 0;
}

std::int16_t QVTBUDoc::version() const { return 1; }

// Has to run after each change of kind_, which SetObjID does not do itself; serialize and
// Initialize call it. With an unknown kind the table is empty and no group trigger is bound.
void QVTBUDoc::SetEventTable() {
  if (kind_ == kBookingRule) {
    triggers_ = kBookingTriggersUtf8;
  } else if (kind_ == kOutputRule) {
    triggers_ = kOutputTriggers;
  } else {
    triggers_ = {};
  }
}

CString QVTBUDoc::TriggerName(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= triggers_.size()) return CString();
  return BUAnsi(triggers_[static_cast<std::size_t>(row)].name);
}

// Answers "" and not null outside the table, so the result can be appended to a symbol directly.
const char* QVTBUDoc::TriggerFuncName(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= triggers_.size()) return "";
  return triggers_[static_cast<std::size_t>(row)].suffix;
}

// In the output table slot 5 gives row 4, while slot 4 gives -1 because only booking rules have
// it.
int QVTBUDoc::GetIndex(int slot) const {
  for (std::size_t row = 0; row < triggers_.size(); ++row) {
    if (triggers_[row].slot == slot) return static_cast<int>(row);
  }
  return -1;
}

// Both branches must name the same parts in the same order, since the stream is read back by
// position. A loaded document is unbound until Initialize runs.
void QVTBUDoc::serialize(persistent_store& store, direction dir) {
  QVTDataDoc::serialize(store, dir);
  if (dir == storing) {
    store << persistent_label{"QVTBUDoc"} << kind_ << tableName_ << configuration_;
    StoreQuery(store);
    StoreItems(store);
    store << persistent_label{"End QVTBUDoc"};
    return;
  }
  store >> persistent_label{"QVTBUDoc"} >> kind_ >> tableName_ >> configuration_;
  LoadQuery(store);
  const std::int32_t count = LoadItemCount(store);
  // Needs the kind just read; the table chosen before loading may belong to the other kind.
  SetEventTable();
  groups_.clear();
  // The items load in this document's own mode, whatever another thread's designer flag.
  const qvtprint::ItemLoadScope mode(IsDesignerDocument());
  LoadItems(store, count);
  store >> persistent_label{"End QVTBUDoc"};
}

// ---- binding ----

void QVTBUDoc::Initialize(QVTBaseApp* application) {
  // Starting unbound keeps a second call from adding the groups twice. A rule without a program
  // returns early and stays unbound without an error, even when application is null.
  Unbind();
  SetEventTable();
  application_ = application;
  QVTDataDoc::Initialize(application, GetShortName());
  if (GetMac() == nullptr) return;
  try {
    if (application == nullptr) throw QVTError("Keine Anwendung");
    Bind(*application);
  } catch (...) {
    // Bind may have filled some groups before it threw; a half-bound rule must not reach a run.
    Unbind();
    throw;
  }
}

// Takes every entry back to 0 and every target field to null, as those belong to the program and
// application of the last binding. The items themselves stay.
void QVTBUDoc::Unbind() {
  groups_.clear();
  conditionEntry_ = 0;
  editPositions_ = 0;
  for (const std::unique_ptr<CBUItem>& item : items_) {
    if (item->ObjID() == CBUItem::kGroup || item->ObjID() == CBUItem::kOutputGroup) {
      if (auto* group = dynamic_cast<CBUGroup*>(item.get())) group->Unbind();
    } else if (auto* value = dynamic_cast<CBUValueItem*>(item.get())) {
      value->SetDataEntry(0);
      value->SetTargetField(nullptr);
      if (auto* data = dynamic_cast<CBUData*>(value)) data->SetReversalEntry(0);
    }
  }
}

// One pass in document order, where an item belongs to the nearest group before it: for G1, A, B,
// G2, C the lists become A, B under G1 and C under G2.
void QVTBUDoc::Bind(QVTBaseApp& application) {
  conditionEntry_ = condition_.empty() ? 0 : BUFindEntry(GetMac(), kConditionFunction);
  CBUGroup* current = nullptr;
  for (const std::unique_ptr<CBUItem>& item : items_) {
    const std::int32_t objId = item->ObjID();
    if (objId == CBUItem::kGroup || objId == CBUItem::kOutputGroup) {
      auto* group = dynamic_cast<CBUGroup*>(item.get());
      if (group == nullptr) throw QVTError("Object ID unbekannt");
      groups_.push_back(group);
      current = group;
      BindGroup(application, *group);
      continue;
    }
    // Labels have nothing to bind, so they may also stand before the first group.
    if (objId == CBUItem::kLabel) continue;
    auto* value = dynamic_cast<CBUValueItem*>(item.get());
    // The stored id and the real class must agree: kData needs a CBUData, and kOutputData must not
    // be one. BindValueItem relies on this for its static_cast.
    const bool kindMatches = value != nullptr && (objId == CBUItem::kData) == (dynamic_cast<CBUData*>(value) != nullptr);
    if ((objId != CBUItem::kData && objId != CBUItem::kOutputData) || !kindMatches) {
      throw QVTError("Object ID unbekannt");
    }
    if (current == nullptr) {
      throw QVTError(("Feld " + item->GetSymbol() + " steht vor der ersten Gruppe").c_str());
    }
    current->ItemList().push_back(value);
    BindValueItem(application, *value, objId == CBUItem::kData);
  }
  // Key items may stand after their group: they are found once every item is in place.
  for (CBUGroup* group : groups_) BindKeyItems(*group);
}

// For a group "G1" in a booking rule, slot 3 looks up "G1@ONCALC". Slots that are switched off or
// have no row in the current table are passed over.
void QVTBUDoc::BindGroup(QVTBaseApp& application, CBUGroup& group) {
  for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
    const int row = GetIndex(slot);
    if (!group.IsTriggerOn(slot) || row < 0) continue;
    group.SetTriggerEntry(slot, BUFindEntry(GetMac(), group.GetSymbol() + TriggerFuncName(row)));
  }
  // One group with this flag is enough to set it for the whole document; Unbind resets it.
  if ((group.GetGroupFlags() & CBUGroup::kFlagEditPositions) != 0) editPositions_ = 1;
  // The table and its sub-table after the comma, trimmed as the generator checks them.
  const std::string_view tables = group.GetTargetTables();
  const std::size_t comma = tables.find(',');
  const CString first(qvttext::Trim(tables.substr(0, comma), qvttext::kBlankOrTab));
  const CString rest(comma == std::string_view::npos ? std::string_view()
                                                     : qvttext::Trim(tables.substr(comma + 1), qvttext::kBlankOrTab));
  // "A, B" gives the files A and B. Without a comma the first part is the whole text and the
  // second mask is null; only the first comma divides.
  group.SetMasks(application.Files().FindFile(first.c_str()), rest.empty() ? nullptr : application.Files().FindFile(rest.c_str()));
}

void QVTBUDoc::BindKeyItems(CBUGroup& group) {
  group.ClearKeyItems();
  std::int32_t keyBytes = 0;
  for (const CString& symbol : qvttext::SplitTrimmed(group.GetKeys(), ',', qvttext::kBlankOrTab)) {
    // The search covers the whole document, so a key item may belong to another group. It must be
    // a booking data item, since only its value can supply key bytes.
    CBUItem* item = FindSymbol(symbol);
    if (item == nullptr || item->ObjID() != CBUItem::kData || dynamic_cast<CBUData*>(item) == nullptr) {
      throw QVTError((BUAnsi("Buchungsschlüssel ") + symbol + " nicht gefunden").c_str());
    }
    auto* data = static_cast<CBUData*>(item);
    // When the group takes no more items, the rest of the key list is left out, and the refused
    // item does not count towards keyBytes.
    if (!group.AddKeyItem(data)) break;
    keyBytes += data->GetValue().GetLa();
  }
  QVTMask* target = group.TargetMask();
  if (target == nullptr || group.KeyItemCount() == 0) return;
  // The key is built in 128 characters and read along key path 1: both must hold it.
  const std::int32_t room =
      std::min<std::int32_t>(128, target->Setup().GetKeyCount() > 0 ? masktable::GetKeylen(*target, 1) : 0);
  // With a key path of 20 bytes, items of 12 and 10 add up to 22 and are refused. A target without
  // keys has room 0.
  if (keyBytes > room) {
    throw QVTError((BUAnsi("Buchungsschlüssel der Gruppe ") + group.GetSymbol() + BUAnsi(" passen nicht in den Schlüssel von ") +
                    target->GetTableName())
                       .c_str());
  }
}

void QVTBUDoc::BindValueItem(QVTBaseApp& application, CBUValueItem& item, bool booking) {
  item.SetDataEntry(BUFindEntry(GetMac(), item.GetSymbol() + "@ONDATA"));
  if (booking) {
    auto& data = static_cast<CBUData&>(item);
    // The 0 is written as well, so an item whose reversal is switched off keeps no older entry.
    data.SetReversalEntry(data.RunsReversal() ? BUFindEntry(GetMac(), item.GetSymbol() + "@ONSTORNO") : 0);
  }
  const CString& reference = item.GetVerweis();
  // A reference is optional, but one that is given must resolve, or the whole binding fails.
  if (reference.empty()) return;
  DBFieldBase* field = application.Files().FindSymbol(reference.c_str(), 0, nullptr, nullptr);
  if (field == nullptr) throw QVTError((reference + " nicht gefunden").c_str());
  item.SetTargetField(field);
}

// ---- call-backs ----

DBFieldBase* QVTBUDoc::LookupField(const char* name) const {
  // The rule's own data items hide application fields of the same name. A group or label with that
  // name has no value, so the search goes on in the application.
  CBUItem* item = FindSymbol(name);
  if (item != nullptr && (item->ObjID() == CBUItem::kData || item->ObjID() == CBUItem::kOutputData)) {
    if (auto* value = dynamic_cast<CBUValueItem*>(item)) return &value->GetValue();
  }
  return LookupApplicationField(name);
}
