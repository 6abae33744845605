// QVTMask::ParmsLink: a parameter table's mask and the program variables bound to it.
#include "Qvtappl/mask/app_parms.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtappl/mask/qvt_mask.h"

void QVTMask::ParmsLink(const char* name, ParmsList& list, bool design) {
  try {
    if (name != nullptr && name[0] != 0) Open(name, "", design);
    for (auto& parms : list) parms->field = parms->Symbol().Len() > 0 ? FieldLink(parms->Symbol().GetData()) : nullptr;
  } catch (const QVTError& error) {
    if (design) throw;
    FatalError(error);
  }
}
