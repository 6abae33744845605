// The instruction set table against the numbered opcode list, instruction word encoding,
// mnemonic look-up and the handler-table layout.
#include "dvcommon/opcodes.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace dvcommon {
namespace {

// The numbered list of the instruction set, as the listing and the run time know it.
constexpr const char* kNumberedList = R"(
0 BREAK 1 NOP 2 DUMMY 3 ENDTASK 4 BEGCRIT 5 ENDCRIT 6 CLEARSTACK 7 PUSH 8 POP 9 PUSHN 10 POPN 11 ENTER
12 LEAVE 13 CLEARTYPE 14 PUSHTYPE 15 CALL 16 CALLDYNAMIC 17 RETURN 18 JUMP 19 JUMPIND 20 JUMPIFZERO
21 JUMPIFNOTZERO 22 MKUSRSTK 23 RMUSRSTK 24 PUSHTRY 25 POPTRY 26 THROW 27 THROWN 28 RETHROW 29 ENDTHROW
30 CATCHFILTER 31 NOT 32 AND 33 OR 34 LOGAND 35 LOGOR 36 LOAD 37 ADDOFF 38 LOADADR 39 LOADADRBP
40 LOADAICHAR 41 LOADAIINT 42 LOADAILONG 43 LOADAIREAL 44 LOADAISTRING 45 LOADAIDBFIELD 46 LOADAIWORD
47 LOADSTRINGCONST 48 CHECKBOUND 49 SOURCENAME 50 LINENUMBER 51 MAKESTRING 52 MAKERECORD 53 MAKEARRAY
54 MAKEDBFIELD 55 DELSTRING 56 DELRECORD 57 DELARRAY 58 DELDBFIELD 59 MAKESTRINGBP 60 MAKERECORDBP
61 MAKEARRAYBP 62 MAKEDBFIELDBP 63 DELSTRINGBP 64 DELRECORDBP 65 DELARRAYBP 66 DELDBFIELDBP 67 LOADBYTE
68 LOADINT 69 LOADLONG 70 LOADREAL 71 LOADSTRING 72 LOADDBFIELD 73 LOADWORD 74 LOADBYTEIDX 75 LOADINTIDX
76 LOADLONGIDX 77 LOADREALIDX 78 LOADSTRINGIDX 79 LOADDBFIELDIDX 80 LOADWORDIDX 81 LOADBYTEIND
82 LOADINTIND 83 LOADLONGIND 84 LOADREALIND 85 LOADSTRINGIND 86 LOADDBFIELDIND 87 LOADWORDIND
88 LOADINTBP 89 LOADLONGBP 90 LOADREALBP 91 LOADSTRINGBP 92 LOADDBFIELDBP 93 LOADWORDBP 94 LOADBYTEREFBP
95 LOADINTREFBP 96 LOADLONGREFBP 97 LOADREALREFBP 98 LOADSTRINGREFBP 99 LOADDBFIELDREFBP
100 LOADWORDREFBP 101 STOREBYTE 102 STOREINT 103 STORELONG 104 STOREREAL 105 STORESTRING
106 STOREDBFIELD 107 STOREWORD 108 STOREBYTEIDX 109 STOREINTIDX 110 STORELONGIDX 111 STOREREALIDX
112 STORESTRINGIDX 113 STOREDBFIELDIDX 114 STOREWORDIDX 115 STOREBYTEIND 116 STOREINTIND
117 STORELONGIND 118 STOREREALIND 119 STORESTRINGIND 120 STOREDBFIELDIND 121 STOREWORDIND
122 STOREINTBP 123 STORELONGBP 124 STOREREALBP 125 STORESTRINGBP 126 STOREDBFIELDBP 127 STOREWORDBP
128 STOREBYTEREFBP 129 STOREINTREFBP 130 STORELONGREFBP 131 STOREREALREFBP 132 STORESTRINGREFBP
133 STOREDBFIELDREFBP 134 STOREWORDREFBP 135 ADDINT 136 SUBINT 137 MULINT 138 DIVINT 139 MODINT
140 INVERTINT 141 CMPABSINT 142 CMPLESSINT 143 CMPGREATERINT 144 ADDLONG 145 SUBLONG 146 MULLONG
147 DIVLONG 148 MODLONG 149 INVERTLONG 150 CMPABSLONG 151 CMPLESSLONG 152 CMPGREATERLONG 153 ADDREAL
154 SUBREAL 155 MULREAL 156 DIVREAL 157 INVERTREAL 158 CMPABSREAL 159 CMPLESSREAL 160 CMPGREATERREAL
161 CVTITOR 162 CVTRTOI 163 CVTLTOR 164 CVTRTOL 165 CVTITOL 166 CVTDTOI 167 CVTDTOL 168 CVTDTOR
169 CVTDTOS 170 CVTDTOD 171 CVTITOD 172 CVTLTOD 173 CVTRTOD 174 CVTSTOD 175 ADDSTRING 176 CMPABSSTRING
177 CMPLESSSTRING 178 CMPGREATERSTRING 179 SEARCHTBL 180 SIN 181 COS 182 TAN 183 ABSINT 184 ABSREAL
185 RTOI 186 RTOL 187 RTOS 188 RTOSF 189 ITOS 190 STOR 191 STOI 192 STOL 193 LTOI 194 LTOR 195 LTOS
196 CTOS 197 STOC 198 DTOI 199 DTOL 200 DTOR 201 DTOS 202 STRLEFT 203 STRRIGHT 204 STRMID 205 STRLEN
206 STRUCASE 207 STRLCASE 208 STRSPACE 209 STRLTRIM 210 STRRTRIM 211 INSTRING 212 STRHEX 213 NEWSTR
214 GETCHAR 215 INKEY 216 LOADFILE 217 UNLOADFILE 218 OPEN 219 SETFILEHANDLE 220 SETSTDIO 221 SEEK
222 PRRQCHAR 223 PRRQINT 224 PRRQLONG 225 PRRQREAL 226 PRRQSTRING 227 INRQCHAR 228 INRQINT 229 INRQLONG
230 INRQREAL 231 INRQSTRING 232 WRRQCHAR 233 WRRQINT 234 WRRQLONG 235 WRRQREAL 236 WRRQSTRING
237 WRRQRECORD 238 RERQCHAR 239 RERQINT 240 RERQLONG 241 RERQREAL 242 RERQSTRING 243 RERQRECORD
244 PRCPCHAR 245 PRCPINT 246 PRCPLONG 247 PRCPREAL 248 PRCPSTRING 249 INCPCHAR 250 INCPINT 251 INCPLONG
252 INCPREAL 253 INCPSTRING 254 WRCPCHAR 255 WRCPINT 256 WRCPLONG 257 WRCPREAL 258 WRCPSTRING
259 WRCPRECORD 260 RECPCHAR 261 RECPINT 262 RECPLONG 263 RECPREAL 264 RECPSTRING 265 RECPRECORD
266 CLOSE 267 FILESIZE 268 EOF 269 FILEPOS 270 LOCK 271 UNLOCK 272 STARTTASK 273 STARTTHREAD 274 SYSTIME
275 STIMEF 276 SCANTIMEF 277 TSECVAL 278 TMINVAL 279 THOURVAL 280 TDAYVAL 281 TWEEKVAL 282 TISVALID
283 SLEEP 284 CNTCLOSE 285 CNTDEC 286 CNTDWNZ 287 CNTDWZ 288 CNTINC 289 CNTIWNZ 290 CNTIWZ 291 CNTOPEN
292 CNTSET 293 CNTWNZ 294 CNTWZ 295 CNTGET 296 CNTWI 297 CNTWNI 298 PIPEOPEN 299 PIPECLOSE 300 CLOAD
301 CUNLOAD 302 CCALL 303 CPPCALL 304 FCCALL 305 SEED 306 RANDOM 307 SYSTEM 308 DBOFFSET 309 GETCMDARG
310 BREAKSTR 311 EXIT 312 EMPTY 313 DREF 314 DBOPEN 315 DBATTACH 316 DBCLOSE 317 DBDETACH 318 DBREAD
319 DBWRITE 320 DBDEL 321 DBLOCK 322 DBUNLOCK 323 DBERR 324 DBMOVE 325 DBCLEAR 326 DBDIFF 327 DBGETAPP
328 STRPTR 329 ITOR 330 DBTRANSON 331 DBTRANSOFF 332 DBPUTOFFSET 333 PUSHCONTEXT 334 POPCONTEXT
335 SETIOCB 336 WNGETFRAME 337 WNGETRSC 338 DBGBREAK 339 SCCALL 340 TGETTENTH 341 TGETSECS
342 TGETMINS 343 TGETHOURS 344 TGETDAYS 345 TGETWEEKS 346 ASIN 347 ACOS 348 ATAN 349 DEGTORAD
350 RADTODEG 351 DBLINKREC 352 DBRECTYPE 353 XOR 354 SETDBCB 355 DBOPTION 356 DBGETFORM
)";

