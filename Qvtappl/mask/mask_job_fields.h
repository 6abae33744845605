// The job fields of a mask's record as numbers: field 3, the job code, and field 4 of a
// document head, the document's kind (the function it belongs to). Free functions over
// the mask's fields; a mask with fewer fields answers 0 and takes no value.
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"

class QVTMask;

namespace maskjob {

QVTAPPL_API std::int32_t GetJob(QVTMask& mask);
QVTAPPL_API void SetJob(QVTMask& mask, std::int32_t n);
QVTAPPL_API std::int32_t GetJobA(QVTMask& mask);
QVTAPPL_API void SetJobA(QVTMask& mask, std::int32_t n);

}  // namespace maskjob
