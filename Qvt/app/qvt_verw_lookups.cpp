// The look-ups of the record maintenance that open windows of the report library: the
// info list or info box of a field (request 14) and the seams the program fills for them.
#include <atomic>

#include "Qvt/app/lookup_seams.h"
#include "Qvt/app/qvt_verw.h"

namespace {
std::atomic<InfoListRunner> listRunner = nullptr;
std::atomic<InfoBoxRunner> boxRunner = nullptr;
}  // namespace

InfoListRunner SetInfoListRunner(InfoListRunner runner) { return listRunner.exchange(runner); }
InfoListRunner GetInfoListRunner() { return listRunner.load(); }
InfoBoxRunner SetInfoBoxRunner(InfoBoxRunner runner) { return boxRunner.exchange(runner); }
InfoBoxRunner GetInfoBoxRunner() { return boxRunner.load(); }