TEST(OpcodeTable, MatchesTheNumberedList) {
  std::istringstream in(kNumberedList);
  int number;
  std::string mnemonic;
  int rows = 0;
  while (in >> number >> mnemonic) {
    SCOPED_TRACE(mnemonic);
    ASSERT_EQ(number, rows);
    EXPECT_EQ(kOpcodeTable[number].mnemonic, mnemonic);
    EXPECT_EQ(Mnemonic(static_cast<std::uint32_t>(number)), mnemonic);
    auto found = OpcodeFromMnemonic(mnemonic);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(static_cast<int>(*found), number);
    ++rows;
  }
  EXPECT_EQ(rows, kOpcodeCount);
}

TEST(OpcodeTable, MnemonicsAreUniqueAndLengthsAreOneToThree) {
  std::set<std::string_view> seen;
  for (const OpcodeInfo& info : kOpcodeTable) {
    SCOPED_TRACE(std::string(info.mnemonic));
    EXPECT_TRUE(seen.insert(info.mnemonic).second);
    EXPECT_GE(info.operands.count, 0);
    EXPECT_LE(info.operands.count, 2);
  }
}

// Operand forms from the family tables, one row per distinct shape.
TEST(OpcodeTable, OperandFormsOfTheFamilies) {
  struct Case {
    Opcode op;
    int length;
    OperandKind first;
    OperandKind second;
  };
  using K = OperandKind;
  const Case cases[] = {
      {Opcode::kBREAK, 1, K::kImmediate, K::kImmediate},
      {Opcode::kPUSHN, 2, K::kImmediate, K::kImmediate},
      {Opcode::kENTER, 3, K::kCodeAddress, K::kImmediate},
      {Opcode::kPUSHTYPE, 2, K::kImmediate, K::kImmediate},
      {Opcode::kCALL, 2, K::kCodeAddress, K::kImmediate},
      {Opcode::kCALLDYNAMIC, 2, K::kCallCell, K::kImmediate},
      {Opcode::kRETURN, 2, K::kImmediate, K::kImmediate},
      {Opcode::kJUMPIND, 1, K::kImmediate, K::kImmediate},
      {Opcode::kJUMPIFNOTZERO, 2, K::kCodeAddress, K::kImmediate},
      {Opcode::kMKUSRSTK, 2, K::kImmediate, K::kImmediate},
      {Opcode::kPUSHTRY, 2, K::kCodeAddress, K::kImmediate},
      {Opcode::kCATCHFILTER, 2, K::kCodeAddress, K::kImmediate},
      {Opcode::kLOAD, 2, K::kImmediate, K::kImmediate},
      {Opcode::kLOADADR, 2, K::kDataAddress, K::kImmediate},
      {Opcode::kLOADADRBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kLOADAIWORD, 2, K::kDataAddress, K::kImmediate},
      {Opcode::kLOADSTRINGCONST, 2, K::kTextAddress, K::kImmediate},
      {Opcode::kCHECKBOUND, 2, K::kImmediate, K::kImmediate},
      {Opcode::kSOURCENAME, 2, K::kTextAddress, K::kImmediate},
      {Opcode::kLINENUMBER, 2, K::kImmediate, K::kImmediate},
      {Opcode::kDELDBFIELD, 1, K::kImmediate, K::kImmediate},
      {Opcode::kMAKESTRINGBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kMAKERECORDBP, 3, K::kDescriptor, K::kFrameIndex},
      {Opcode::kMAKEARRAYBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kDELRECORDBP, 3, K::kDescriptor, K::kFrameIndex},
      {Opcode::kDELARRAYBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kLOADBYTE, 2, K::kDataAddress, K::kImmediate},
      {Opcode::kLOADWORDIDX, 2, K::kDataAddress, K::kImmediate},
      {Opcode::kLOADBYTEIND, 1, K::kImmediate, K::kImmediate},
      {Opcode::kLOADINTBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kLOADWORDREFBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kSTOREWORDIDX, 2, K::kDataAddress, K::kImmediate},
      {Opcode::kSTOREWORDIND, 1, K::kImmediate, K::kImmediate},
      {Opcode::kSTOREBYTEREFBP, 2, K::kFrameIndex, K::kImmediate},
      {Opcode::kCMPGREATERREAL, 1, K::kImmediate, K::kImmediate},
      {Opcode::kSEARCHTBL, 2, K::kTableAddress, K::kImmediate},
      {Opcode::kSTRMID, 1, K::kImmediate, K::kImmediate},
      {Opcode::kCCALL, 3, K::kCallCell, K::kImmediate},
      {Opcode::kCPPCALL, 3, K::kCallCell, K::kImmediate},
      {Opcode::kFCCALL, 3, K::kCallCell, K::kImmediate},
      {Opcode::kSCCALL, 3, K::kCallCell, K::kImmediate},
      {Opcode::kPUSHCONTEXT, 2, K::kTextAddress, K::kImmediate},
      {Opcode::kDBOPEN, 1, K::kImmediate, K::kImmediate},
  };
  for (const Case& c : cases) {
    const OpcodeInfo& info = InfoOf(c.op);
    SCOPED_TRACE(std::string(info.mnemonic));
    EXPECT_EQ(InstructionLength(c.op), c.length);
    if (c.length > 1) {
      EXPECT_EQ(info.operands.first, c.first);
    }
    if (c.length > 2) {
      EXPECT_EQ(info.operands.second, c.second);
    }
  }
}

