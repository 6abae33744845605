// The keyword and operator tables. Their order is checked at compile time, since the
// binary searches depend on it.
#include "Dvclib/input/keyword_table.h"

#include <algorithm>
#include <iterator>

#include "dvcommon/opcodes.h"

namespace dvclib {

namespace {

using dvcommon::Opcode;

// Turns the text of a word or sign into a constant row that holds its token code and either its
// instruction and argument signature or its precedence level. Both tables are fixed at compile
// time, where checks of their size and order stop the build on a bad edit. A further compile-time
// step works out, for each first byte, the stretch of sorted rows that begin with it. A look-up
// takes that stretch, compares lengths and then bytes, and hands back a pointer into the table or
// null. Nothing here changes at run time, so the look-ups need no set-up and no order of calls.
constexpr std::int32_t KeywordOp(Opcode op) { return static_cast<std::int32_t>(op); }

constexpr KeywordClass kDecl = KeywordClass::kDeclaration;
constexpr KeywordClass kStmt = KeywordClass::kStatement;
constexpr KeywordClass kComm = KeywordClass::kComment;
constexpr KeywordClass kCmd = KeywordClass::kCommand;
// Marks rows that carry no opcode. It is an ordinary number, so a reader of the instruction field
// has to compare with it before taking the field for an opcode.
constexpr std::int32_t kNoOp = kNoInstruction;

// Rows stand in byte order, so "INPUT" comes before "INPUT#" and the signs before the letters.
// Declaration, statement and comment rows have kNoOp and an empty signature; command rows have a
// signature, and some of them kNoOp as well. Two texts may share a token, as "?" and "PRINT" do. A
// new row goes in at its sorted place and raises kKeywordCount by one.
constexpr KeywordRow kKeywords[] = {
    {"*/", kComm, kw::kCloseComment, kNoOp, ""},
    {"/*", kComm, kw::kOpenComment, kNoOp, ""},
    {"//", kComm, kw::kLineComment, kNoOp, ""},
    {"?", kCmd, kw::kPrint, kNoOp, "C*+AO"},
    {"BREAK", kStmt, kw::kBreak, kNoOp, ""},
    {"CASE", kStmt, kw::kCase, kNoOp, ""},
    {"CATCH", kStmt, kw::kCatch, kNoOp, ""},
    {"CCALL", kDecl, kw::kCcall, kNoOp, ""},
    {"CLOAD", kStmt, kw::kCload, kNoOp, ""},
    {"CLOSE#", kCmd, kw::kCloseFile, KeywordOp(Opcode::kCLOSE), "+HPO"},
    {"CNTCLOSE#", kCmd, kw::kCntClose, KeywordOp(Opcode::kCNTCLOSE), "+HPO"},
    {"CNTDEC#", kCmd, kw::kCntDec, KeywordOp(Opcode::kCNTDEC), "+HO"},
    {"CNTDWNZ#", kCmd, kw::kCntDwnz, KeywordOp(Opcode::kCNTDWNZ), "+HO"},
    {"CNTDWZ#", kCmd, kw::kCntDwz, KeywordOp(Opcode::kCNTDWZ), "+HO"},
    {"CNTINC#", kCmd, kw::kCntInc, KeywordOp(Opcode::kCNTINC), "+HO"},
    {"CNTIWNZ#", kCmd, kw::kCntIwnz, KeywordOp(Opcode::kCNTIWNZ), "+HO"},
    {"CNTIWZ#", kCmd, kw::kCntIwz, KeywordOp(Opcode::kCNTIWZ), "+HO"},
    {"CNTOPEN#", kCmd, kw::kCntOpen, KeywordOp(Opcode::kCNTOPEN), "HP,+SP%+IPO"},
    {"CNTSET#", kCmd, kw::kCntSet, KeywordOp(Opcode::kCNTSET), "+HP,+IPO"},
    {"CNTWI#", kCmd, kw::kCntWi, KeywordOp(Opcode::kCNTWI), "+HO"},
    {"CNTWNI#", kCmd, kw::kCntWni, KeywordOp(Opcode::kCNTWNI), "+HO"},
    {"CNTWNZ#", kCmd, kw::kCntWnz, KeywordOp(Opcode::kCNTWNZ), "+HO"},
    {"CNTWNZD#", kCmd, kw::kCntWnzd, kNoOp, "+HO"},
    {"CNTWZ#", kCmd, kw::kCntWz, KeywordOp(Opcode::kCNTWZ), "+HO"},
    {"CONTINUE", kStmt, kw::kContinue, kNoOp, ""},
    {"CPPCALL", kDecl, kw::kCppcall, kNoOp, ""},
    {"CRITICAL", kCmd, kw::kCritical, KeywordOp(Opcode::kBEGCRIT), "O"},
    {"CUNLOAD", kStmt, kw::kCunload, kNoOp, ""},
    {"DBATTACH#", kCmd, kw::kDbAttach, KeywordOp(Opcode::kDBATTACH), "HP,+SPO"},
    {"DBCLEAR#", kCmd, kw::kDbClear, KeywordOp(Opcode::kDBCLEAR), "+HPO"},
    {"DBCLOSE#", kCmd, kw::kDbClose, KeywordOp(Opcode::kDBCLOSE), "+HPO"},
    {"DBDELETE#", kCmd, kw::kDbDelete, KeywordOp(Opcode::kDBDEL), "+HPO"},
    {"DBDETACH#", kCmd, kw::kDbDetach, KeywordOp(Opcode::kDBDETACH), "+HPO"},
    {"DBLOCK#", kCmd, kw::kDbLock, KeywordOp(Opcode::kDBLOCK), "+HP%+IPO"},
    {"DBMOVE#", kCmd, kw::kDbMove, KeywordOp(Opcode::kDBMOVE), "+HP,+IPO"},
    {"DBOPEN#", kCmd, kw::kDbOpen, KeywordOp(Opcode::kDBOPEN), "HP,+SP,rPiPO"},
    {"DBREAD#", kCmd, kw::kDbRead, KeywordOp(Opcode::kDBREAD), "+HP,+IP,*+SP!nPO"},
    {"DBTRANSOFF#", kCmd, kw::kDbTransOff, KeywordOp(Opcode::kDBTRANSOFF), "+HPO"},
    {"DBTRANSON#", kCmd, kw::kDbTransOn, KeywordOp(Opcode::kDBTRANSON), "+HPO"},
    {"DBUNLOCK#", kCmd, kw::kDbUnlock, KeywordOp(Opcode::kDBUNLOCK), "+HPO"},
    {"DBWRITE#", kCmd, kw::kDbWrite, KeywordOp(Opcode::kDBWRITE), "+HPO"},
    {"DEFAULT", kStmt, kw::kDefault, kNoOp, ""},
    {"DO", kStmt, kw::kDo, kNoOp, ""},
    {"ELSE", kStmt, kw::kElse, kNoOp, ""},
    {"ENDCRITICAL", kCmd, kw::kEndCritical, KeywordOp(Opcode::kENDCRIT), "O"},
    {"EXTERN", kDecl, kw::kExtern, kNoOp, ""},
    {"FCCALL", kDecl, kw::kFccall, kNoOp, ""},
    {"FOR", kStmt, kw::kFor, kNoOp, ""},
    {"FUNCTION", kDecl, kw::kFunction, kNoOp, ""},
    {"GLOBAL", kDecl, kw::kGlobal, kNoOp, ""},
    {"GOTO", kStmt, kw::kGoto, kNoOp, ""},
    {"IF", kStmt, kw::kIf, kNoOp, ""},
    {"INPUT", kCmd, kw::kInput, kNoOp, "C*AO"},
    {"INPUT#", kCmd, kw::kInputFile, kNoOp, "+HF,*AO"},
    {"LOAD", kStmt, kw::kLoad, kNoOp, ""},
    {"LOCAL", kDecl, kw::kLocal, kNoOp, ""},
    {"METACMD", kStmt, kw::kMetaCmd, kNoOp, ""},
    {"NOP", kCmd, kw::kNop, KeywordOp(Opcode::kNOP), "O"},
    {"OPEN#", kCmd, kw::kOpenFile, KeywordOp(Opcode::kOPEN), "HP,+SP%+SP%+IPO"},
    {"PIPECLOSE#", kCmd, kw::kPipeClose, KeywordOp(Opcode::kPIPECLOSE), "+HPO"},
    {"PIPEOPEN#", kCmd, kw::kPipeOpen, KeywordOp(Opcode::kPIPEOPEN), "HP,+SPO"},
    {"PRINT", kCmd, kw::kPrint, kNoOp, "C*+AO"},
    {"PRINT#", kCmd, kw::kPrintFile, kNoOp, "+HF,*+AO"},
    {"READ#", kCmd, kw::kReadFile, kNoOp, "+HF,*XO"},
    {"RECORD", kDecl, kw::kRecord, kNoOp, ""},
    {"RETURN", kStmt, kw::kReturn, kNoOp, ""},
    {"SCCALL", kDecl, kw::kSccall, kNoOp, ""},
    {"SEEK#", kCmd, kw::kSeek, KeywordOp(Opcode::kSEEK), "+HP,+LPO"},
    {"STARTTASK#", kCmd, kw::kStartTask, KeywordOp(Opcode::kSTARTTASK), "HP,+SP%+SPO"},
    {"STARTTHREAD#", kCmd, kw::kStartThread, KeywordOp(Opcode::kSTARTTHREAD), "HP,+SP%+SPO"},
    {"SWITCH", kStmt, kw::kSwitch, kNoOp, ""},
    {"THROW", kStmt, kw::kThrow, kNoOp, ""},
    {"THROW#", kStmt, kw::kThrowHandle, kNoOp, ""},
    {"TRY", kStmt, kw::kTry, kNoOp, ""},
    {"TYPEDEF", kStmt, kw::kTypedef, kNoOp, ""},
    {"UNLOAD", kStmt, kw::kUnload, kNoOp, ""},
    {"WHILE", kStmt, kw::kWhile, kNoOp, ""},
    {"WRITE#", kCmd, kw::kWriteFile, kNoOp, "+HF,*XO"},
};

// Eight rows without text lead the table; they name the codes of literals, identifiers
// and unary signs, which the scanner and the expression parser set themselves.
constexpr OperatorRow kOperators[] = {
    {"", tok::kIntLiteral, 1},     {"", tok::kLongIntLiteral, 1}, {"", tok::kIdentifier, 2},
    {"", tok::kRealLiteral, 1},    {"", tok::kStringLiteral, 1},  {"", tok::kUnaryMinus, 3},
    {"", tok::kUnaryPlus, 3},      {"", tok::kNone, 0},           {"!", tok::kNot, 3},
    {"!=", tok::kNotEqual, 7},     {"&", tok::kAnd, 8},           {"&&", tok::kLogAnd, 11},
    {"(", tok::kOpenParen, 2},     {")", tok::kCloseParen, 2},    {"*", tok::kMultiply, 4},
    {"+", tok::kPlus, 5},          {",", tok::kComma, 14},        {"-", tok::kMinus, 5},
    {".", tok::kDot, 2},           {"/", tok::kDivide, 4},        {":", tok::kColon, 16},
    {";", tok::kSemicolon, 16},    {"<", tok::kLess, 6},          {"<=", tok::kLessEqual, 6},
    {"=", tok::kAssign, 13},       {"==", tok::kEqual, 7},        {">", tok::kGreater, 6},
    {">=", tok::kGreaterEqual, 6}, {"MOD", tok::kMod, 4},         {"XOR", tok::kXor, 10},
    {"[", tok::kOpenBracket, 2},   {"]", tok::kCloseBracket, 2},  {"{", tok::kOpenBrace, 15},
    {"|", tok::kOr, 9},            {"||", tok::kLogOr, 12},       {"}", tok::kCloseBrace, 15},
};

// The counts are constants of the header, kept apart from the rows, so a row added or dropped
// without the matching change there stops the build.
static_assert(std::size(kKeywords) == kKeywordCount, "the keyword table has 78 rows");
static_assert(std::size(kOperators) == kOperatorCount, "the operator table has 36 rows");

constexpr bool KeywordsSorted() {
  for (std::size_t i = 1; i < std::size(kKeywords); ++i) {
    // Strictly rising, so a keyword entered twice fails just as one out of place does. The
    // comparison goes by unsigned bytes and puts a prefix first: "THROW" before "THROW#".
    if (!(kKeywords[i - 1].keyword < kKeywords[i].keyword)) return false;
  }
  return true;
}
constexpr bool OperatorsSorted() {
  for (std::size_t i = 1; i < std::size(kOperators); ++i) {
    // Equal neighbours pass here, because the leading rows all have the empty text; an operator
    // smaller than the one before it fails.
    if (kOperators[i - 1].text > kOperators[i].text) return false;
  }
  return true;
}
static_assert(KeywordsSorted(), "keywords must stay in byte order");
static_assert(OperatorsSorted(), "operators must stay in byte order");

// Where the rows of each first byte lie in a table sorted by bytes: the look-ups compare
// only those, the length first, instead of searching the whole table.
struct FirstByteRanges {
  // Row numbers from begin up to but not including end, indexed by the first byte. A byte that
  // starts no row keeps 0 and 0, an empty range, so its look-up ends without a comparison.
  std::uint8_t begin[256] = {};
  std::uint8_t end[256] = {};
};

template <typename Row, std::size_t n, typename TextOf>
constexpr FirstByteRanges RangesOf(const Row (&rows)[n], TextOf text_of) {
  // An end is a row number plus one, at most n, and has to fit in a uint8_t. With 256 rows it
  // could wrap to 0, which also means "not seen yet" below.
  static_assert(n < 256);
  FirstByteRanges ranges;
  for (std::size_t i = n; i-- > 0;) {
    const std::string_view text = text_of(rows[i]);
    // Operator rows without text have no first byte to index; leaving them out also keeps them
    // from being found.
    if (text.empty()) continue;
    // Plain char may be signed, and a byte above 127 would then give a wrong index.
    const auto first = static_cast<unsigned char>(text[0]);
    if (ranges.end[first] == 0) ranges.end[first] = static_cast<std::uint8_t>(i + 1);
    ranges.begin[first] = static_cast<std::uint8_t>(i);
  }
  return ranges;
}

// Filled by the compiler, so the ranges are ready even for a look-up made while static objects are
// still being initialized.
constexpr FirstByteRanges kKeywordRanges = RangesOf(kKeywords, [](const KeywordRow& row) { return row.keyword; });
constexpr FirstByteRanges kOperatorRanges = RangesOf(kOperators, [](const OperatorRow& row) { return row.text; });

// Bytes of two texts of one length; the texts are a few bytes long, shorter than a call
// of memcmp takes.
bool SameBytes(std::string_view a, std::string_view b) {
  // Reads b up to the length of a, so the caller must have compared the lengths first, as both
  // look-ups do.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

// The span covers the constant table itself, so it stays valid for the whole run.
std::span<const KeywordRow> Keywords() { return kKeywords; }

const KeywordRow* FindKeyword(std::string_view text) {
  if (text.empty()) return nullptr;
  const auto first = static_cast<unsigned char>(text[0]);
  // For "PRINT#" the range of 'P' holds "PIPECLOSE#", "PIPEOPEN#", "PRINT" and "PRINT#". The
  // lengths 10, 9 and 5 rule out the first three, so bytes are compared just once. "print" finds
  // nothing, since 'p' has an empty range.
  for (std::size_t i = kKeywordRanges.begin[first]; i < kKeywordRanges.end[first]; ++i) {
    if (kKeywords[i].keyword.size() == text.size() && SameBytes(kKeywords[i].keyword, text)) return &kKeywords[i];
  }
  return nullptr;
}

const OperatorRow* FindOperator(std::string_view text) {
  // An empty text must stop here, before text[0] is read.
  if (text.empty()) return nullptr;
  const auto first = static_cast<unsigned char>(text[0]);
  // "<" and "<=" share the range 22 to 24, and the length test tells them apart. The text has to
  // be the whole operator: the caller decides how many characters belong to it.
  for (std::size_t i = kOperatorRanges.begin[first]; i < kOperatorRanges.end[first]; ++i) {
    if (kOperators[i].text.size() == text.size() && SameBytes(kOperators[i].text, text)) return &kOperators[i];
  }
  return nullptr;
}

}  // namespace dvclib
