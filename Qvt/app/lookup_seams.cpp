// The look-up windows the program installs: held atomically, since a worker reads them
// while the program may still be setting them up.
#include "Qvt/app/lookup_seams.h"

#include <atomic>

namespace {

std::atomic<InfoListRunner> listRunner = nullptr;
std::atomic<InfoBoxRunner> boxRunner = nullptr;

}  // namespace

InfoListRunner SetInfoListRunner(InfoListRunner runner) { return listRunner.exchange(runner); }
InfoListRunner GetInfoListRunner() { return listRunner.load(); }
InfoBoxRunner SetInfoBoxRunner(InfoBoxRunner runner) { return boxRunner.exchange(runner); }
InfoBoxRunner GetInfoBoxRunner() { return boxRunner.load(); }
