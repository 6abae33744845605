// QVTMask: the record operations with their hooks, the lock loop and the counter.
#include <cstdio>
#include <cstring>
#include <string>

#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/mask_application.h"
#include "Qvtappl/mask/mask_key.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/program/mask_ui.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/mask/record_lock_wait.h"
#include "Qvtcom/store/qvterror.h"

namespace {

// The lock loop's answer when there is no current record to lock.
constexpr int kNoCurrentRecord = 4;

}  // namespace

int QVTMask::AfterRead(int result) {
  if (result == 0) {
    FatalOnQvtError([&] { CopyFieldsIn(); });
    RunHook(DurvoHook::kAfterLoad);
  } else {
    clearbuf();
  }
  return result;
}

int QVTMask::Read(int keyPath, const void* key, std::int64_t position, bool orNext) {
  currentKeyPath_ = keyPath;
  return AfterRead(FatalOnQvtError([&] { return table_->Read(keyPath, key, position, orNext); }));
}

int QVTMask::Read(int keyPath, DField* first, std::int64_t position, bool orNext) {
  char key[kMaskKeyBufferSize + 4] = {};
  FatalOnQvtError([&] { mountkey(fieldFace_, first, key); });
  return Read(keyPath, static_cast<const void*>(key), position, orNext);
}

int QVTMask::Read(int keyPath, const QVTMaskKey& key, bool orNext) {
  return Read(keyPath, static_cast<const void*>(key.GetKey()), key.Position(), orNext);
}

int QVTMask::ReadNext() { return AfterRead(FatalOnQvtError([&] { return table_->ReadNext(); })); }
int QVTMask::ReadNextWithFilter() {
  return AfterRead(FatalOnQvtError([&] { return table_->ReadNextWithFilter(); }));
}
int QVTMask::ReadLast() { return AfterRead(FatalOnQvtError([&] { return table_->ReadLast(); })); }

int QVTMask::ReadRecno(std::int64_t* position) {
  return FatalOnQvtError([&] {
    const int result = table_->ReadRecno(position);
    CopyFieldsIn();
    return result;
  });
}

int QVTMask::DRead(std::int64_t* position, int lockFlag) {
  const int result = FatalOnQvtError([&] { return table_->DRead(position, lockFlag); });
  if (result == 0) {
    FatalOnQvtError([&] { CopyFieldsIn(); });
  } else {
    clearbuf();
  }
  return result;
}

int QVTMask::DReadCurrent(int lockFlag) {
  std::int64_t position = table_->GetCurrent();
  return DRead(&position, lockFlag);
}

int QVTMask::ReadKeyPath(int keyPath) {
  currentKeyPath_ = keyPath;
  return FatalOnQvtError([&] {
    CopyFieldsOut();
    return table_->ReadKeyPath(keyPath);
  });
}

int QVTMask::ReadNet(int keyPath, const void* key, std::int64_t position, bool orNext) {
  const int result = Read(keyPath, key, position, orNext);
  return result == 0 ? LoopLock(0) : result;
}

int QVTMask::ReadNet(int keyPath, DField* first, std::int64_t position, bool orNext) {
  const int result = Read(keyPath, first, position, orNext);
  return result == 0 ? LoopLock(0) : result;
}

int QVTMask::Write(std::int64_t* position) {
  RunHook(DurvoHook::kBeforeSave);
  FatalOnQvtError([&] { CopyFieldsOut(); });
  if (FatalOnQvtError([&] { return table_->IsDuplicate(); })) {
    RunHook(DurvoHook::kOnDuplicate);
    RunHook(DurvoHook::kOnDuplicateAuto);
    FatalOnQvtError([&] { CopyFieldsOut(); });
  }
  return FatalOnQvtError([&] { return table_->Write(position); });
}

int QVTMask::DWrite(std::int64_t* position) {
  return FatalOnQvtError([&] {
    CopyFieldsOut();
    return table_->DWrite(position);
  });
}

int QVTMask::Delete() {
  RunHook(DurvoHook::kBeforeDelete);
  return FatalOnQvtError([&] { return table_->Delete(); });
}

