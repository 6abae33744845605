/*
 * Fields 3 and 4 are read and written through one shared pair of helpers, and the field count is
 * tested before a field is asked for. With 3 fields GetJob reads field 3, while GetJobA answers 0.
 */
#include "Qvtappl/mask/mask_job_fields.h"

#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/text/number_field.h"

namespace maskjob {
namespace {

std::int32_t JobFieldNumber(DField& field) { return field.GetInt(); }

// Written as the field's type writes a number, and shown in its control.
void SetJobFieldNumber(DField& field, std::int32_t n) {
  // formatn writes straight into the field's bytes, so a field without a buffer is left alone.
  if (field.GetData() == nullptr) return;
  formatn(n, field.GetData(), field.GetLa(), field.GetTy());
  field.UpdateControl();
}

}  // namespace

std::int32_t GetJob(QVTMask& mask) { return mask.QVTDBDoc::FieldCount() >= 3 ? JobFieldNumber(mask.Field(3)) : 0; }
void SetJob(QVTMask& mask, std::int32_t n) {
  if (mask.QVTDBDoc::FieldCount() >= 3) SetJobFieldNumber(mask.Field(3), n);
}
std::int32_t GetJobA(QVTMask& mask) { return mask.QVTDBDoc::FieldCount() >= 4 ? JobFieldNumber(mask.Field(4)) : 0; }
void SetJobA(QVTMask& mask, std::int32_t n) {
  if (mask.QVTDBDoc::FieldCount() >= 4) SetJobFieldNumber(mask.Field(4), n);
}

}  // namespace maskjob
