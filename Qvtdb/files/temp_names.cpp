// MakeTemp: new temporary files named QVTTempPath + "S0" + six digits + extension. The
// digits start from the clock (the last six digits of the current time value's low 32
// bits) and count up past names that are taken. Each name is tried by creating the file
// exclusively (never through an existing name or symbolic link), so a name handed out is
// the caller's alone; a check-then-create would let another process or an attacker in
// the shared temporary folder take or redirect it in between.
#include <cstdio>
#include <cstdlib>

#include "Qvtcom/time/qvttime.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/system_error_internal.h"
#include "platform/files/file.h"

namespace {

constexpr std::uint32_t kNameNumbers = 1000000;  // six digits
constexpr int kMaxTries = 10000;

// One result per thread: two threads calling at once must not share a string.
thread_local SString lastTempName;
// Within one tenth of a second the clock gives the same digits: the calls then start
// behind the number the thread took last instead of probing the taken names again.
thread_local std::uint32_t lastClockDigits = kNameNumbers;
thread_local std::uint32_t lastNumberTaken = 0;

// The last six digits of the low 32 bits printed as a signed number.
std::uint32_t ClockDigits() {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint64_t>(GetSysTime()));
  return static_cast<std::uint32_t>(std::llabs(static_cast<long long>(low)) % kNameNumbers);
}

SString TempName(const char* extension, std::uint32_t number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06u", static_cast<unsigned>(number));
  SString name(QVTTempPath());
  name += "S0";
  name += digits;
  name += extension;
  return name;
}

}  // namespace

const char* MakeTemp(const char* extension) {
  const std::uint32_t clock = ClockDigits();
  const std::uint32_t first = clock == lastClockDigits ? lastNumberTaken + 1 : clock;
  lastClockDigits = clock;
  platform::OpenOptions options;
  options.write = true;
  options.exclusive = true;
  for (int i = 0; i < kMaxTries; ++i) {
    const std::uint32_t number = (first + static_cast<std::uint32_t>(i)) % kNameNumbers;
    SString name = TempName(extension, number);
    platform::File file;
    platform::FileStatus status = file.Open(name.GetData(), options);
    if (status.ok()) {
      lastNumberTaken = number;
      status = file.Close();
      qvtdb::NoteLastError(status);
      lastTempName = name;
      return lastTempName.GetData();
    }
    qvtdb::NoteLastError(status);
    if (status.code() != platform::FileCode::kExists) break;
  }
  // The temporary folder cannot take a file at all: the name is handed out as the
  // callers always got it, and their own create reports the failure.
  lastTempName = TempName(extension, first);
  return lastTempName.GetData();
}
