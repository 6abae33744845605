// The hook-name table, generated from QVT_DURVO_HOOKS, the designer's event tables built
// from ids, and the stored form of a DurvoHook.
#include "Qvtappl/docs/durvo_hook.h"

#include <array>
#include <utility>

#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/persistent_stream.h"

namespace {

// Maps hook ids to their script names and offers the event lists for forms, masks and definitions.
// Slot 0 is null so that an id indexes the name table directly, and a compile-time check holds the
// macro's rows to that order. The event tables are built from id lists through the same names, so
// a name is written in one place only. DurvoHook's stored form follows at the end.
constexpr std::array<const char*, DurvoHook::kSlotCount> kHookNames{
    nullptr,
#define QVT_HOOK_NAME(id, name) "@" #name,
    QVT_DURVO_HOOKS(QVT_HOOK_NAME)
#undef QVT_HOOK_NAME
};

// Every id 1 to 71 has its row, in order.
constexpr bool HookIdsRunInOrder() {
  // After 71 matching rows expected is 72. The final comparison catches missing rows at the end,
  // which would otherwise leave null names in the table.
  std::int32_t expected = 1;
  bool inOrder = true;
#define QVT_HOOK_CHECK(id, name) inOrder = inOrder && (id) == expected++;
  QVT_DURVO_HOOKS(QVT_HOOK_CHECK)
#undef QVT_HOOK_CHECK
  return inOrder && expected == DurvoHook::kSlotCount;
}
static_assert(HookIdsRunInOrder(), "hook ids run 1 to 71 in order");

template <std::size_t N>
constexpr std::array<DocEvent, N> EventsOf(const std::array<std::int32_t, N>& ids) {
  std::array<DocEvent, N> rows{};
  // Keeps the order of the ids given, which becomes the order of the table's rows.
  for (std::size_t i = 0; i < N; ++i) rows[i] = DocEvent{kHookNames[static_cast<std::size_t>(ids[i])], ids[i]};
  return rows;
}

constexpr std::array<std::int32_t, 7> kFormEventIds{21, 22, 23, 24, 25, 68, 71};

constexpr std::array<std::int32_t, 63> MaskEventIds() {
  std::array<std::int32_t, 63> ids{1, 2, 3, 69, 58, 59, 4, 5, 6, 67, 7, 8, 9, 10, 11, 12, 13,
                                   66, 14, 15, 16, 17, 18, 19, 20};
  // The 25 ids above fill places 0 to 24; 26 to 57 add 32 and 60 to 65 add 6, making 63. The loops
  // leave out 58 and 59 because they are already listed above, and a changed list needs a new
  // array size and start for n.
  std::size_t n = 25;
  for (std::int32_t id = 26; id <= 57; ++id) ids[n++] = id;
  for (std::int32_t id = 60; id <= 65; ++id) ids[n++] = id;
  return ids;
}

constexpr std::array<std::int32_t, 6> kDefinitionEventIds{1, 2, 3, 69, 58, 59};

constexpr auto kFormEvents = EventsOf(kFormEventIds);
constexpr auto kMaskEvents = EventsOf(MaskEventIds());
constexpr auto kDefinitionEvents = EventsOf(kDefinitionEventIds);

}  // namespace

const char* HookName(std::int32_t id) {
  if (id < 1 || id >= DurvoHook::kSlotCount) return nullptr;
  return kHookNames[static_cast<std::size_t>(id)];
}

// The spans view constants that last for the whole program, so a holder may keep them without
// copying.
std::span<const DocEvent> FormEventTable() { return kFormEvents; }
std::span<const DocEvent> MaskEventTable() { return kMaskEvents; }
std::span<const DocEvent> DefinitionEventTable() { return kDefinitionEvents; }

std::int16_t DurvoHook::version() const { return 1; }

void DurvoHook::serialize(persistent_store& store, direction dir) {
  // Two zeros are written as placeholders, and on loading both values are read and dropped. They
  // must stay in both directions to keep the layout aligned.
  std::int32_t reserved = 0;
  if (dir == storing) {
    store << persistent_label{"DurvoHook"} << id << function << reserved << reserved
          << persistent_label{"End DurvoHook"};
    return;
  }
  store >> persistent_label{"DurvoHook"} >> id >> function >> reserved >> reserved >>
      persistent_label{"End DurvoHook"};
}
