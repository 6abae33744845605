/*
 * Changes field values record by record, and checks the user's rights before a change or delete
 * run starts. RequestStart refuses the run or lets it go on; then OnRecord locks, reads the stored
 * position line, applies the changes, recalculates, writes and unlocks, in that order. Locks on
 * linked masks last for one record, while the main record's lock, kept in lockedMainLink_, can
 * span several position records and is given back when the run ends or aborts. The delete run
 * shares the checks but leaves the deleting to the loop.
 */
#include "Qvt/reports/runs/global_change.h"

#include <cstdio>
#include <string>

#include "Qvt/reports/db_loop.h"
#include "Qvt/reports/runs/answer_start.h"
#include "Qvt/reports/runs/field_change.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/user_levels.h"
#include "platform/base/hook_registry.h"
#include "Qvtappl/mask/mask_table_keys.h"

namespace {

struct RunMessagesHook {
  using Value = RunMessages*;
  static constexpr char kName[] = "qvt.run_messages";
};

}  // namespace

RunMessages::~RunMessages() = default;
void SetRunMessages(RunMessages* messages) { platform::ProgramHooks().Install<RunMessagesHook>(messages); }
void ShowRunError(const std::string& text) {
  // With no receiver installed the text is dropped; the callers refuse all the same.
  if (RunMessages* messages = platform::ProgramHooks().Get<RunMessagesHook>(); messages != nullptr) messages->ShowError(text);
}

bool MayRunJob(const std::optional<AppRecord>& job) {
  // A run without a job record has no group or level to check and passes.
  if (!job || UserMaySee(job->group.c_str(), std::to_string(job->level).c_str())) return true;
  ShowRunError(kMessageNoJobRight);
  return false;
}

bool MayChangeRecords(QVTBaseApp& app) {
  QVTMask* main = app.Files().MaskAt(1);
  // The main mask's flag decides for the whole run, also when the changed fields belong to another
  // mask.
  if (main != nullptr && main->mayChange != 0) return true;
  ShowRunError(kMessageNoChangeRight);
  return false;
}

bool MayDeleteRecords(QVTBaseApp& app) {
  QVTMask* main = app.Files().MaskAt(1);
  if (main != nullptr && main->mayDelete != 0) return true;
  ShowRunError(kMessageNoDeleteRight);
  return false;
}

// ---- GlobAendLoop ----

GlobAendLoop::GlobAendLoop() = default;
GlobAendLoop::~GlobAendLoop() = default;

// True when at least one change aims at a field of the mask at this place and that mask's file is
// open. Locking, writing and the choice of read mode all ask here, so a mask is locked and written
// under the same condition.
bool GlobAendLoop::Changes(int place) const {
  QVTBaseApp* app = App();
  const ReportParams* params = Params();
  if (app == nullptr || params == nullptr) return false;
  QVTMask* mask = app->Files().MaskAt(place);
  if (mask == nullptr || !mask->IsOpenFile()) return false;
  for (const ReportParams::Change& change : params->changes)
    if (change.field > 0 && app->Files().GetFieldsFile(change.field) == mask && app->Files().GetKp(change.field) != nullptr)
      return true;
  return false;
}

int GlobAendLoop::PrepareRun() {
  QVTBaseApp* app = App();
  if (app == nullptr || Params() == nullptr) return 0;
  // Position fields are changed on every position record: the run walks them.
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  // Changes works by place and the position mask is found by role, so both must mean the same mask
  // before the modes are switched. This comes before the base's PrepareRun, which then finds the
  // modes set.
  if (positions != nullptr && positions == app->Files().MaskAt(2) && Changes(2)) {
    Params()->readMode = Params()->writeMode = 2;
    app->Positions().positionFlags[0] = app->Positions().positionFlags[1] = 2;
  }
  return QVTLoopControlWnd::PrepareRun();
}

int GlobAendLoop::RequestStart() {
  QVTBaseApp* app = App();
  if (Changes(1) && Changes(2)) {
    ShowRunError(kMessageBaseAndPosition);
    // Answer 0 has the dialog release the run, so no member may be used after it.
    AnswerStart(*this, 0);
    return 0;
  }
  if (app == nullptr || !MayRunJob(job_) || !MayChangeRecords(*app)) {
    AnswerStart(*this, 0);
    return 0;
  }
  AnswerStart(*this, 1);
  return 1;
}

