// The one list of the script instruction set: every opcode in number order with the
// form of its operands. Opcode n is the n-th row (0 to 356); compiled programs store the
// numbers, so rows never move.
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
  X(LOADBYTE, Data)                     /* 67 */ \
  X(LOADINT, Data)                      /* 68 */ \
  X(LOADLONG, Data)                     /* 69 */ \
  X(LOADREAL, Data)                     /* 70 */ \
  X(LOADSTRING, Data)                   /* 71 */ \
  X(LOADDBFIELD, Data)                  /* 72 */ \
  X(LOADWORD, Data)                     /* 73 */ \
  X(LOADBYTEIDX, Data)                  /* 74 */ \
  X(LOADINTIDX, Data)                   /* 75 */ \
  X(LOADLONGIDX, Data)                  /* 76 */ \
  X(LOADREALIDX, Data)                  /* 77 */ \
  X(LOADSTRINGIDX, Data)                /* 78 */ \
  X(LOADDBFIELDIDX, Data)               /* 79 */ \
  X(LOADWORDIDX, Data)                  /* 80 */ \
  X(LOADBYTEIND, None)                  /* 81 */ \
  X(LOADINTIND, None)                   /* 82 */ \
  X(LOADLONGIND, None)                  /* 83 */ \
  X(LOADREALIND, None)                  /* 84 */ \
  X(LOADSTRINGIND, None)                /* 85 */ \
  X(LOADDBFIELDIND, None)               /* 86 */ \
  X(LOADWORDIND, None)                  /* 87 */ \
  X(LOADINTBP, Frame)                   /* 88 */ \
  X(LOADLONGBP, Frame)                  /* 89 */ \
  X(LOADREALBP, Frame)                  /* 90 */ \
  X(LOADSTRINGBP, Frame)                /* 91 */ \
  X(LOADDBFIELDBP, Frame)               /* 92 */ \
  X(LOADWORDBP, Frame)                  /* 93 */ \
  X(LOADBYTEREFBP, Frame)               /* 94 */ \
  X(LOADINTREFBP, Frame)                /* 95 */ \
  X(LOADLONGREFBP, Frame)               /* 96 */ \
  X(LOADREALREFBP, Frame)               /* 97 */ \
  X(LOADSTRINGREFBP, Frame)             /* 98 */ \
  X(LOADDBFIELDREFBP, Frame)            /* 99 */ \
  X(LOADWORDREFBP, Frame)               /* 100 */ \
  /* -- stores, the same forms as the loads */ \
  X(STOREBYTE, Data)                    /* 101 */ \
  X(STOREINT, Data)                     /* 102 */ \
  X(STORELONG, Data)                    /* 103 */ \
  X(STOREREAL, Data)                    /* 104 */ \
  X(STORESTRING, Data)                  /* 105 */ \
  X(STOREDBFIELD, Data)                 /* 106 */ \
  X(STOREWORD, Data)                    /* 107 */ \
  X(STOREBYTEIDX, Data)                 /* 108 */ \
  X(STOREINTIDX, Data)                  /* 109 */ \
  X(STORELONGIDX, Data)                 /* 110 */ \
  X(STOREREALIDX, Data)                 /* 111 */ \
  X(STORESTRINGIDX, Data)               /* 112 */ \
  X(STOREDBFIELDIDX, Data)              /* 113 */ \
  X(STOREWORDIDX, Data)                 /* 114 */ \
  X(STOREBYTEIND, None)                 /* 115 */ \
  X(STOREINTIND, None)                  /* 116 */ \
  X(STORELONGIND, None)                 /* 117 */ \
  X(STOREREALIND, None)                 /* 118 */ \
  X(STORESTRINGIND, None)               /* 119 */ \
  X(STOREDBFIELDIND, None)              /* 120 */ \
  X(STOREWORDIND, None)                 /* 121 */ \
  X(STOREINTBP, Frame)                  /* 122 */ \
  X(STORELONGBP, Frame)                 /* 123 */ \
  X(STOREREALBP, Frame)                 /* 124 */ \
  X(STORESTRINGBP, Frame)               /* 125 */ \
  X(STOREDBFIELDBP, Frame)              /* 126 */ \
  X(STOREWORDBP, Frame)                 /* 127 */ \
  X(STOREBYTEREFBP, Frame)              /* 128 */ \
  X(STOREINTREFBP, Frame)               /* 129 */ \
  X(STORELONGREFBP, Frame)              /* 130 */ \
  X(STOREREALREFBP, Frame)              /* 131 */ \
  X(STORESTRINGREFBP, Frame)            /* 132 */ \
  X(STOREDBFIELDREFBP, Frame)           /* 133 */ \
  X(STOREWORDREFBP, Frame)              /* 134 */ \
  /* -- arithmetic and comparison of INT, LONGINT and REAL */ \
  X(ADDINT, None)                       /* 135 */ \
  X(SUBINT, None)                       /* 136 */ \
  X(MULINT, None)                       /* 137 */ \
  X(DIVINT, None)                       /* 138 */ \
  X(MODINT, None)                       /* 139 */ \
  X(INVERTINT, None)                    /* 140 */ \
  X(CMPABSINT, None)                    /* 141 */ \
  X(CMPLESSINT, None)                   /* 142 */ \
  X(CMPGREATERINT, None)                /* 143 */ \
  X(ADDLONG, None)                      /* 144 */ \
  X(SUBLONG, None)                      /* 145 */ \
  X(MULLONG, None)                      /* 146 */ \
  X(DIVLONG, None)                      /* 147 */ \
  X(MODLONG, None)                      /* 148 */ \
  X(INVERTLONG, None)                   /* 149 */ \
  X(CMPABSLONG, None)                   /* 150 */ \
  X(CMPLESSLONG, None)                  /* 151 */ \
  X(CMPGREATERLONG, None)               /* 152 */ \
  X(ADDREAL, None)                      /* 153 */ \
  X(SUBREAL, None)                      /* 154 */ \
  X(MULREAL, None)                      /* 155 */ \
  X(DIVREAL, None)                      /* 156 */ \
  X(INVERTREAL, None)                   /* 157 */ \
  X(CMPABSREAL, None)                   /* 158 */ \
  X(CMPLESSREAL, None)                  /* 159 */ \
  X(CMPGREATERREAL, None)               /* 160 */ \
  /* -- conversions of the accumulator */ \
  X(CVTITOR, None)                      /* 161 */ \
  X(CVTRTOI, None)                      /* 162 */ \
  X(CVTLTOR, None)                      /* 163 */ \
  X(CVTRTOL, None)                      /* 164 */ \
  X(CVTITOL, None)                      /* 165 */ \
  X(CVTDTOI, None)                      /* 166 */ \
  X(CVTDTOL, None)                      /* 167 */ \
  X(CVTDTOR, None)                      /* 168 */ \
  X(CVTDTOS, None)                      /* 169 */ \
  X(CVTDTOD, None)                      /* 170 */ \
  X(CVTITOD, None)                      /* 171 */ \
  X(CVTLTOD, None)                      /* 172 */ \
  X(CVTRTOD, None)                      /* 173 */ \
  X(CVTSTOD, None)                      /* 174 */ \
  /* -- strings */ \
  X(ADDSTRING, None)                    /* 175 */ \
  X(CMPABSSTRING, None)                 /* 176 */ \
  X(CMPLESSSTRING, None)                /* 177 */ \
  X(CMPGREATERSTRING, None)             /* 178 */ \
  X(SEARCHTBL, Table)                   /* 179 index of the pushed value, 0 if none */ \
  /* -- built-in functions (arguments pushed above a reserved result cell) */ \
  X(SIN, None)                          /* 180 */ \
  X(COS, None)                          /* 181 */ \
  X(TAN, None)                          /* 182 */ \
  X(ABSINT, None)                       /* 183 */ \
  X(ABSREAL, None)                      /* 184 */ \
  X(RTOI, None)                         /* 185 */ \
  X(RTOL, None)                         /* 186 */ \
  X(RTOS, None)                         /* 187 */ \
  X(RTOSF, None)                        /* 188 */ \
  X(ITOS, None)                         /* 189 */ \
  X(STOR, None)                         /* 190 */ \
  X(STOI, None)                         /* 191 */ \
  X(STOL, None)                         /* 192 */ \
  X(LTOI, None)                         /* 193 */ \
  X(LTOR, None)                         /* 194 */ \
  X(LTOS, None)                         /* 195 */ \
  X(CTOS, None)                         /* 196 */ \
  X(STOC, None)                         /* 197 */ \
  X(DTOI, None)                         /* 198 */ \
  X(DTOL, None)                         /* 199 */ \
  X(DTOR, None)                         /* 200 */ \
  X(DTOS, None)                         /* 201 */ \
  X(STRLEFT, None)                      /* 202 */ \
  X(STRRIGHT, None)                     /* 203 */ \
  X(STRMID, None)                       /* 204 */ \
  X(STRLEN, None)                       /* 205 */ \
  X(STRUCASE, None)                     /* 206 */ \
  X(STRLCASE, None)                     /* 207 */ \
  X(STRSPACE, None)                     /* 208 */ \
  X(STRLTRIM, None)                     /* 209 */ \
  X(STRRTRIM, None)                     /* 210 */ \
  X(INSTRING, None)                     /* 211 */ \
  X(STRHEX, None)                       /* 212 */ \
  X(NEWSTR, None)                       /* 213 */ \
  /* -- programs, tasks and host */ \
  X(GETCHAR, None)                      /* 214 */ \
  X(INKEY, None)                        /* 215 */ \
  X(LOADFILE, None)                     /* 216 */ \
  X(UNLOADFILE, None)                   /* 217 */ \
  /* -- files, streams, counters and pipes */ \
  X(OPEN, None)                         /* 218 */ \
  X(SETFILEHANDLE, None)                /* 219 */ \
  X(SETSTDIO, None)                     /* 220 */ \
  X(SEEK, None)                         /* 221 */ \
  X(PRRQCHAR, None)                     /* 222 */ \
  X(PRRQINT, None)                      /* 223 */ \
  X(PRRQLONG, None)                     /* 224 */ \
  X(PRRQREAL, None)                     /* 225 */ \
  X(PRRQSTRING, None)                   /* 226 */ \
  X(INRQCHAR, None)                     /* 227 */ \
  X(INRQINT, None)                      /* 228 */ \
  X(INRQLONG, None)                     /* 229 */ \
  X(INRQREAL, None)                     /* 230 */ \
  X(INRQSTRING, None)                   /* 231 */ \
  X(WRRQCHAR, None)                     /* 232 */ \
  X(WRRQINT, None)                      /* 233 */ \
  X(WRRQLONG, None)                     /* 234 */ \
  X(WRRQREAL, None)                     /* 235 */ \
  X(WRRQSTRING, None)                   /* 236 */ \
  X(WRRQRECORD, None)                   /* 237 */ \
  X(RERQCHAR, None)                     /* 238 */ \
  X(RERQINT, None)                      /* 239 */ \
  X(RERQLONG, None)                     /* 240 */ \
  X(RERQREAL, None)                     /* 241 */ \
  X(RERQSTRING, None)                   /* 242 */ \
  X(RERQRECORD, None)                   /* 243 */ \
  X(PRCPCHAR, None)                     /* 244 */ \
  X(PRCPINT, None)                      /* 245 */ \
  X(PRCPLONG, None)                     /* 246 */ \
  X(PRCPREAL, None)                     /* 247 */ \
  X(PRCPSTRING, None)                   /* 248 */ \
  X(INCPCHAR, None)                     /* 249 */ \
  X(INCPINT, None)                      /* 250 */ \
  X(INCPLONG, None)                     /* 251 */ \
  X(INCPREAL, None)                     /* 252 */ \
  X(INCPSTRING, None)                   /* 253 */ \
  X(WRCPCHAR, None)                     /* 254 */ \
  X(WRCPINT, None)                      /* 255 */ \
  X(WRCPLONG, None)                     /* 256 */ \
  X(WRCPREAL, None)                     /* 257 */ \
  X(WRCPSTRING, None)                   /* 258 */ \
  X(WRCPRECORD, None)                   /* 259 */ \
  X(RECPCHAR, None)                     /* 260 */ \
  X(RECPINT, None)                      /* 261 */ \
  X(RECPLONG, None)                     /* 262 */ \
  X(RECPREAL, None)                     /* 263 */ \
  X(RECPSTRING, None)                   /* 264 */ \
  X(RECPRECORD, None)                   /* 265 */ \
  X(CLOSE, None)                        /* 266 */ \
  X(FILESIZE, None)                     /* 267 */ \
  X(EOF, None)                          /* 268 */ \
  X(FILEPOS, None)                      /* 269 */ \
  X(LOCK, None)                         /* 270 */ \
  X(UNLOCK, None)                       /* 271 */ \
  /* -- tasks, time values, SLEEP */ \
  X(STARTTASK, None)                    /* 272 */ \
  X(STARTTHREAD, None)                  /* 273 */ \
  X(SYSTIME, None)                      /* 274 */ \
  X(STIMEF, None)                       /* 275 */ \
  X(SCANTIMEF, None)                    /* 276 */ \
  X(TSECVAL, None)                      /* 277 */ \
  X(TMINVAL, None)                      /* 278 */ \
  X(THOURVAL, None)                     /* 279 */ \
  X(TDAYVAL, None)                      /* 280 */ \
  X(TWEEKVAL, None)                     /* 281 */ \
  X(TISVALID, None)                     /* 282 */ \
  X(SLEEP, None)                        /* 283 */ \
  /* -- counters and pipes */ \
  X(CNTCLOSE, None)                     /* 284 */ \
  X(CNTDEC, None)                       /* 285 */ \
  X(CNTDWNZ, None)                      /* 286 */ \
  X(CNTDWZ, None)                       /* 287 */ \
  X(CNTINC, None)                       /* 288 */ \
  X(CNTIWNZ, None)                      /* 289 */ \
  X(CNTIWZ, None)                       /* 290 */ \
  X(CNTOPEN, None)                      /* 291 */ \
  X(CNTSET, None)                       /* 292 */ \
  X(CNTWNZ, None)                       /* 293 */ \
  X(CNTWZ, None)                        /* 294 */ \
  X(CNTGET, None)                       /* 295 */ \
  X(CNTWI, None)                        /* 296 */ \
  X(CNTWNI, None)                       /* 297 */ \
  X(PIPEOPEN, None)                     /* 298 */ \
  X(PIPECLOSE, None)                    /* 299 */ \
  /* -- libraries and external calls; later numbers mix the families */ \
  X(CLOAD, None)                        /* 300 */ \
  X(CUNLOAD, None)                      /* 301 */ \
  X(CCALL, CellImm)                     /* 302 call a C export, imm arguments */ \
  X(CPPCALL, CellImm)                   /* 303 reserved call kind, imm arguments */ \
  X(FCCALL, CellImm)                    /* 304 C export taking the argument cells */ \
  X(SEED, None)                         /* 305 */ \
  X(RANDOM, None)                       /* 306 */ \
  X(SYSTEM, None)                       /* 307 */ \
  X(DBOFFSET, None)                     /* 308 */ \
  X(GETCMDARG, None)                    /* 309 */ \
  X(BREAKSTR, None)                     /* 310 */ \
  X(EXIT, None)                         /* 311 */ \
  X(EMPTY, None)                        /* 312 */ \
  X(DREF, None)                         /* 313 accumulator := word at the accumulator */ \
  X(DBOPEN, None)                       /* 314 */ \
  X(DBATTACH, None)                     /* 315 */ \
  X(DBCLOSE, None)                      /* 316 */ \
  X(DBDETACH, None)                     /* 317 */ \
  X(DBREAD, None)                       /* 318 */ \
  X(DBWRITE, None)                      /* 319 */ \
  X(DBDEL, None)                        /* 320 */ \
  X(DBLOCK, None)                       /* 321 */ \
  X(DBUNLOCK, None)                     /* 322 */ \
  X(DBERR, None)                        /* 323 */ \
  X(DBMOVE, None)                       /* 324 */ \
  X(DBCLEAR, None)                      /* 325 */ \
  X(DBDIFF, None)                       /* 326 */ \
  X(DBGETAPP, None)                     /* 327 */ \
  X(STRPTR, None)                       /* 328 */ \
  X(ITOR, None)                         /* 329 */ \
  X(DBTRANSON, None)                    /* 330 */ \
  X(DBTRANSOFF, None)                   /* 331 */ \
  X(DBPUTOFFSET, None)                  /* 332 */ \
  X(PUSHCONTEXT, Text)                  /* 333 push the function name on the context stack */ \
  X(POPCONTEXT, None)                   /* 334 pop the context stack */ \
  X(SETIOCB, None)                      /* 335 */ \
  X(WNGETFRAME, None)                   /* 336 */ \
  X(WNGETRSC, None)                     /* 337 */ \
  X(DBGBREAK, None)                     /* 338 */ \
  X(SCCALL, CellImm)                    /* 339 CCALL on a worker thread, imm arguments */ \
  X(TGETTENTH, None)                    /* 340 */ \
  X(TGETSECS, None)                     /* 341 */ \
  X(TGETMINS, None)                     /* 342 */ \
  X(TGETHOURS, None)                    /* 343 */ \
  X(TGETDAYS, None)                     /* 344 */ \
  X(TGETWEEKS, None)                    /* 345 */ \
  X(ASIN, None)                         /* 346 */ \
  X(ACOS, None)                         /* 347 */ \
  X(ATAN, None)                         /* 348 */ \
  X(DEGTORAD, None)                     /* 349 */ \
  X(RADTODEG, None)                     /* 350 */ \
  X(DBLINKREC, None)                    /* 351 */ \
  X(DBRECTYPE, None)                    /* 352 */ \
  X(XOR, None)                          /* 353 */ \
  X(SETDBCB, None)                      /* 354 */ \
  X(DBOPTION, None)                     /* 355 */ \
  X(DBGETFORM, None)                    /* 356 */
