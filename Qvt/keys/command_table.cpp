// The command table and the global key table, and their loading.
#include "Qvt/keys/command_table.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds the definitions in one static array, indexed by command, and a second table of pointers
// into it, indexed by key slot. Loading rewrites definitions in place, so pointers already handed
// out show the new values.
std::array<FKeyDef, kCommandCount>& Definitions() {
  static std::array<FKeyDef, kCommandCount> definitions;
  return definitions;
}

}  // namespace

std::string_view FKeyDef::Label() const { return std::string_view(label, ::strnlen(label, kLabelSize)); }

void FKeyDef::SetLabel(std::string_view text) {
  // One byte is kept for the closing zero: of a 15-byte text the first 11 bytes stay.
  std::size_t length = std::min<std::size_t>(text.size(), kLabelSize - 1);
  std::memset(label, 0, sizeof label);
  std::memcpy(label, text.data(), length);
}

FKeyDef* GetFKeyDef(int command) {
  if (command < kFirstCommand || command >= kFirstCommand + kCommandCount) return nullptr;
  return &Definitions()[static_cast<std::size_t>(command - kFirstCommand)];
}

KeyTable& GlobalKeyTable() {
  static KeyTable table{};
  return table;
}

void LoadKeyTable(std::span<const KeyTableEntry> entries) {
  for (const KeyTableEntry& entry : entries) {
    FKeyDef* def = GetFKeyDef(entry.command);
    if (def == nullptr || entry.keySlot < 0 || entry.keySlot >= kKeySlotCount) continue;
    def->keySlot = entry.keySlot;
    def->command = entry.command;
    def->button = entry.button;
    def->toggle = entry.toggle;
    def->SetLabel(entry.label != nullptr ? entry.label : "");
    // Commands from 130 up get only their definition here; a window binds them through its own
    // list. Of two entries on one slot the later wins.
    if (entry.command < kFirstUnboundCommand) GlobalKeyTable()[static_cast<std::size_t>(entry.keySlot)] = def;
  }
}

void LoadKeyTable() { LoadKeyTable(DefaultKeyTable()); }
