// QVTMask as a table of scripts (DVDBServer).
#include <cstring>

#include "Qvtappl/mask/dv_key.h"
#include "Qvtappl/mask/qvt_mask.h"

int QVTMask::DVDBGetRecordLink(std::int64_t* link) {
  Fatal([&] { *link = table_->Buffer().GetRecordLink(); });
  return 0;
}

int QVTMask::DVDBGetRecordType() { return table_->Buffer().RecType(); }

// The table's result is dropped; scripts get 0 here.
int QVTMask::DVDBReadRecno(std::int64_t* position) {
  ReadRecno(position);
  return 0;
}

int QVTMask::DVDBRead(int keyNo, int count, const SString* values) {
  currentKeyPath_ = keyNo;
  const int result = Fatal([&] { return table_->DVDBRead(keyNo, count, values); });
  // Result 1 also counts as a loaded record here, unlike in DVDBMove, where only 0 does.
  if (result == 0 || result == 1) {
    Fatal([&] { CopyFieldsIn(); });
    RunHook(DurvoHook::kAfterLoad);
  } else {
    clearbuf();
  }
  return result;
}

// Goes through Read, which notes the key path, copies the fields and runs the load hook. A null
// key is passed on as null, and the flag becomes orNext.
int QVTMask::DVDBRead(int keyNo, QVTDVKey* key, bool flag) {
  return Read(keyNo, static_cast<const void*>(key != nullptr ? key->GetKey() : nullptr), 0, flag);
}

int QVTMask::DVDBMove(int steps) {
  const int result = Fatal([&] { return table_->DVDBMove(steps); });
  if (result == 0) {
    Fatal([&] { CopyFieldsIn(); });
    RunHook(DurvoHook::kAfterLoad);
  } else {
    clearbuf();
  }
  return result;
}

int QVTMask::DVDBWrite() {
  RunHook(DurvoHook::kBeforeSave);
  Fatal([&] { CopyFieldsOut(); });
  if (Fatal([&] { return table_->IsDuplicate(); })) {
    RunHook(DurvoHook::kOnDuplicate);
    RunHook(DurvoHook::kOnDuplicateAuto);
    // The duplicate hooks may have changed the fields, so they are copied a second time before the
    // write.
    Fatal([&] { CopyFieldsOut(); });
  }
  return Fatal([&] { return table_->DVDBWrite(); });
}

int QVTMask::DVDBDelete() {
  RunHook(DurvoHook::kBeforeDelete);
  return Fatal([&] {
    // Copied after the hook, so that what it changed reaches the table's record before the delete.
    CopyFieldsOut();
    return table_->DVDBDelete();
  });
}

// Clears the table's side first, then the mask's own buffer.
int QVTMask::DVDBClear() {
  Fatal([&] { table_->DVDBClear(); });
  clearbuf();
  return 0;
}

// Mode 0 asks the table once without the wait dialog. Other modes wait in LoopLock, which answers
// 4 when there is no current record.
int QVTMask::DVDBLock(int mode) {
  if (mode == 0) return Fatal([&] { return table_->DVDBLock(0); });
  return LoopLock(mode);
}

int QVTMask::DVDBUnLock() { return Fatal([&] { return table_->DVDBUnLock(); }); }
int QVTMask::DVDBTransOn() { return Fatal([&] { return table_->DVDBTransOn(); }); }
int QVTMask::DVDBTransOff() { return Fatal([&] { return table_->DVDBTransOff(); }); }
// Finds only fields of the current record type that are not excluded.
DBFieldBase* QVTMask::DVDBFindSymbol(const char* name) { return FieldLink(name); }
