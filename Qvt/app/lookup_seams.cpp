// The look-up windows the program installs, held in the program's hook registry, since a
// worker reads them while the program may still be setting them up.
#include "Qvt/app/lookup_seams.h"

#include "platform/base/hook_registry.h"

namespace {

struct InfoListRunnerHook {
  using Value = InfoListRunner;
  static constexpr char kName[] = "qvt.info_list_runner";
};
struct InfoBoxRunnerHook {
  using Value = InfoBoxRunner;
  static constexpr char kName[] = "qvt.info_box_runner";
};

}  // namespace

InfoListRunner SetInfoListRunner(InfoListRunner runner) {
  return platform::ProgramHooks().Install<InfoListRunnerHook>(runner);
}
InfoListRunner GetInfoListRunner() { return platform::ProgramHooks().Get<InfoListRunnerHook>(); }
InfoBoxRunner SetInfoBoxRunner(InfoBoxRunner runner) {
  return platform::ProgramHooks().Install<InfoBoxRunnerHook>(runner);
}
InfoBoxRunner GetInfoBoxRunner() { return platform::ProgramHooks().Get<InfoBoxRunnerHook>(); }
