// Checks that a compiled program is safe to load: every offset, size and reference that
// the loader and the run time follow stays inside the segments and points at the right
// kind of thing. The reader runs it on every image it decodes; the compiler's tests and
// the test assembler may run it on what they build.
#pragma once

#include "dvcommon/dx_program.h"
#include "dvcommon/dx_status.h"

namespace dvcommon {

// What is checked (any failure: kCorrupt with a message naming segment and offset):
// - CODE walks cleanly (code_walk.h);
// - relocations: the site is a word inside a segment that has an image, aligned to 4;
//   a CODE site is an address operand; the target lies in a segment with an image and,
//   in CODE, is an instruction; the target matches the operand: a jump or call target is
//   CODE, a text is zero-terminated inside its segment, a call cell is a zero word with a
//   name in CONST and no relocation of its own, a descriptor reads cleanly (and so do the
//   descriptors it nests through its relocated member words);
// - every address operand in CODE has a relocation or a patch place, so that none keeps a
//   bare segment offset at run time;
// - patch places: word-aligned inside a segment with an image; in CODE an address operand,
//   a code address for imported functions, a data or table address for GLOBAL and EXTERN;
// - variable entries: mode 0 or 1, type STRING/RECORD/ARRAY/DBFIELD, values inside their
//   segment, a mode 1 text that ends inside its segment, a RECORD descriptor that reads;
// - named entries start at an instruction; kind 2 and 3 imports have no negative size;
//   CODE and DATA debug records lie inside their segment.
// Not checked: version numbers and kinds of imports (the loader reports those itself),
// what a run-time value will index, and descriptor cycles (the run time's record builder
// decides what a record type nested in itself means).
DxStatus CheckDxProgram(const DxProgram& program);

}  // namespace dvcommon
