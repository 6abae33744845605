// The command table: one function-key definition (FKeyDef) per command number 100 to
// 209, and the global key table that binds key slots to definitions. Both are filled once
// by LoadKeyTable at start-up, before the first window exists, and only read afterwards,
// except for the toggle states, which the application's worker writes and the GUI thread
// reads when a window's keys are set again (hence atomic).
#pragma once

#include <array>
#include <atomic>
#include <span>
#include <string_view>

#include "Qvt/keys/export.h"

inline constexpr int kFirstCommand = 100;
inline constexpr int kCommandCount = 110;  // commands 100 to 209
inline constexpr int kKeySlotCount = 60;   // key slots 0 to 59
inline constexpr int kLabelSize = 12;      // label field, zero-terminated
inline constexpr int kButtonCount = 10;    // buttons F1 to F10
// The first command that LoadKeyTable does not bind in the global key table.
inline constexpr int kFirstUnboundCommand = 130;

struct QVT_KEYS_API FKeyDef {
  int keySlot = 0;  // 0: no key triggers it
  int command = 0;
  int button = 0;   // 1 to 10 name a button; other values none
  char label[kLabelSize] = {};  // code page 1252, zero-terminated
  int toggle = 0;   // non-zero: the button shows an on/off mark
  std::atomic<int> toggleState = 0;  // 0 off (red cross), else on (green frame)

  std::string_view Label() const;
  // Copies at most kLabelSize - 1 bytes: a longer label is cut, never overruns the field.
  void SetLabel(std::string_view text);
};

// One row of a key table to load; label null: none.
struct KeyTableEntry {
  int command;
  int keySlot;
  const char* label;
  int button;
  int toggle;
};

// For each key slot the definition that the key triggers, or none.
using KeyTable = std::array<FKeyDef*, kKeySlotCount>;

// The definition of a command; null outside 100 to 209.
QVT_KEYS_API FKeyDef* GetFKeyDef(int command);
// The process's global key table, which every client window copies.
QVT_KEYS_API KeyTable& GlobalKeyTable();

// Fills the definitions of the entries and binds the global key table's slots of the
// commands below 130. Entries outside the command or slot range are skipped. No entries
// (the default): the built-in table of 82 entries. REQUIRES: GUI thread, before windows.
QVT_KEYS_API void LoadKeyTable(std::span<const KeyTableEntry> entries);
QVT_KEYS_API void LoadKeyTable();
// The built-in table.
QVT_KEYS_API std::span<const KeyTableEntry> DefaultKeyTable();
