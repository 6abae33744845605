// A small program that uses every DX record kind, in test assembler text. The golden test
// pins its image byte for byte; the damage and mutation tests start from that image.
#pragma once

#include <string_view>

namespace dvcommon::test {

inline constexpr std::string_view kSmallProgram = R"(
.program HALLO
.module UTIL.DX
.library MATHE
.import HELPER INT
.global ZAEHLER INT 4 1
.extern FELD DBFIELD 16 1
.segment CONST
gruss:  .text "Hallo"
rtos:   .callcell RTOSX
.segment DATA
name:   .string gruss
total:  .word 0
.segment CODE
main:   ENTER ende, 1
        LOADINT total
        PUSH
        CALL HELPER
        STOREINT ZAEHLER
        LOADSTRINGCONST gruss
        CCALL rtos, 1
        JUMPIFZERO ende
ende:   LEAVE
        RETURN 0
.entry MAIN VOID main INT STRING&
.debug DATA:TOTAL TOTAL 2 INT 1 DATA total 0 4 1 0
)";

}  // namespace dvcommon::test
