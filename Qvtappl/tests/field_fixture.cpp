// Field test fixtures.
#include "Qvtappl/tests/field_fixture.h"

#include <map>
#include <mutex>

#include "Qvtappl/print/print_data.h"

namespace appltest {

namespace {

// Supplies a mask whose fields have their own value buffers, and counts item refreshes.
// RefreshCounter clears the counts, then installs CountRefresh as the refresh hook; its destructor
// puts the replaced hook back. The counts and replacedRefresh are shared by the process, so two
// counters must not overlap in time.
std::mutex refreshMutex;
std::map<const CPrintItem*, int> refreshCounts;  // guarded by refreshMutex

void CountRefresh(CPrintItem* item) {
  const std::lock_guard<std::mutex> lock(refreshMutex);
  ++refreshCounts[item];
}

// Real data items without a field: the library's own refresh may reach them.
CPrintData fakeItems[16];
BoundItemRefresh replacedRefresh = nullptr;

}  // namespace

FakeMask::FakeMask(int count, bool open) : open_(open) {
  for (int i = 1; i <= count; ++i) {
    values_.emplace_back(8, ' ');
    fields_.emplace_back();
    DField& field = fields_.back();
    field.SetLaTy(8, kTypeFixedText);
    // The field keeps a pointer into the string, so the string must not move; a deque leaves its
    // elements in place when it grows at the end.
    field.SetData(values_.back().data());
    field.SetSymbol(SString(("F" + std::to_string(i)).c_str()));
  }
}


DField* FakeMask::FieldAt(std::int32_t index) const {
  // Indexes start at 1; at() throws for 0 and past the count.
  return const_cast<DField*>(&fields_.at(static_cast<std::size_t>(index - 1)));
}

bool FakeMask::RunCalculation(CalcEntry entry) {
  if (!hasProgram_) return false;
  ran_.push_back(entry);
  return true;
}

RefreshCounter::RefreshCounter() {
  {
    const std::lock_guard<std::mutex> lock(refreshMutex);
    refreshCounts.clear();
  }
  replacedRefresh = SetBoundItemRefresh(&CountRefresh);
}

RefreshCounter::~RefreshCounter() { SetBoundItemRefresh(replacedRefresh); }

int RefreshCounter::count(const CPrintItem* item) const {
  const std::lock_guard<std::mutex> lock(refreshMutex);
  const auto it = refreshCounts.find(item);
  return it == refreshCounts.end() ? 0 : it->second;
}

CPrintItem* FakeItem(int n) { return &fakeItems[n % 16]; }

}  // namespace appltest
