/*
 * Keeps the program's one DataOutUi pointer in the platform's hook registry, where the setter and
 * getter reach it through the same hook type.
 */
#include "Qvt/reports/daout/data_out_ui.h"

#include "platform/base/hook_registry.h"

namespace {

struct DataOutUiHook {
  using Value = DataOutUi*;
  static constexpr char kName[] = "qvt.data_out_ui";
};

}  // namespace

DataOutUi::~DataOutUi() = default;

void SetDataOutUi(DataOutUi* ui) { platform::ProgramHooks().Install<DataOutUiHook>(ui); }

DataOutUi* GetDataOutUi() { return platform::ProgramHooks().Get<DataOutUiHook>(); }
