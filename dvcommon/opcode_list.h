// The one list of the script instruction set: every opcode in number order with the
// form of its operands. Opcode n is the n-th row (0 to 356); compiled programs store the
// numbers, so rows never move. Each row's comment gives the number and the effect; rows of
// built-in functions name the script call whose result they leave in the reserved cell.
// Everything that must agree with the list (the Opcode enum, the mnemonic and length
// tables here, the run time's handler table) is generated from it with an X macro:
//   #define ROW(mnemonic, form) ...   DV_OPCODE_LIST(ROW)
// `form` names a member of dvcommon::operand_forms (opcodes.h): None; Imm (immediate);
// Frame (frame index k); Code, Data, Text, Cell, Table (address of an instruction, a
// variable, a zero-terminated text, a call cell, a search table); CodeImm, CellImm,
// DescFrame (two operands, in word order).
#pragma once

#define DV_OPCODE_LIST(X) \
  /* -- task control */ \
  X(BREAK, None)                        /* 0 end the task */ \
  X(NOP, None)                          /* 1 debugger point 4129 */ \
  X(DUMMY, None)                        /* 2 idle wait for the scheduler pulse */ \
  X(ENDTASK, None)                      /* 3 end the task */ \
  X(BEGCRIT, None)                      /* 4 suppress task switches */ \
  X(ENDCRIT, None)                      /* 5 allow task switches again */ \
  X(CLEARSTACK, None)                   /* 6 SP := task stack base */ \
  /* -- stack and frames */ \
  X(PUSH, None)                         /* 7 SP += 1 cell */ \
  X(POP, None)                          /* 8 SP -= 1 cell */ \
  X(PUSHN, Imm)                         /* 9 SP += imm cells */ \
  X(POPN, Imm)                          /* 10 SP -= imm cells */ \
  X(ENTER, CodeImm)                     /* 11 open a frame: clean-up entry, imm local cells */ \
  X(LEAVE, None)                        /* 12 close the frame */ \
  /* -- type list of external calls */ \
  X(CLEARTYPE, None)                    /* 13 empty the type list */ \
  X(PUSHTYPE, Imm)                      /* 14 PUSH and append imm to the type list */ \
  /* -- transfer */ \
  X(CALL, Code)                         /* 15 call a script function */ \
  X(CALLDYNAMIC, Cell)                  /* 16 call through a call cell, bound by entry name */ \
  X(RETURN, Imm)                        /* 17 return, dropping imm cells */ \
  X(JUMP, Code)                         /* 18 IP := addr */ \
  X(JUMPIND, None)                      /* 19 IP := accumulator */ \
  X(JUMPIFZERO, Code)                   /* 20 jump when the accumulator is 0 */ \
  X(JUMPIFNOTZERO, Code)                /* 21 jump when the accumulator is not 0 */ \
  /* -- user stacks and exceptions */ \
  X(MKUSRSTK, Imm)                      /* 22 new user stack of imm cells */ \
  X(RMUSRSTK, None)                     /* 23 drop the newest user stack */ \
  X(PUSHTRY, Code)                      /* 24 push a try record with its handler */ \
  X(POPTRY, None)                       /* 25 drop the newest try record */ \
  X(THROW, None)                        /* 26 throw the list below SP */ \
  X(THROWN, None)                       /* 27 throw the list into the popped task */ \
  X(RETHROW, None)                      /* 28 throw the current list again */ \
  X(ENDTHROW, None)                     /* 29 release the thrown strings */ \
  X(CATCHFILTER, Code)                  /* 30 match the catch list, else jump on */ \
  /* -- logic (XOR is 353) */ \
  X(NOT, None)                          /* 31 logical not */ \
  X(AND, None)                          /* 32 bitwise and */ \
  X(OR, None)                           /* 33 bitwise or */ \
  X(LOGAND, None)                       /* 34 logical and */ \
  X(LOGOR, None)                        /* 35 logical or */ \
  /* -- addresses and constants */ \
  X(LOAD, Imm)                          /* 36 accumulator := imm */ \
  X(ADDOFF, Imm)                        /* 37 accumulator += imm */ \
  X(LOADADR, Data)                      /* 38 accumulator := addr */ \
  X(LOADADRBP, Frame)                   /* 39 accumulator := address of frame cell k */ \
  X(LOADAICHAR, Data)                   /* 40 element address, size 1 */ \
  X(LOADAIINT, Data)                    /* 41 element address, size 4 */ \
  X(LOADAILONG, Data)                   /* 42 element address, size 8 */ \
  X(LOADAIREAL, Data)                   /* 43 element address, size 8 */ \
  X(LOADAISTRING, Data)                 /* 44 element address, size 8 */ \
  X(LOADAIDBFIELD, Data)                /* 45 element address, size 16 */ \
  X(LOADAIWORD, Data)                   /* 46 element address, size 4 */ \
  X(LOADSTRINGCONST, Text)              /* 47 accumulator := new string from the text */ \
  X(CHECKBOUND, Imm)                    /* 48 error 2 unless 0 <= accumulator <= imm */ \
  X(SOURCENAME, Text)                   /* 49 task source name := text */ \
  /* -- markers */ \
  X(LINENUMBER, Imm)                    /* 50 task line := imm */ \
  /* -- construct and release in the accumulator */ \
  X(MAKESTRING, None)                   /* 51 empty string in the accumulator */ \
  X(MAKERECORD, None)                   /* 52 nothing */ \
  X(MAKEARRAY, None)                    /* 53 nothing */ \
  X(MAKEDBFIELD, None)                  /* 54 empty field value in the accumulator */ \
  X(DELSTRING, None)                    /* 55 release the accumulator string */ \
  X(DELRECORD, None)                    /* 56 nothing */ \
  X(DELARRAY, None)                     /* 57 nothing */ \
  X(DELDBFIELD, None)                   /* 58 release the accumulator field value */ \
  /* -- construct and release in frame cell k */ \
  X(MAKESTRINGBP, Frame)                /* 59 empty string in frame cell k */ \
  X(MAKERECORDBP, DescFrame)            /* 60 frame cell k := new record of the descriptor */ \
  X(MAKEARRAYBP, Frame)                 /* 61 bare ARRAY local in frame cell k (no descriptor) */ \
  X(MAKEDBFIELDBP, Frame)               /* 62 empty field value in frame cell k */ \
  X(DELSTRINGBP, Frame)                 /* 63 release the string in frame cell k */ \
  X(DELRECORDBP, DescFrame)             /* 64 free the record in frame cell k */ \
  X(DELARRAYBP, Frame)                  /* 65 bare ARRAY local in frame cell k */ \
  X(DELDBFIELDBP, Frame)                /* 66 release the field value in frame cell k */ \
  /* -- loads: direct (addr), IDX (addr, index pushed), IND (address pushed), BP (k), REFBP (k) */ \
  X(LOADBYTE, Data)                     /* 67 accumulator := byte at addr, signed */ \
  X(LOADINT, Data)                      /* 68 accumulator := INT at addr */ \
  X(LOADLONG, Data)                     /* 69 accumulator := LONGINT at addr */ \
  X(LOADREAL, Data)                     /* 70 accumulator := REAL at addr */ \
  X(LOADSTRING, Data)                   /* 71 accumulator := string at addr, shared */ \
  X(LOADDBFIELD, Data)                  /* 72 accumulator := new value assigned from addr */ \
  X(LOADWORD, Data)                     /* 73 accumulator := WORD at addr */ \
  X(LOADBYTEIDX, Data)                  /* 74 accumulator := byte at addr + i popped, signed */ \
  X(LOADINTIDX, Data)                   /* 75 accumulator := INT at addr + 4 i, i popped */ \
  X(LOADLONGIDX, Data)                  /* 76 accumulator := LONGINT at addr + 8 i, i popped */ \
  X(LOADREALIDX, Data)                  /* 77 accumulator := REAL at addr + 8 i, i popped */ \
  X(LOADSTRINGIDX, Data)                /* 78 accumulator := string at addr + 8 i, i popped */ \
  X(LOADDBFIELDIDX, Data)               /* 79 accumulator := field at addr + 16 i, i popped */ \
  X(LOADWORDIDX, Data)                  /* 80 accumulator := WORD at addr + 4 i, i popped */ \
  X(LOADBYTEIND, None)                  /* 81 accumulator := popped address's byte, unsigned */ \
  X(LOADINTIND, None)                   /* 82 accumulator := INT at the popped address */ \
  X(LOADLONGIND, None)                  /* 83 accumulator := LONGINT at the popped address */ \
  X(LOADREALIND, None)                  /* 84 accumulator := REAL at the popped address */ \
  X(LOADSTRINGIND, None)                /* 85 accumulator := string at the popped address */ \
  X(LOADDBFIELDIND, None)               /* 86 accumulator := field at the popped address */ \
  X(LOADWORDIND, None)                  /* 87 accumulator := WORD at the popped address */ \
  X(LOADINTBP, Frame)                   /* 88 accumulator := INT in frame cell k */ \
  X(LOADLONGBP, Frame)                  /* 89 accumulator := LONGINT in frame cell k */ \
  X(LOADREALBP, Frame)                  /* 90 accumulator := REAL in frame cell k */ \
  X(LOADSTRINGBP, Frame)                /* 91 accumulator := string in frame cell k */ \
  X(LOADDBFIELDBP, Frame)               /* 92 accumulator := field in frame cell k */ \
  X(LOADWORDBP, Frame)                  /* 93 accumulator := WORD in frame cell k */ \
  X(LOADBYTEREFBP, Frame)               /* 94 accumulator := byte at address in cell k, signed */ \
  X(LOADINTREFBP, Frame)                /* 95 accumulator := INT at the address in cell k */ \
  X(LOADLONGREFBP, Frame)               /* 96 accumulator := LONGINT at the address in cell k */ \
  X(LOADREALREFBP, Frame)               /* 97 accumulator := REAL at the address in cell k */ \
  X(LOADSTRINGREFBP, Frame)             /* 98 accumulator := string at the address in cell k */ \
  X(LOADDBFIELDREFBP, Frame)            /* 99 accumulator := field at the address in cell k */ \
  X(LOADWORDREFBP, Frame)               /* 100 accumulator := WORD at the address in cell k */ \
  /* -- stores, the same forms as the loads */ \
  X(STOREBYTE, Data)                    /* 101 byte at addr := low byte of the accumulator */ \
  X(STOREINT, Data)                     /* 102 INT at addr := accumulator */ \
  X(STORELONG, Data)                    /* 103 LONGINT at addr := accumulator */ \
  X(STOREREAL, Data)                    /* 104 REAL at addr := accumulator */ \
  X(STORESTRING, Data)                  /* 105 string at addr := accumulator's; it is released */ \
  X(STOREDBFIELD, Data)                 /* 106 field at addr := accumulator's value, deleted */ \
  X(STOREWORD, Data)                    /* 107 WORD at addr := accumulator */ \
  X(STOREBYTEIDX, Data)                 /* 108 byte at addr + i := accumulator; i popped */ \
  X(STOREINTIDX, Data)                  /* 109 INT at addr + 4 i := accumulator; i popped */ \
  X(STORELONGIDX, Data)                 /* 110 LONGINT at addr + 8 i := accumulator; i popped */ \
  X(STOREREALIDX, Data)                 /* 111 REAL at addr + 8 i := accumulator; i popped */ \
  X(STORESTRINGIDX, Data)               /* 112 string at addr + 8 i := accumulator; i popped */ \
  X(STOREDBFIELDIDX, Data)              /* 113 field at addr + 16 i := accumulator; i popped */ \
  X(STOREWORDIDX, Data)                 /* 114 WORD at addr + 4 i := accumulator; i popped */ \
  X(STOREBYTEIND, None)                 /* 115 byte at the popped address := accumulator */ \
  X(STOREINTIND, None)                  /* 116 INT at the popped address := accumulator */ \
  X(STORELONGIND, None)                 /* 117 LONGINT at the popped address := accumulator */ \
  X(STOREREALIND, None)                 /* 118 REAL at the popped address := accumulator */ \
  X(STORESTRINGIND, None)               /* 119 string at the popped address := accumulator */ \
  X(STOREDBFIELDIND, None)              /* 120 field at the popped address := accumulator */ \
  X(STOREWORDIND, None)                 /* 121 WORD at the popped address := accumulator */ \
  X(STOREINTBP, Frame)                  /* 122 INT in frame cell k := accumulator */ \
  X(STORELONGBP, Frame)                 /* 123 LONGINT in frame cell k := accumulator */ \
  X(STOREREALBP, Frame)                 /* 124 REAL in frame cell k := accumulator */ \
  X(STORESTRINGBP, Frame)               /* 125 string in frame cell k := accumulator */ \
  X(STOREDBFIELDBP, Frame)              /* 126 field in frame cell k := accumulator */ \
  X(STOREWORDBP, Frame)                 /* 127 WORD in frame cell k := accumulator */ \
  X(STOREBYTEREFBP, Frame)              /* 128 byte at the address in cell k := accumulator */ \
  X(STOREINTREFBP, Frame)               /* 129 INT at the address in cell k := accumulator */ \
  X(STORELONGREFBP, Frame)              /* 130 LONGINT at the address in cell k := accumulator */ \
  X(STOREREALREFBP, Frame)              /* 131 REAL at the address in cell k := accumulator */ \
  X(STORESTRINGREFBP, Frame)            /* 132 string at the address in cell k := accumulator */ \
  X(STOREDBFIELDREFBP, Frame)           /* 133 field at the address in cell k := accumulator */ \
  X(STOREWORDREFBP, Frame)              /* 134 WORD at the address in cell k := accumulator */ \
  /* -- INT, LONGINT, REAL arithmetic: left popped, right and result in the accumulator */ \
  X(ADDINT, None)                       /* 135 left + right (32 bits, wrapping) */ \
  X(SUBINT, None)                       /* 136 left - right (32 bits, wrapping) */ \
  X(MULINT, None)                       /* 137 left * right (32 bits, wrapping) */ \
  X(DIVINT, None)                       /* 138 left / right, toward 0; by 0: error 14 */ \
  X(MODINT, None)                       /* 139 left % right, sign of left; by 0: error 14 */ \
  X(INVERTINT, None)                    /* 140 accumulator := -accumulator */ \
  X(CMPABSINT, None)                    /* 141 1 when left == right, else 0 */ \
  X(CMPLESSINT, None)                   /* 142 1 when left < right, else 0 */ \
  X(CMPGREATERINT, None)                /* 143 1 when left > right, else 0 */ \
  X(ADDLONG, None)                      /* 144 left + right (64 bits, wrapping) */ \
  X(SUBLONG, None)                      /* 145 left - right (64 bits, wrapping) */ \
  X(MULLONG, None)                      /* 146 left * right (64 bits, wrapping) */ \
  X(DIVLONG, None)                      /* 147 left / right, toward 0; by 0: error 14 */ \
  X(MODLONG, None)                      /* 148 left % right, sign of left; by 0: error 14 */ \
  X(INVERTLONG, None)                   /* 149 accumulator := -accumulator */ \
  X(CMPABSLONG, None)                   /* 150 1 when left == right, else 0 */ \
  X(CMPLESSLONG, None)                  /* 151 1 when left < right, else 0 */ \
  X(CMPGREATERLONG, None)               /* 152 1 when left > right, else 0 */ \
  X(ADDREAL, None)                      /* 153 left + right (doubles) */ \
  X(SUBREAL, None)                      /* 154 left - right (doubles) */ \
  X(MULREAL, None)                      /* 155 left * right (doubles) */ \
  X(DIVREAL, None)                      /* 156 left / right; by 0.0: error 14 */ \
  X(INVERTREAL, None)                   /* 157 accumulator := -accumulator */ \
  X(CMPABSREAL, None)                   /* 158 1 when left == right, else 0 */ \
  X(CMPLESSREAL, None)                  /* 159 1 when left < right, else 0 */ \
  X(CMPGREATERREAL, None)               /* 160 1 when left > right, else 0 */ \
  /* -- conversions of the accumulator */ \
  X(CVTITOR, None)                      /* 161 INT to REAL */ \
  X(CVTRTOI, None)                      /* 162 REAL to INT, toward 0 */ \
  X(CVTLTOR, None)                      /* 163 LONGINT to REAL */ \
  X(CVTRTOL, None)                      /* 164 REAL to LONGINT, toward 0 */ \
  X(CVTITOL, None)                      /* 165 INT to LONGINT, sign-extended */ \
  X(CVTDTOI, None)                      /* 166 field text to INT (atoi rules); field deleted */ \
  X(CVTDTOL, None)                      /* 167 field text to LONGINT; field deleted */ \
  X(CVTDTOR, None)                      /* 168 field text to REAL (atof rules); field deleted */ \
  X(CVTDTOS, None)                      /* 169 field text to a new string; field deleted */ \
  X(CVTDTOD, None)                      /* 170 nothing */ \
  X(CVTITOD, None)                      /* 171 INT to a field value of its decimal text */ \
  X(CVTLTOD, None)                      /* 172 LONGINT to a field value of its decimal text */ \
  X(CVTRTOD, None)                      /* 173 REAL to a field value of its "%f" text */ \
  X(CVTSTOD, None)                      /* 174 string to a field value of its text; released */ \
  /* -- strings */ \
  X(ADDSTRING, None)                    /* 175 accumulator := pushed string + accumulator's */ \
  X(CMPABSSTRING, None)                 /* 176 1 when equal in length and bytes; both released */ \
  X(CMPLESSSTRING, None)                /* 177 1 when left < right (bytes unsigned, zero too) */ \
  X(CMPGREATERSTRING, None)             /* 178 1 when left > right (bytes unsigned, zero too) */ \
  X(SEARCHTBL, Table)                   /* 179 index of the pushed value, 0 if none */ \
  /* -- built-in functions (arguments pushed above a reserved result cell) */ \
  X(SIN, None)                          /* 180 SIN(X), X in radians */ \
  X(COS, None)                          /* 181 COS(X), X in radians */ \
  X(TAN, None)                          /* 182 TAN(X), X in radians */ \
  X(ABSINT, None)                       /* 183 ABS(X) of an INT */ \
  X(ABSREAL, None)                      /* 184 ABS(X) of a REAL */ \
  X(RTOI, None)                         /* 185 RTOI(X): toward 0 */ \
  X(RTOL, None)                         /* 186 RTOL(X): toward 0 */ \
  X(RTOS, None)                         /* 187 RTOS(X): text of "%lf" */ \
  X(RTOSF, None)                        /* 188 RTOSF(X, W, P): W characters, P decimals */ \
  X(ITOS, None)                         /* 189 ITOS(I), MKSTR(I): decimal text */ \
  X(STOR, None)                         /* 190 STOR(S), VAL(S): S by the atof rules */ \
  X(STOI, None)                         /* 191 STOI(S): S by the atoi rules */ \
  X(STOL, None)                         /* 192 STOL(S): S as a 64-bit decimal, 0 without one */ \
  X(LTOI, None)                         /* 193 LTOI(X): the low 32 bits */ \
  X(LTOR, None)                         /* 194 LTOR(X): LONGINT to REAL */ \
  X(LTOS, None)                         /* 195 LTOS(X): decimal text */ \
  X(CTOS, None)                         /* 196 CTOS(I), CHR(I): one character, I's low byte */ \
  X(STOC, None)                         /* 197 STOC(S), ASC(S): first character, signed */ \
  X(DTOI, None)                         /* 198 DTOI(D): field text as INT */ \
  X(DTOL, None)                         /* 199 DTOL(D): field text as LONGINT */ \
  X(DTOR, None)                         /* 200 DTOR(D): field text as REAL */ \
  X(DTOS, None)                         /* 201 DTOS(D): field text as STRING */ \
  X(STRLEFT, None)                      /* 202 LEFT(S, I): the first I characters */ \
  X(STRRIGHT, None)                     /* 203 RIGHT(S, I): the last I characters */ \
  X(STRMID, None)                       /* 204 MID(S, I, L): L characters from position I */ \
  X(STRLEN, None)                       /* 205 LEN(S): the length */ \
  X(STRUCASE, None)                     /* 206 UCASE(S) */ \
  X(STRLCASE, None)                     /* 207 LCASE(S) */ \
  X(STRSPACE, None)                     /* 208 SPACE(I): I blanks */ \
  X(STRLTRIM, None)                     /* 209 LTRIM(S): without leading blanks */ \
  X(STRRTRIM, None)                     /* 210 RTRIM(S): without trailing blanks */ \
  X(INSTRING, None)                     /* 211 INSTRING(S, F): position of F, 0 if none */ \
  X(STRHEX, None)                       /* 212 HEX(I): lower-case hexadecimal digits */ \
  X(NEWSTR, None)                       /* 213 NEWSTR(N, C): N characters of code C */ \
  /* -- programs, tasks and host */ \
  X(GETCHAR, None)                      /* 214 GETCHAR(): next byte of standard input, waits */ \
  X(INKEY, None)                        /* 215 INKEY(): a waiting key as a string, else empty */ \
  X(LOADFILE, None)                     /* 216 load the module named in the accumulator */ \
  X(UNLOADFILE, None)                   /* 217 unload the module named in the accumulator */ \
  /* -- files, streams, counters and pipes */ \
  X(OPEN, None)                         /* 218 OPEN(NAME, DELIMITER, SIZE): a File handle */ \
  X(SETFILEHANDLE, None)                /* 219 current I/O object := file H (accumulator) */ \
  X(SETSTDIO, None)                     /* 220 current I/O object := the standard stream */ \
  X(SEEK, None)                         /* 221 flush file H, then seek to POS */ \
  X(PRRQCHAR, None)                     /* 222 print request: the byte */ \
  X(PRRQINT, None)                      /* 223 print request: the INT as "%d" */ \
  X(PRRQLONG, None)                     /* 224 print request: the LONGINT as decimal */ \
  X(PRRQREAL, None)                     /* 225 print request: the REAL as "%lf" */ \
  X(PRRQSTRING, None)                   /* 226 print request: the string */ \
  X(INRQCHAR, None)                     /* 227 input request into a scratch string above */ \
  X(INRQINT, None)                      /* 228 input request into a scratch string above */ \
  X(INRQLONG, None)                     /* 229 input request into a scratch string above */ \
  X(INRQREAL, None)                     /* 230 input request into a scratch string above */ \
  X(INRQSTRING, None)                   /* 231 input request into the STRING at the accumulator */ \
  X(WRRQCHAR, None)                     /* 232 write request: n pushed values at the address */ \
  X(WRRQINT, None)                      /* 233 write request: n pushed values at the address */ \
  X(WRRQLONG, None)                     /* 234 write request: n pushed values at the address */ \
  X(WRRQREAL, None)                     /* 235 write request: n pushed values at the address */ \
  X(WRRQSTRING, None)                   /* 236 write request: n characters of the STRING */ \
  X(WRRQRECORD, None)                   /* 237 nothing */ \
  X(RERQCHAR, None)                     /* 238 read request: n pushed values to the address */ \
  X(RERQINT, None)                      /* 239 read request: n pushed values to the address */ \
  X(RERQLONG, None)                     /* 240 read request: n pushed values to the address */ \
  X(RERQREAL, None)                     /* 241 read request: n pushed values to the address */ \
  X(RERQSTRING, None)                   /* 242 read request: n characters into the STRING */ \
  X(RERQRECORD, None)                   /* 243 nothing */ \
  X(PRCPCHAR, None)                     /* 244 print complete */ \
  X(PRCPINT, None)                      /* 245 print complete */ \
  X(PRCPLONG, None)                     /* 246 print complete */ \
  X(PRCPREAL, None)                     /* 247 print complete */ \
  X(PRCPSTRING, None)                   /* 248 print complete; the string is released */ \
  X(INCPCHAR, None)                     /* 249 input complete: the line's first byte stored */ \
  X(INCPINT, None)                      /* 250 input complete: the line as INT (atoi rules) */ \
  X(INCPLONG, None)                     /* 251 input complete: as LONGINT, kept without digits */ \
  X(INCPREAL, None)                     /* 252 input complete: the line as REAL (atof rules) */ \
  X(INCPSTRING, None)                   /* 253 input complete into the STRING */ \
  X(WRCPCHAR, None)                     /* 254 write complete */ \
  X(WRCPINT, None)                      /* 255 write complete */ \
  X(WRCPLONG, None)                     /* 256 write complete */ \
  X(WRCPREAL, None)                     /* 257 write complete */ \
  X(WRCPSTRING, None)                   /* 258 write complete of the STRING's characters */ \
  X(WRCPRECORD, None)                   /* 259 nothing */ \
  X(RECPCHAR, None)                     /* 260 read complete */ \
  X(RECPINT, None)                      /* 261 read complete */ \
  X(RECPLONG, None)                     /* 262 read complete */ \
  X(RECPREAL, None)                     /* 263 read complete */ \
  X(RECPSTRING, None)                   /* 264 read complete into the STRING's characters */ \
  X(RECPRECORD, None)                   /* 265 nothing */ \
  X(CLOSE, None)                        /* 266 flush and close file H; free its row */ \
  X(FILESIZE, None)                     /* 267 FILESIZE(H): the file's size */ \
  X(EOF, None)                          /* 268 EOF(H): 1 at the end (-1: standard stream) */ \
  X(FILEPOS, None)                      /* 269 FILEPOS(H): the position */ \
  X(LOCK, None)                         /* 270 LOCK(H): 0 granted, 1 held by another owner */ \
  X(UNLOCK, None)                       /* 271 UNLOCK(H): the task's lock released */ \
  /* -- tasks, time values, SLEEP */ \
  X(STARTTASK, None)                    /* 272 STARTTASK(PROGRAM, FUNCTION) in its own program */ \
  X(STARTTHREAD, None)                  /* 273 STARTTHREAD(PROGRAM, FUNCTION) in this program */ \
  X(SYSTIME, None)                      /* 274 SYSTIME(): the local time value */ \
  X(STIMEF, None)                       /* 275 STIMEF(TIME, FORMAT): the time as text */ \
  X(SCANTIMEF, None)                    /* 276 SCANTIMEF(TEXT, FORMAT): the time value */ \
  X(TSECVAL, None)                      /* 277 TSECVAL(T): T seconds in tenths */ \
  X(TMINVAL, None)                      /* 278 TMINVAL(T): T minutes in tenths */ \
  X(THOURVAL, None)                     /* 279 THOURVAL(T): T hours in tenths */ \
  X(TDAYVAL, None)                      /* 280 TDAYVAL(T): T days in tenths */ \
  X(TWEEKVAL, None)                     /* 281 TWEEKVAL(T): T weeks in tenths */ \
  X(TISVALID, None)                     /* 282 TISVALID(T): 1 when T is a valid date */ \
  X(SLEEP, None)                        /* 283 wait the pushed LONGINT tenths of a second */ \
  /* -- counters and pipes */ \
  X(CNTCLOSE, None)                     /* 284 release counter H; free its row */ \
  X(CNTDEC, None)                       /* 285 counter H - 1 */ \
  X(CNTDWNZ, None)                      /* 286 counter H - 1, then wait until not 0 */ \
  X(CNTDWZ, None)                       /* 287 counter H - 1, then wait until 0 */ \
  X(CNTINC, None)                       /* 288 counter H + 1 */ \
  X(CNTIWNZ, None)                      /* 289 counter H + 1, then wait until not 0 */ \
  X(CNTIWZ, None)                       /* 290 counter H + 1, then wait until 0 */ \
  X(CNTOPEN, None)                      /* 291 CNTOPEN(NAME, VALUE): handle of a named counter */ \
  X(CNTSET, None)                       /* 292 counter H := V */ \
  X(CNTWNZ, None)                       /* 293 wait until counter H is not 0 */ \
  X(CNTWZ, None)                        /* 294 wait until counter H is 0 */ \
  X(CNTGET, None)                       /* 295 CNTGET(H): the counter's value */ \
  X(CNTWI, None)                        /* 296 wait until counter H is its initial value */ \
  X(CNTWNI, None)                       /* 297 wait until counter H leaves its initial value */ \
  X(PIPEOPEN, None)                     /* 298 PIPEOPEN(NAME): a File handle of the pipe */ \
  X(PIPECLOSE, None)                    /* 299 release pipe H; free its row */ \
  /* -- libraries and external calls; later numbers mix the families */ \
  X(CLOAD, None)                        /* 300 load the library named in the accumulator */ \
  X(CUNLOAD, None)                      /* 301 unload the library named in the accumulator */ \
  X(CCALL, CellImm)                     /* 302 call a C export, imm arguments */ \
  X(CPPCALL, CellImm)                   /* 303 reserved call kind, imm arguments */ \
  X(FCCALL, CellImm)                    /* 304 C export taking the argument cells */ \
  X(SEED, None)                         /* 305 SEED(ARG): seed the random generator */ \
  X(RANDOM, None)                       /* 306 RANDOM(): next value, 0 to 32767 */ \
  X(SYSTEM, None)                       /* 307 SYSTEM(COMMAND): run it, its exit value */ \
  X(DBOFFSET, None)                     /* 308 DBOFFSET(FIELD, OFFSET): the field OFFSET on */ \
  X(GETCMDARG, None)                    /* 309 GETCMDARG(N): command argument N (1 to 19) */ \
  X(BREAKSTR, None)                     /* 310 BREAKSTR(S): S's text up to its first line end */ \
  X(EXIT, None)                         /* 311 end the task */ \
  X(EMPTY, None)                        /* 312 EMPTY(S): 1 when S holds only blanks */ \
  X(DREF, None)                         /* 313 accumulator := word at the accumulator */ \
  X(DBOPEN, None)                       /* 314 DBOPEN(NAME, record): a DB handle of a server */ \
  X(DBATTACH, None)                     /* 315 DBATTACH(NAME): the host's server, a DB handle */ \
  X(DBCLOSE, None)                      /* 316 close server H; free its row */ \
  X(DBDETACH, None)                     /* 317 free row H; the server stays open */ \
  X(DBREAD, None)                       /* 318 status := read by key KEYNO and values */ \
  X(DBWRITE, None)                      /* 319 status := write the record */ \
  X(DBDEL, None)                        /* 320 status := delete the record */ \
  X(DBLOCK, None)                       /* 321 status := lock with MODE */ \
  X(DBUNLOCK, None)                     /* 322 status := unlock */ \
  X(DBERR, None)                        /* 323 DBERR(H): the row's status */ \
  X(DBMOVE, None)                       /* 324 status := move N records */ \
  X(DBCLEAR, None)                      /* 325 status := clear the record */ \
  X(DBDIFF, None)                       /* 326 DBDIFF(A, B): distance of two fields in fields */ \
  X(DBGETAPP, None)                     /* 327 DBGETAPP(): the host's application object */ \
  X(STRPTR, None)                       /* 328 STRPTR(S): address of S's private characters */ \
  X(ITOR, None)                         /* 329 ITOR(I): INT to REAL */ \
  X(DBTRANSON, None)                    /* 330 status := begin a transaction */ \
  X(DBTRANSOFF, None)                   /* 331 status := end the transaction */ \
  X(DBPUTOFFSET, None)                  /* 332 DBPUTOFFSET(FIELD, OFFSET, SOURCE): assign */ \
  X(PUSHCONTEXT, Text)                  /* 333 push the function name on the context stack */ \
  X(POPCONTEXT, None)                   /* 334 pop the context stack */ \
  X(SETIOCB, None)                      /* 335 SETIOCALLBACK(X): new I/O call-back, old one */ \
  X(WNGETFRAME, None)                   /* 336 WNGETFRAME(): the host's frame window */ \
  X(WNGETRSC, None)                     /* 337 WNGETRSC(S, TYPE, R): resource to R, 1 if found */ \
  X(DBGBREAK, None)                     /* 338 debugger break 4137; without one: error 15 */ \
  X(SCCALL, CellImm)                    /* 339 CCALL on a worker thread, imm arguments */ \
  X(TGETTENTH, None)                    /* 340 TGETTENTH(T): T mod 10 */ \
  X(TGETSECS, None)                     /* 341 TGETSECS(T): seconds within the minute */ \
  X(TGETMINS, None)                     /* 342 TGETMINS(T): minutes within the hour */ \
  X(TGETHOURS, None)                    /* 343 TGETHOURS(T): hours within the day */ \
  X(TGETDAYS, None)                     /* 344 TGETDAYS(T): the days */ \
  X(TGETWEEKS, None)                    /* 345 TGETWEEKS(T): the weeks */ \
  X(ASIN, None)                         /* 346 ASIN(X), in radians */ \
  X(ACOS, None)                         /* 347 ACOS(X), in radians */ \
  X(ATAN, None)                         /* 348 ATAN(X), in radians */ \
  X(DEGTORAD, None)                     /* 349 DEGTORAD(X): degrees to radians */ \
  X(RADTODEG, None)                     /* 350 RADTODEG(X): radians to degrees */ \
  X(DBLINKREC, None)                    /* 351 DBLINKREC(H): the record link as decimal text */ \
  X(DBRECTYPE, None)                    /* 352 DBRECTYPE(H): the record's type */ \
  X(XOR, None)                          /* 353 bitwise exclusive or */ \
  X(SETDBCB, None)                      /* 354 SETDBCALLBACK(X): new server factory, old one */ \
  X(DBOPTION, None)                     /* 355 DBOPTION(H, OPTION, PARAM): the server's answer */ \
  X(DBGETFORM, None)                    /* 356 DBGETFORM(): the host's current form */