// The direct and IDX loads and stores take an address, IND none, BP and REFBP a frame index.
TEST(OpcodeTable, LoadAndStoreFormsFollowTheirNumbering) {
  struct Range {
    int first, last, length;
    OperandKind kind;
  };
  const Range ranges[] = {
      {67, 80, 2, OperandKind::kDataAddress},   {81, 87, 1, OperandKind::kImmediate},
      {88, 100, 2, OperandKind::kFrameIndex},   {101, 114, 2, OperandKind::kDataAddress},
      {115, 121, 1, OperandKind::kImmediate},   {122, 134, 2, OperandKind::kFrameIndex},
  };
  for (const Range& r : ranges) {
    for (int n = r.first; n <= r.last; ++n) {
      auto op = static_cast<Opcode>(n);
      SCOPED_TRACE(std::string(InfoOf(op).mnemonic));
      EXPECT_EQ(InstructionLength(op), r.length);
      if (r.length == 2) {
        EXPECT_EQ(InfoOf(op).operands.first, r.kind);
      }
    }
  }
}

TEST(InstructionWord, EncodesOpcodeAndLength) {
  EXPECT_EQ(EncodeInstructionWord(Opcode::kBREAK), 0x10000u);
  EXPECT_EQ(EncodeInstructionWord(Opcode::kLINENUMBER), 0x20032u);
  EXPECT_EQ(EncodeInstructionWord(Opcode::kENTER), 0x3000Bu);
  EXPECT_EQ(EncodeInstructionWord(Opcode::kDBGETFORM), 0x10164u);
  EXPECT_EQ(InstructionWordOpcode(0x3012Eu), 302u);
  EXPECT_EQ(InstructionWordLength(0x3012Eu), 3u);
  EXPECT_EQ(InstructionWordOpcode(0xFFFF0190u), 400u);
  EXPECT_EQ(InstructionWordLength(0xFFFF0190u), 0xFFFFu);
}