int QVTMask::Select() {
  return FatalOnQvtError([&] {
    CopyFieldsOut();
    return table_->Selection().Select();
  });
}

int QVTMask::IsUniq() {
  return FatalOnQvtError([&] {
    CopyFieldsOut();
    return table_->IsUniq();
  });
}

int QVTMask::KeyChange(int keyPath) {
  return FatalOnQvtError([&] {
    CopyFieldsOut();
    return table_->Keys().KeyChange(keyPath);
  });
}

int QVTMask::LoopLock(int mode) {
  if (table_->GetCurrent() == 0) return kNoCurrentRecord;
  for (;;) {
    const int result = masklock::LockOrWait(*table_, application_, mode);
    if (result != 0 || mode == 0 || mode == 2) return result;
    switch (RereadLocked()) {
      case Reread::kHeld:
        if (application_ != nullptr) application_->SetCopy(*this, 1, 384);
        return 0;
      case Reread::kVanished:
        return -1;
      case Reread::kLost:
        break;  // another station came between: wait for it again
    }
  }
}

QVTMask::Reread QVTMask::RereadLocked() {
  // A record deleted while the mask waited cannot be read again.
  // A fixed-length slot reads as well when it was freed, so an indexed table also
  // looks the record up again by its first key at its position. That keyed read makes
  // the record current anew, which gives up its lock (on this side and on a table
  // server's): the lock is taken once more, and the record read again under it.
  const std::int64_t position = table_->GetCurrent();
  int reread = -1;
  bool lost = false;
  try {
    std::int64_t at = position;
    reread = table_->DRead(&at, -1);
    if (reread == 0 && table_->Definition().FileType() == QVTFile::kIsam && table_->Keys().KeyCount() >= 1) {
      reread = table_->Read(1, nullptr, position, false);
      if (reread == 0) {
        lost = table_->Locks().Lock(position) != 0;
        at = position;
        if (!lost) reread = table_->DRead(&at, -1);
      }
    }
    if (reread == 0 && !lost) CopyFieldsIn();
  } catch (const QVTError&) {
    reread = -1;
  }
  if (reread == 0) return lost ? Reread::kLost : Reread::kHeld;
  FatalOnQvtError([&] { table_->Locks().UnLock(position); });  // the lock of a record that is gone
  clearbuf();
  if (MaskUi* ui = GetMaskUi()) {
    ui->RecordVanished(position, GetTitle());
  } else {
    std::fprintf(stderr, "%s: Satz %lld nicht mehr vorhanden\n", GetTitle().c_str(),
                 static_cast<long long>(position));
  }
  return Reread::kVanished;
}

const char* QVTMask::ReadCounter(int keyPath, DField* first) {
  currentKeyPath_ = keyPath;
  // The counter record itself, never the next one when it is missing.
  if (ReadNet(keyPath, first, 0, false) != 0) return nullptr;
  // Another process may have counted between the read and the lock: count on from the
  // record as it is now that this mask holds it.
  if (DReadCurrent(-1) != 0) {
    FatalOnQvtError([&] { table_->Locks().UnLock(table_->GetCurrent()); });
    return nullptr;
  }
  if (QVTDBDoc::FieldCount() < 3) {
    UnLockCurrent();
    return nullptr;
  }
  DField& counter = Field(3);
  const long long next = static_cast<long long>(counter.GetDouble()) + 1;
  const std::string digits = std::to_string(next);
  if (static_cast<std::int32_t>(digits.size()) > counter.GetLa()) {
    FatalOnQvtError([&] { table_->Locks().UnLock(table_->GetCurrent()); });
    throw QVTError(("Zaehler " + GetTableName() + " passt nicht in " + std::to_string(counter.GetLa()) +
                    " Stellen: " + digits).c_str());
  }
  counter.Copy(static_cast<double>(next));
  Write(nullptr);
  FatalOnQvtError([&] { table_->Locks().UnLock(table_->GetCurrent()); });
  counterText_ = counter.GetData();
  return counterText_.c_str();
}
