// The spool container reader over any bytes: the jobs it finds must lie inside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Qvt/print/form_spool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<unsigned char> bytes(data, data + size);
  if (!qvtprint::IsSpoolContainer(bytes)) return 0;
  std::vector<qvtprint::SpoolJob> jobs;
  std::string error;
  if (!qvtprint::ParseSpoolContainer(bytes, &jobs, &error)) return 0;
  for (const qvtprint::SpoolJob& job : jobs) {
    if (job.offset > size || job.length > size - job.offset) std::abort();
  }
  return 0;
}