TEST(Mnemonic, InvalidNumbersAndNames) {
  EXPECT_EQ(Mnemonic(357), "INVALID");
  EXPECT_EQ(Mnemonic(358), "INVALID");
  EXPECT_EQ(Mnemonic(400), "INVALID");
  EXPECT_EQ(Mnemonic(0xFFFFFFFFu), "INVALID");
  EXPECT_FALSE(OpcodeFromMnemonic("INVALID"));
  EXPECT_FALSE(OpcodeFromMnemonic("loadint"));
  EXPECT_FALSE(OpcodeFromMnemonic(""));
}

TEST(HandlerTable, EntriesOfValidInvalidAndUnlistedOpcodes) {
  EXPECT_EQ(HandlerTableIndex(0), 2);
  EXPECT_EQ(HandlerTableIndex(356), 358);
  EXPECT_EQ(HandlerTableIndex(357), 359);
  EXPECT_EQ(HandlerTableIndex(369), 371);
  EXPECT_EQ(HandlerTableIndex(370), kInvalidHandlerIndex);
  EXPECT_EQ(HandlerTableIndex(0xFFFF), kInvalidHandlerIndex);
  EXPECT_LT(HandlerTableIndex(369), kHandlerTableSize);
}

}  // namespace
}  // namespace dvcommon
