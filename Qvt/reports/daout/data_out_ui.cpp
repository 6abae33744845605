#include "Qvt/reports/daout/data_out_ui.h"

#include <atomic>

namespace {

std::atomic<DataOutUi*> g_ui = nullptr;

}  // namespace

DataOutUi::~DataOutUi() = default;

void SetDataOutUi(DataOutUi* ui) { g_ui = ui; }

DataOutUi* GetDataOutUi() { return g_ui.load(); }
