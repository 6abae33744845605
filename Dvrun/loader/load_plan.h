// The loader's own checks of a decoded program, on top of the image check of dvcommon
// (dx_check.h), made before anything is allocated: the version, the kinds of imported
// symbols, GLOBAL imports against the variables the process already shares, that typed
// values in a segment are aligned and overlap neither each other nor a word that a
// relocation or patch place rewrites (one overlap is the rule: an initialised STRING
// array is built empty by one entry and then given its texts by one entry per element,
// which must come after it), and the record layouts of every descriptor the
// program uses (no record type that holds itself, bounded nesting and size).
// Internal to the run time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "Dvrun/loader/record_layout.h"
#include "dvcommon/dx_program.h"

namespace dvrun::internal {

struct LoadPlan {
  // Layouts of the descriptors the program uses, by CONST offset. Nested members point
  // at layouts of the same map.
  std::map<std::int32_t, std::unique_ptr<RecordLayout>> layouts;
  // Text entries (segment number, entry index) that assign a text to a STRING element an
  // earlier entry of the same segment has built already.
  std::set<std::pair<int, std::size_t>> text_reassignments;
};

// Throws QVTMacError: "Invalid Macro File" (13) for a version below 1.03 and, followed by
// " : " and the fault, for the checks above; "Invalid Object Type" + name (6) for an
// import of a kind other than 2, 3 and 4 or a GLOBAL that does not fit the shared one.
LoadPlan PlanLoad(const dvcommon::DxProgram& program);

}  // namespace dvrun::internal
