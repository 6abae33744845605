/*
 * Passes key and filter requests on a mask through to the table object it owns, so callers need no
 * access to the table themselves. No state is kept here. The calls run inside FatalOnQvtError end
 * a QVTError there instead of handing it to the caller.
 */
#include "Qvtappl/mask/mask_table_keys.h"

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"

namespace masktable {
// The caller gets a raw key pointer; DeleteDBKey in the header is the counterpart that takes it
// back.
QVTDBKey* MakeAktDBKey(QVTMask& mask, int keyPath) {
  return FatalOnQvtError([&] { return mask.File()->Keys().MakeAktDBKey(keyPath); });
}
QVTDBKey* MakeOldDBKey(QVTMask& mask, int keyPath) {
  return FatalOnQvtError([&] { return mask.File()->Keys().MakeOldDBKey(keyPath); });
}
char* GetAktKey(QVTMask& mask, int keyPath) { return mask.File()->Keys().GetAktKey(keyPath); }
char* GetOldKey(QVTMask& mask, int keyPath) { return mask.File()->Keys().GetOldKey(keyPath); }
int GetKeylen(const QVTMask& mask, int keyPath) { return mask.File()->Keys().GetKeylen(keyPath); }
SString GetDisplayKey(QVTMask& mask, int keyPath) {
  return FatalOnQvtError([&] { return mask.File()->Keys().GetDisplayKey(keyPath); });
}
int AddFilter(QVTMask& mask, const SingleSelection* selection) {
  return FatalOnQvtError([&] { return mask.File()->AddFilter(selection); });
}
void ClearFilter(QVTMask& mask) {
  FatalOnQvtError([&] { mask.File()->ClearFilter(); });
}
void SetMinMaxKey(QVTMask& mask, const QVTDBKey* minimum, const QVTDBKey* maximum) {
  mask.File()->SetMinMaxKey(minimum, maximum);
}

}  // namespace masktable
