// A small assembler for tests: turns a program written with mnemonics, labels and data
// directives into a DxProgram (and so a DX image), so that the loader and the run time can
// be tested with exact code before the compiler exists. Not part of any deliverable.
//
// One statement per line; ";" starts a comment; "name:" defines a label at the current
// offset of the current segment (labels are one namespace over all segments).
//   .program NAME            header name            .version MAJOR MINOR
//   .module NAME             used module (9007)     .library NAME   library (9008)
//   .global NAME TYPE SIZE COUNT   .extern NAME TYPE SIZE COUNT   .import NAME TYPE
//                            imported GLOBAL, EXTERN, function of another module
//   .segment CODE|DATA|CONST|STACK|GLOBAL|EXTERN  (CODE at the start)
//   .entry NAME TYPE LABEL [TYPE|TYPE& ...]        a named entry with its parameters
//   .debug QUALIFIED NAME KIND TYPE MODE SEGMENT OFFSET FRAME SIZE COUNT LINE
//                            KIND 2/3/4, TYPE by name, SEGMENT by name, OFFSET a number or label
// In CODE:  MNEMONIC [operand [, operand]]   immediates and frame indexes are numbers,
//           addresses are SYMBOL or SYMBOL+N: a label (a relocation) or an imported
//           symbol (a patch place, the operand word holds -1, as the compiler writes it).
// In any segment:
//   .word V, ...   32-bit words; a symbol operand as above   .long N   .real X
//   .text "..."    zero-terminated, padded to 4 (escapes \n \r \t \\ \" \xHH)
//   .space N       N zero bytes, padded to 4                 .callcell NAME  (CONST)
//   .descriptor SIZE, then .member TYPE TOTAL COUNT NAME [NESTED-LABEL] lines (CONST)
//   .strings N / .fields N   N empty STRING / DBFIELD values (a variable entry, mode 0)
//   .records N DESC / .arrays N DESC   N RECORD / ARRAY values with their descriptor
//   .string TEXT-LABEL       one STRING set from a text (a variable entry, mode 1)
// Relocations and patch places are stored newest first, as the compiler stores them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dvcommon/dx_program.h"
#include "dvcommon/dx_status.h"

namespace dvcommon {

// kInvalidProgram with "line N: ..." for a statement it cannot assemble. The result is not
// checked for load safety: run CheckDxProgram (or decode the image) for that.
DxStatus AssembleDx(std::string_view source, DxProgram* program);
// AssembleDx, then EncodeDxImage.
DxStatus AssembleDxImage(std::string_view source, std::vector<std::uint8_t>* image);

}  // namespace dvcommon
