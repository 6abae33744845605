// The one table of DvApp's exports: name, argument kinds, the operation it reaches and
// how its result is converted. Tests and tools read it (symbol lists, generated script
// declarations); the exports themselves are the extern "C" functions of the *_exports.cpp
// files of the same names.
//
// Argument kinds, one letter each, in call order:
//   a application  m mask  f field  n number  t text (owned by the export)
//   o text out (the caller's SString by address)  l record link (int64 by address)
//   k key  i info list  v maintenance  p form  r Rivo input file  s report server
//   e application list entry  b line buffer  x ignored
// Results: 'n' a number, 'h' a handle (0 for none), '-' nothing.
#pragma once

#include <span>
#include <string_view>

#include "dvapp/live_objects.h"

namespace dvapp {

struct ExportRow {
  std::string_view name;
  std::string_view arguments;
  char result;
  std::string_view operation;
  std::string_view conversion;
};

DVAPP_API std::span<const ExportRow> ExportTable();

}  // namespace dvapp
