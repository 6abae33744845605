/*
 * Turns the application's current record into fields of a booking text file, as an output rule
 * directs. The constructor loads, binds and checks the rule; then the file is opened,
 * ProcessGroups is called for each record, and CloseBookingFile hands over the name. The file must
 * be open before a group outputs, since PutField throws otherwise. If the object goes away with
 * the file still open, the file's destructor removes it.
 */
#include "Qvt/rules/qvt_fib.h"

#include <string>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/rules/rule_file.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/text/codepage.h"

namespace {

// The head of a field is printed with a minimum width of three, so 1000 would take four places and
// shift everything after it.
bool FitsThreePlaces(std::int32_t n) { return n >= 0 && n <= BookingTextFile::kMaxNumber; }

}  // namespace

QVTFib::QVTFib(const CString& ruleName, QVTBaseApp& application)
    : ruleName_(ruleName) {
  SetDesignerDocument(false);
  CString why;
  switch (qvtrules::LoadRuleFile(*this, ruleName, &why)) {
    case qvtrules::RuleLoadResult::kLoaded: break;
    case qvtrules::RuleLoadResult::kFileError:
      throw QVTFibError(("Fehler beim Laden der Buchungsvorschrift" + ruleName).c_str());
    case qvtrules::RuleLoadResult::kOtherError:
      throw QVTError(("Fehler beim Laden des Formulars " + ruleName).c_str());
  }
  if (GetShortName() != application.GetBaseShortName()) {
    throw QVTFibError(qvtrules::Ansi("Falsche Anwendung für diese Buchungsvorschrift").c_str());
  }
  try {
    Initialize(&application);
  } catch (const QVTError& error) {
    throw QVTFibError(error.what());
  }
  // Done at load time, so an item that does not fit stops the transfer before a booking file
  // exists.
  CheckOutputItems();
}

void QVTFib::CheckOutputItems() {
  for (std::int32_t i = 0; i < ItemCount(); ++i) {
    const auto* data = dynamic_cast<const CPSData*>(Item(i));
    if (data == nullptr) continue;
    const DBFieldBase& value = data->GetValue();
    if (!FitsThreePlaces(data->GetOutputNumber()) || !FitsThreePlaces(value.GetLa()) ||
        !FitsThreePlaces(value.GetTy())) {
      throw QVTFibError(("Ausgabefeld " + data->GetSymbol() + ": Nummer " + std::to_string(data->GetOutputNumber()) +
                         qvtrules::Ansi(", Länge ") + std::to_string(value.GetLa()) + ", Typ " + std::to_string(value.GetTy()) +
                         " passen nicht in drei Stellen")
                            .c_str());
    }
  }
}

bool QVTFib::Condition() {
  if (ConditionEntry() == 0 || GetMac() == nullptr) return true;
  return GetMac()->ExecAt(ConditionEntry())->integer != 0;
}

void QVTFib::OpenBookingFile() {
  try {
    file_.Create();
  } catch (const QVTError& error) {
    throw QVTFibError(error.what());
  }
}

std::string QVTFib::CloseBookingFile() {
  try {
    file_.Close();
  } catch (const QVTError& error) {
    throw QVTFibError(error.what());
  }
  // The name survives the close; it is empty when no file was ever created.
  return file_.Name();
}

CString QVTFib::LockFailureReport() const {
  if (lockFailures_ == 0) return CString();
  return std::to_string(lockFailures_) + qvtrules::Ansi(" Sätze waren gesperrt und wurden nicht geschrieben");
}

// The function is executed only for an enabled slot; an entry of 0 means there is none, and the
// slot then acts unconditionally.
bool QVTFib::Fires(const CBUGroup& group, int slot) {
  if (!group.IsTriggerOn(slot) || GetIndex(slot) < 0) return false;
  const std::uint32_t entry = group.TriggerEntry(slot);
  if (entry == 0 || GetMac() == nullptr) return true;
  return GetMac()->ExecAt(entry)->integer != 0;
}

void QVTFib::Output(CPSGroup& group) {
  for (CBUItem* item : group.ItemList()) {
    const auto* data = item->ObjID() == CBUItem::kOutputData ? dynamic_cast<const CPSData*>(item) : nullptr;
    if (data == nullptr) continue;
    const DBFieldBase& value = data->GetValue();
    // A value without data still fills its field: with length 8 it goes out as eight blanks, so
    // the fields after it keep their place.
    const char* text = value.GetData() != nullptr ? value.GetData() : "";
    try {
      file_.PutField(data->GetOutputNumber(), value.GetLa(), value.GetTy(), text);
    } catch (const QVTError& error) {
      throw QVTFibError(error.what());
    }
  }
}

void QVTFib::ProcessGroups(int eventBits, bool calculate) {
  for (CBUGroup* group : Groups()) {
    if ((group->GetGroupFlags() & eventBits) == 0) continue;
    // Starts anew for each group, so a refused lock holds back this group's write and no other's.
    bool mayWrite = true;
    QVTMask* target = group->TargetMask();
    if (target != nullptr && Fires(*group, CBUGroup::kSlotWrite)) {
      // A write without the record's lock could overwrite another station's change.
      if (target->LoopLock(0) != 0) {
        // Only the write is dropped; the group's copy, calculation and output can still take
        // place.
        mayWrite = false;
        ++lockFailures_;
      }
    }
    for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
      if (slot == CBUGroup::kSlotWrite && !mayWrite) continue;
      const bool fires = Fires(*group, slot);
      if (slot == CBUGroup::kSlotGeneral) {
        // Leaves the slot loop, not the function, so Release below is still reached.
        if (!fires) break;
        continue;
      }
      if (!fires) continue;
      switch (slot) {
        case CBUGroup::kSlotCopy: group->CopyData(); break;
        case CBUGroup::kSlotCalculate: group->Calculate(GetMac(), calculate); break;
        case CBUGroup::kSlotOutput:
          // A group that is not a CPSGroup outputs nothing, even with this slot enabled.
          if (auto* output = dynamic_cast<CPSGroup*>(group)) Output(*output);
          break;
        case CBUGroup::kSlotWrite: group->Write(); break;
        default: break;
      }
    }
    group->Release();
  }
}