int GlobAendLoop::AcceptRecord() {
  QVTBaseApp* app = App();
  const ReportParams* params = Params();
  QVTMask* positions = app->Files().RoleMask(kRolePositions);
  // Outside read mode 2, or without a valid position record, the kind of line is not asked and the
  // record passes.
  if (positions != nullptr && params != nullptr && params->readMode == 2 && positions->IsValid() &&
      (app->Positions().IsText() || app->Positions().IsFree()))
    return 0;
  return 1;
}

bool GlobAendLoop::IsNewMainRecord() {
  // Stays true when the loop is no QVTDBLoop, so that LockRecord then takes the main lock anew for
  // each record.
  bool isNew = true;
  WithLoop([&isNew](CQVTLoop& loop) {
    if (auto* db = dynamic_cast<QVTDBLoop*>(&loop); db != nullptr) isNew = db->IsNewRecord();
  });
  return isNew;
}

void GlobAendLoop::RefuseLock(QVTMask& mask) {
  lockRefused_ = true;
  const SString display = masktable::GetDisplayKey(mask, 1);
  const std::string key = display.GetData() != nullptr ? display.GetData() : "";
  // At most 60 bytes of the key and 40 of the table name go in, so the message stays under 160
  // bytes and fits.
  char text[200];
  std::snprintf(text, sizeof text, "Datensatz %.60s in %.40s ist gesperrt: Globales \xC4ndern abgebrochen.",
                key.c_str(), mask.GetTableName().c_str());
  ShowRunError(text);
  AbortLoop();
}

// Locks what this record's changes will write. Linked masks from place 3 on are locked one by one;
// a change at place 1 or 2 is covered by the main record's lock. On false, locks already taken
// stay in linkedLocks_, and OnRecord releases them: if place 3 was locked and place 4 is refused,
// place 3 is freed there.
bool GlobAendLoop::LockRecord() {
  QVTBaseApp& app = *App();
  int noted = 0;
  for (int place = 1; place <= app.Files().PlaceCount(); ++place) {
    QVTMask* mask = app.Files().MaskAt(place);
    if (mask == nullptr || !Changes(place) || !mask->IsValid()) continue;
    if (place <= 2) {
      // Place 1 notes 1, which renews the main lock on every record. Place 2 notes 2, which renews
      // it only when a new main record begins.
      noted = place == 1 && noted == 0 ? 1 : 2;
      continue;
    }
    if (mask->LoopLock(1) != 0) {
      RefuseLock(*mask);
      return false;
    }
    // The link is kept with the mask so that ReleaseLocks frees this very record, whatever the
    // mask's current record is by then.
    linkedLocks_.emplace_back(mask, mask->GetCurrent());
  }
  if (noted != 0 && (noted == 1 || IsNewMainRecord())) {
    QVTMask& main = *app.Files().MaskAt(1);
    // The previous main record is freed before the next is locked. Further position records of the
    // same main record do not get here and keep the lock.
    if (lockedMainLink_ != 0) main.UnLock(lockedMainLink_);
    lockedMainLink_ = 0;
    if (main.IsValid()) {
      const std::int64_t link = main.GetCurrent();
      if (main.LoopLock(1) != 0) {
        RefuseLock(main);
        return false;
      }
      // Noted only after the lock was granted, so a refused record is never unlocked later.
      lockedMainLink_ = link;
    }
  }
  return true;
}

void GlobAendLoop::ApplyChanges() {
  QVTBaseApp& app = *App();
  // Changes apply in list order to the live fields. If the first sets a field to 5 and the second
  // takes its value from that field, the second works with 5.
  for (const ReportParams::Change& change : Params()->changes) {
    DField* field = app.Files().GetKp(change.field);
    if (field == nullptr) continue;
    std::string value = change.value;
    if (change.valueField > 0) {
      DField* source = app.Files().GetKp(change.valueField);
      value = source != nullptr && source->GetData() != nullptr ? source->GetData() : "";
    }
    std::vector<ChangeSearch> searches;
    if (change.operation == kChangeReplace) {
      for (const ReportParams::Condition& condition : Params()->selections) {
        if (condition.selection.kind != SingleSelection::kTextSearch) continue;
        std::int32_t place = 0, index = 0;
        // Only text searches on the field being changed count, found by comparing the field object
        // itself.
        if (app.Files().FieldLink(condition.selection.field_name.GetData(), &place, &index) != field) continue;
        searches.push_back({condition.selection.value.GetData() != nullptr ? condition.selection.value.GetData() : "",
                            (condition.selection.flags & SingleSelection::kIgnoreCase) != 0});
      }
    }
    ApplyFieldChange(*field, change.operation, value, searches);
  }
}

