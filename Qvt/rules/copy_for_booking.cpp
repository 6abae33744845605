/*
 * Refreshes the fields of a mask's working record from the records they refer to and recalculates
 * them, or hands the whole job to SetCopy when the booking copy is off.
 */
#include "Qvt/rules/copy_for_booking.h"

#include <algorithm>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/app/base_app_flags.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/time/qvttime.h"
#include "Qvtcom/time/time_format.h"

void CopyForBooking(QVTBaseApp& application, QVTMask& mask, std::int32_t first, std::int32_t flags,
                    bool bookingCopyOn) {
  if (!bookingCopyOn) {
    application.SetCopy(mask, first, flags);
    return;
  }
  try {
    // Done before the loop, so a formula that uses this field sees the current time.
    if (DBFieldBase* time = application.Files().FindSymbol("__zeit", 0, nullptr, nullptr); time != nullptr) {
      time->Copy(StringTime(GetSysTime(), "%H:%M").GetData());
    }
    QVTMask* main = application.Files().MaskAt(1);
    QVTMask* third = application.Files().MaskAt(3);
    for (std::int32_t i = std::max<std::int32_t>(first, 1); i <= mask.FieldCount(); ++i) {
      DField& field = mask.Field(i);
      // With flags 128, a field with flags 129 passes and one with flags 1 is skipped.
      if (flags != 0 && (field.GetFlags() & static_cast<std::uint32_t>(flags)) == 0) continue;
      if (field.Is(baseapp::kFlagTotal) || field.Is(baseapp::kFlagFirstPosition)) continue;
      auto* reference = MaskOfFace(field.GetFp());
      // A non-null reference equal to main proves that main is not null before IsOpenFile is
      // called on it.
      const bool fromMain = reference != nullptr && reference == main && main->IsOpenFile();
      const bool fromThird = reference != nullptr && reference == third && third->IsOpenFile() && third->IsValid();
      if (fromMain || fromThird) {
        if (DField* source = field.GetVerweis(); source != nullptr) field.Copy(*source);
      }
      // Runs after the copy, and also for fields that had no source to copy from.
      if (field.GetCalcFX() != nullptr) field.Calculate(&mask.FieldFace());
    }
  } catch (const QVTError& error) {
    FatalError(error);
  }
}
