/*
 * Loads a booking rule and executes it: Run tracks the nesting, RunGroups walks the matching
 * groups slot by slot, and FollowLinks calls Run again for each linked record. The nested runs
 * share followed_ and depth_, which together stop a cycle of links. Results are bit sets that tell
 * the caller whether its line changed.
 */
#include "Qvt/rules/qvt_bu.h"

#include <string>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvt/rules/copy_for_booking.h"
#include "Qvt/rules/rule_file.h"
#include "Qvt/rules/rule_host.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "platform/text/codepage.h"

QVTBU::QVTBU(const CString& fileName, QVTBaseApp& application, RuleRunHost* host)
    : fileName_(fileName), application_(&application), host_(host) {
  SetDesignerDocument(false);
  CString why;
  // LoadRuleFile fills this object itself; a throw here or below means the caller gets no rule at
  // all.
  if (qvtrules::LoadRuleFile(*this, fileName, &why) != qvtrules::RuleLoadResult::kLoaded) {
    throw QVTBUError(("Fehler beim Laden der Buchungsvorschrift" + fileName).c_str());
  }
  // The application's name is compared as stored, case and all.
  if (GetShortName() != application.GetBaseShortName()) {
    throw QVTBUError(qvtrules::Ansi("Falsche Anwendung für diese Buchungsvorschrift").c_str());
  }
  try {
    Initialize(&application);
  } catch (const QVTError& error) {
    throw QVTBUError(error.what());
  }
}

void QVTBU::ClearDataItems() {
  for (CBUGroup* group : Groups()) {
    for (CBUItem* item : group->ItemList()) {
      if (auto* value = dynamic_cast<CBUValueItem*>(item); value != nullptr && value->GetValue().GetData() != nullptr) {
        value->GetValue().Clear();
      }
    }
  }
}

bool QVTBU::Fires(const CBUGroup& group, int slot) {
  if (!group.IsTriggerOn(slot) || GetIndex(slot) < 0) return false;
  const std::uint32_t entry = group.TriggerEntry(slot);
  if (entry == 0 || GetMac() == nullptr) return true;
  return GetMac()->ExecAt(entry)->integer != 0;
}

void QVTBU::CopyReadRecord(CBUGroup& group) {
  QVTMask* target = group.TargetMask();
  if (target == nullptr) return;
  if (host_ != nullptr) {
    CopyForBooking(*application_, *target, 1, 128, host_->CopyForBookingOn());
  } else {
    application_->SetCopy(*target, 1, 128);
  }
}

int QVTBU::Run(int mask, bool reversal, std::int64_t link) {
  // Only a top-level run starts with an empty set; nested runs must keep it to recognise a link
  // met earlier.
  if (depth_ == 0) followed_.clear();
  ++depth_;
  // Lowers depth_ on an exception too; otherwise the next top-level run would not clear followed_.
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{depth_};
  return RunGroups(mask, reversal, link);
}

int QVTBU::RunGroups(int mask, bool reversal, std::int64_t link) {
  int result = 0;
  CBUGroup* remembered = nullptr;
  std::int64_t rememberedLink = 0;
  for (CBUGroup* group : Groups()) {
    // A group with flags 34 (2 | 32) takes part in a run with mask 33, since 34 & 33 is 32, but
    // not in one with mask 8.
    if ((group->GetGroupFlags() & mask & 0xff) == 0) continue;
    for (int slot = 0; slot < CBUGroup::kSlots; ++slot) {
      const bool acts = Fires(*group, slot);
      if (slot == CBUGroup::kSlotGeneral) {
        if (!acts) break;
        continue;
      }
      if (!acts) continue;
      switch (slot) {
        case CBUGroup::kSlotRead:
          group->Read(GetMac(), 0);
          if (group->LastReadResult() == 0) CopyReadRecord(*group);
          // Stays set for later groups of this run, so a recursion slot can follow a link that an
          // earlier group read.
          link = group->LastRecordLink();
          break;
        case CBUGroup::kSlotCalculate: result |= group->Calculate(GetMac(), reversal); break;
        case CBUGroup::kSlotCopyBack: result |= group->CopyDataBack(); break;
        case CBUGroup::kSlotWrite: result |= group->Write(); break;
        case CBUGroup::kSlotDelete: result |= group->Delete(); break;
        case CBUGroup::kSlotRecursion:
          if ((mask & kTriggerRecursion) == 0) {
            result = FollowLinks(*group, reversal, link);
          } else {
            // Inside a recursion the link is only noted and followed once the group loop is done;
            // a later group's note replaces an earlier one.
            remembered = group;
            rememberedLink = link;
          }
          break;
        default: break;
      }
    }
    group->Release();
  }
  if ((mask & kTriggerRecursion) != 0 && remembered != nullptr) {
    result = FollowLinks(*remembered, reversal, rememberedLink);
  }
  return result;
}

int QVTBU::FollowLinks(CBUGroup& group, bool reversal, std::int64_t link) {
  int result = 0;
  while (link != 0) {
    // With links 5, 9, 5 the second 5 is not inserted, and the run ends here.
    if (!followed_.insert(link).second || depth_ > kMaxRecursionDepth) {
      throw QVTBUError(("Rekursion der Gruppe " + group.GetSymbol() + qvtrules::Ansi(" läuft im Kreis (Satz ") +
                        std::to_string(link) + ")")
                           .c_str());
    }
    group.ReadSub(link);
    // Taken before the nested run, which may read other records through the same group.
    link = group.LastRecordLink();
    // Assigned, not combined: the last linked record's result is the answer.
    result = Run(kTriggerRecursion, reversal, 0);
  }
  return result;
}