void GlobAendLoop::WriteBack() {
  QVTBaseApp& app = *App();
  // Linked masks are written first and the main mask last. Of them only the position mask and
  // those chained completely or by key 1 are written; other kinds are passed over.
  for (int place = 2; place <= app.Files().PlaceCount(); ++place) {
    QVTMask* mask = app.Files().MaskAt(place);
    if (mask == nullptr || !Changes(place) || !mask->IsValid()) continue;
    const AppFiles::ChainInfo* chain = app.Files().Chain(mask);
    const int kind = chain != nullptr ? chain->kind : AppFiles::kUnchained;
    if (kind == AppFiles::kPositionMask) {
      // The link noted by LoadPositionRecord goes first; the table's current record serves only
      // when none was noted.
      std::int64_t link = positionLink_ != 0 ? positionLink_ : mask->GetCurrent();
      mask->Write(&link);
    } else if (kind == AppFiles::kChainComplete || kind == AppFiles::kChainByKey1) {
      mask->Write();
    }
  }
  QVTMask* main = app.Files().MaskAt(1);
  // Changes(1) is false for a missing mask, so main is not null when IsValid is called.
  if (Changes(1) && main->IsValid()) main->Write();
}

// Frees the linked masks only; the main record's lock stays for its next position record.
void GlobAendLoop::ReleaseLocks() {
  for (auto& [mask, link] : linkedLocks_) mask->UnLock(link);
  linkedLocks_.clear();
}

// A walked position line comes from the document's line buffer, which neither knows the
// record the line is stored at as the table's current one nor keeps the stored record's
// chain: the line's record is read from its own link, so that the write keeps the chain.
void GlobAendLoop::LoadPositionRecord() {
  // Cleared first, so that an early return cannot leave the previous line's link for WriteBack.
  positionLink_ = 0;
  QVTMask* positions = App()->Files().MaskAt(2);
  const AppFiles::ChainInfo* chain = positions != nullptr ? App()->Files().Chain(positions) : nullptr;
  if (chain == nullptr || chain->kind != AppFiles::kPositionMask || !Changes(2) || !positions->IsValid() ||
      !positions->Lines().IsValid())
    return;
  int line = 0;
  WithLoop([&line](CQVTLoop& loop) {
    if (auto* db = dynamic_cast<QVTDBLoop*>(&loop); db != nullptr) line = db->PositionLine();
  });
  if (line <= 0) return;
  std::int64_t link = positions->Lines().RecordLink(line);
  if (link == 0) return;
  // DRead gets a copy, so link still holds the line's own record afterwards.
  std::int64_t at = link;
  if (positions->DRead(&at, 0) == 0) positionLink_ = link;
}

void GlobAendLoop::OnRecord() {
  // RefuseLock has already shown the message and aborted the loop, so only the linked locks are
  // left to free.
  if (!LockRecord()) {
    ReleaseLocks();
    return;
  }
  // Must come before ApplyChanges, since reading the stored record afterwards would overwrite the
  // changed fields.
  LoadPositionRecord();
  ApplyChanges();
  // Stands between changing and writing so that what it alters in the main record goes out with
  // the same write.
  if (Changes(1)) App()->Positions().Recalc(App()->Files().MaskAt(1), nullptr);
  WriteBack();
  ReleaseLocks();
  // Counts records that went through all steps, also those where no change applied.
  ++written_;
  QVTLoopControlWnd::OnRecord();
}

void GlobAendLoop::OnAborted() {
  // A link other than 0 is set only after place 1 was locked, so the mask exists here.
  if (lockedMainLink_ != 0) App()->Files().MaskAt(1)->UnLock(lockedMainLink_);
  lockedMainLink_ = 0;
  QVTLoopControlWnd::OnAborted();
}

void GlobAendLoop::OnFinished() {
  if (lockedMainLink_ != 0) App()->Files().MaskAt(1)->UnLock(lockedMainLink_);
  lockedMainLink_ = 0;
  QVTLoopControlWnd::OnFinished();
}

// ---- GlobDelPrepLoop ----

int GlobDelPrepLoop::RequestStart() {
  // Only the refusal is answered here; a permitted run goes on through the base's RequestStart.
  if (App() == nullptr || !MayRunJob(job_) || !MayDeleteRecords(*App())) {
    AnswerStart(*this, 0);
    return 0;
  }
  return QVTLoopControlWnd::RequestStart();
}

void GlobDelPrepLoop::OnRecord() {
  // Counts the record as it is handed over, before the loop carries out the delete command.
  ++deleted_;
  // The loop thread itself asks: the command is enough, a resume would stay pending.
  WithLoop([](CQVTLoop& loop) {
    loop.ResetNew();
    loop.SetCommand(LoopCommand::DeleteNext);
  });
}
