// MaskScriptServer: the script statements over the mask's table object, with the copies
// between the table's record and the mask's fields and the hooks around them.
#include "Qvtappl/mask/mask_script_server.h"

#include "Qvtappl/mask/dv_key.h"
#include "Qvtappl/mask/qvt_mask.h"

// Runs script statements on the mask's table and keeps the mask's fields in step with the table's
// record. Successful reads and moves copy the record in before kAfterLoad runs, so the hook sees
// the new values; other results clear the mask's buffer. Writing and deleting go the opposite way:
// the before-hook runs first, then the fields are copied out, so its changes reach the record.
int MaskScriptServer::DVDBGetRecordLink(std::int64_t* link) {
  FatalOnQvtError([&] { *link = mask_.table_->Buffer().GetRecordLink(); });
  return 0;
}

int MaskScriptServer::DVDBGetRecordType() { return mask_.table_->Buffer().RecType(); }

int MaskScriptServer::DVDBReadRecno(std::int64_t* position) {
  mask_.ReadRecno(position);
  return 0;
}

int MaskScriptServer::DVDBRead(int keyNo, int count, const SString* values) {
  mask_.currentKeyPath_ = keyNo;
  const int result = FatalOnQvtError([&] { return mask_.table_->DVDBRead(keyNo, count, values); });
  // Result 1 also leaves a record to load here, whereas DVDBMove accepts 0 alone. Either way the
  // caller gets the code unchanged.
  if (result == 0 || result == 1) {
    FatalOnQvtError([&] { mask_.CopyFieldsIn(); });
    mask_.RunHook(DurvoHook::kAfterLoad);
  } else {
    mask_.clearbuf();
  }
  return result;
}

int MaskScriptServer::DVDBRead(int keyNo, QVTDVKey* key, bool flag) {
  // A null key is passed on as a null pointer, and the key's bytes go to the mask's own Read, not
  // straight to the table.
  return mask_.Read(keyNo, static_cast<const void*>(key != nullptr ? key->GetKey() : nullptr), 0, flag);
}

int MaskScriptServer::DVDBMove(int steps) {
  const int result = FatalOnQvtError([&] { return mask_.table_->DVDBMove(steps); });
  if (result == 0) {
    FatalOnQvtError([&] { mask_.CopyFieldsIn(); });
    mask_.RunHook(DurvoHook::kAfterLoad);
  } else {
    mask_.clearbuf();
  }
  return result;
}

int MaskScriptServer::DVDBWrite() {
  mask_.RunHook(DurvoHook::kBeforeSave);
  FatalOnQvtError([&] { mask_.CopyFieldsOut(); });
  // The duplicate test works on the table's record, hence the copy before it. The two hooks may
  // change fields, for example to pick another key, so the fields are copied out again before
  // writing.
  if (FatalOnQvtError([&] { return mask_.table_->IsDuplicate(); })) {
    mask_.RunHook(DurvoHook::kOnDuplicate);
    mask_.RunHook(DurvoHook::kOnDuplicateAuto);
    FatalOnQvtError([&] { mask_.CopyFieldsOut(); });
  }
  return FatalOnQvtError([&] { return mask_.table_->DVDBWrite(); });
}

int MaskScriptServer::DVDBDelete() {
  mask_.RunHook(DurvoHook::kBeforeDelete);
  return FatalOnQvtError([&] {
    mask_.CopyFieldsOut();
    return mask_.table_->DVDBDelete();
  });
}

int MaskScriptServer::DVDBClear() {
  FatalOnQvtError([&] { mask_.table_->DVDBClear(); });
  mask_.clearbuf();
  return 0;
}

int MaskScriptServer::DVDBLock(int mode) {
  // Mode 0 goes directly to the table; other modes take the mask's LoopLock.
  if (mode == 0) return FatalOnQvtError([&] { return mask_.table_->DVDBLock(0); });
  return mask_.LoopLock(mode);
}

int MaskScriptServer::DVDBUnLock() { return FatalOnQvtError([&] { return mask_.table_->DVDBUnLock(); }); }
int MaskScriptServer::DVDBTransOn() { return FatalOnQvtError([&] { return mask_.table_->DVDBTransOn(); }); }
int MaskScriptServer::DVDBTransOff() { return FatalOnQvtError([&] { return mask_.table_->DVDBTransOff(); }); }
DBFieldBase* MaskScriptServer::DVDBFindSymbol(const char* name) { return mask_.FieldLink(name); }
