// The keyword and operator tables. Their order is checked at compile time, since the
// binary searches depend on it.
#include "Dvclib/keyword_table.h"

#include <algorithm>
#include <iterator>

#include "dvcommon/opcodes.h"

namespace dvclib {

namespace {

using dvcommon::Opcode;

// Turns an opcode into the plain 32-bit number that the instruction column holds, so that opcodes
// and kNoInstruction fit the same field. Being constexpr, it lets the whole keyword table be a
// compile-time constant, which the static_asserts below need.
constexpr std::int32_t Op(Opcode op) { return static_cast<std::int32_t>(op); }

// Short names that keep each keyword row on one line; kDecl to kCmd fill the class column.
constexpr KeywordClass kDecl = KeywordClass::kDeclaration;
constexpr KeywordClass kStmt = KeywordClass::kStatement;
constexpr KeywordClass kComm = KeywordClass::kComment;
constexpr KeywordClass kCmd = KeywordClass::kCommand;
// Fills the instruction column of rows that name no single opcode. It is not tok::kNone, which the
// operator table uses as a token code.
constexpr std::int32_t kNone = kNoInstruction;

// Columns: text, class, token, instruction, signature. Rows stand in byte order: "?" comes before
// the letters, and a word comes before its longer forms, so "INPUT" precedes "INPUT#" and "THROW#"
// precedes "TRY". Put a new row at its sorted place and raise kKeywordCount with it. "?" and
// "PRINT" share token and signature, so the parser sees the same command. The three comment marks
// are found here because the token reader delivers them as words.
constexpr KeywordRow kKeywords[] = {
    {"*/", kComm, kw::kCloseComment, kNone, ""},
    {"/*", kComm, kw::kOpenComment, kNone, ""},
    {"//", kComm, kw::kLineComment, kNone, ""},
    {"?", kCmd, kw::kPrint, kNone, "C*+AO"},
    {"BREAK", kStmt, kw::kBreak, kNone, ""},
    {"CASE", kStmt, kw::kCase, kNone, ""},
    {"CATCH", kStmt, kw::kCatch, kNone, ""},
    {"CCALL", kDecl, kw::kCcall, kNone, ""},
    {"CLOAD", kStmt, kw::kCload, kNone, ""},
    {"CLOSE#", kCmd, kw::kCloseFile, Op(Opcode::kCLOSE), "+HPO"},
    {"CNTCLOSE#", kCmd, kw::kCntClose, Op(Opcode::kCNTCLOSE), "+HPO"},
    {"CNTDEC#", kCmd, kw::kCntDec, Op(Opcode::kCNTDEC), "+HO"},
    {"CNTDWNZ#", kCmd, kw::kCntDwnz, Op(Opcode::kCNTDWNZ), "+HO"},
    {"CNTDWZ#", kCmd, kw::kCntDwz, Op(Opcode::kCNTDWZ), "+HO"},
    {"CNTINC#", kCmd, kw::kCntInc, Op(Opcode::kCNTINC), "+HO"},
    {"CNTIWNZ#", kCmd, kw::kCntIwnz, Op(Opcode::kCNTIWNZ), "+HO"},
    {"CNTIWZ#", kCmd, kw::kCntIwz, Op(Opcode::kCNTIWZ), "+HO"},
    {"CNTOPEN#", kCmd, kw::kCntOpen, Op(Opcode::kCNTOPEN), "HP,+SP%+IPO"},
    {"CNTSET#", kCmd, kw::kCntSet, Op(Opcode::kCNTSET), "+HP,+IPO"},
    {"CNTWI#", kCmd, kw::kCntWi, Op(Opcode::kCNTWI), "+HO"},
    {"CNTWNI#", kCmd, kw::kCntWni, Op(Opcode::kCNTWNI), "+HO"},
    {"CNTWNZ#", kCmd, kw::kCntWnz, Op(Opcode::kCNTWNZ), "+HO"},
    {"CNTWNZD#", kCmd, kw::kCntWnzd, kNone, "+HO"},
    {"CNTWZ#", kCmd, kw::kCntWz, Op(Opcode::kCNTWZ), "+HO"},
    {"CONTINUE", kStmt, kw::kContinue, kNone, ""},
    {"CPPCALL", kDecl, kw::kCppcall, kNone, ""},
    {"CRITICAL", kCmd, kw::kCritical, Op(Opcode::kBEGCRIT), "O"},
    {"CUNLOAD", kStmt, kw::kCunload, kNone, ""},
    {"DBATTACH#", kCmd, kw::kDbAttach, Op(Opcode::kDBATTACH), "HP,+SPO"},
    {"DBCLEAR#", kCmd, kw::kDbClear, Op(Opcode::kDBCLEAR), "+HPO"},
    {"DBCLOSE#", kCmd, kw::kDbClose, Op(Opcode::kDBCLOSE), "+HPO"},
    {"DBDELETE#", kCmd, kw::kDbDelete, Op(Opcode::kDBDEL), "+HPO"},
    {"DBDETACH#", kCmd, kw::kDbDetach, Op(Opcode::kDBDETACH), "+HPO"},
    {"DBLOCK#", kCmd, kw::kDbLock, Op(Opcode::kDBLOCK), "+HP%+IPO"},
    {"DBMOVE#", kCmd, kw::kDbMove, Op(Opcode::kDBMOVE), "+HP,+IPO"},
    {"DBOPEN#", kCmd, kw::kDbOpen, Op(Opcode::kDBOPEN), "HP,+SP,rPiPO"},
    {"DBREAD#", kCmd, kw::kDbRead, Op(Opcode::kDBREAD), "+HP,+IP,*+SP!nPO"},
    {"DBTRANSOFF#", kCmd, kw::kDbTransOff, Op(Opcode::kDBTRANSOFF), "+HPO"},
    {"DBTRANSON#", kCmd, kw::kDbTransOn, Op(Opcode::kDBTRANSON), "+HPO"},
    {"DBUNLOCK#", kCmd, kw::kDbUnlock, Op(Opcode::kDBUNLOCK), "+HPO"},
    {"DBWRITE#", kCmd, kw::kDbWrite, Op(Opcode::kDBWRITE), "+HPO"},
    {"DEFAULT", kStmt, kw::kDefault, kNone, ""},
    {"DO", kStmt, kw::kDo, kNone, ""},
    {"ELSE", kStmt, kw::kElse, kNone, ""},
    {"ENDCRITICAL", kCmd, kw::kEndCritical, Op(Opcode::kENDCRIT), "O"},
    {"EXTERN", kDecl, kw::kExtern, kNone, ""},
    {"FCCALL", kDecl, kw::kFccall, kNone, ""},
    {"FOR", kStmt, kw::kFor, kNone, ""},
    {"FUNCTION", kDecl, kw::kFunction, kNone, ""},
    {"GLOBAL", kDecl, kw::kGlobal, kNone, ""},
    {"GOTO", kStmt, kw::kGoto, kNone, ""},
    {"IF", kStmt, kw::kIf, kNone, ""},
    {"INPUT", kCmd, kw::kInput, kNone, "C*AO"},
    {"INPUT#", kCmd, kw::kInputFile, kNone, "+HF,*AO"},
    {"LOAD", kStmt, kw::kLoad, kNone, ""},
    {"LOCAL", kDecl, kw::kLocal, kNone, ""},
    {"METACMD", kStmt, kw::kMetaCmd, kNone, ""},
    {"NOP", kCmd, kw::kNop, Op(Opcode::kNOP), "O"},
    {"OPEN#", kCmd, kw::kOpenFile, Op(Opcode::kOPEN), "HP,+SP%+SP%+IPO"},
    {"PIPECLOSE#", kCmd, kw::kPipeClose, Op(Opcode::kPIPECLOSE), "+HPO"},
    {"PIPEOPEN#", kCmd, kw::kPipeOpen, Op(Opcode::kPIPEOPEN), "HP,+SPO"},
    {"PRINT", kCmd, kw::kPrint, kNone, "C*+AO"},
    {"PRINT#", kCmd, kw::kPrintFile, kNone, "+HF,*+AO"},
    {"READ#", kCmd, kw::kReadFile, kNone, "+HF,*XO"},
    {"RECORD", kDecl, kw::kRecord, kNone, ""},
    {"RETURN", kStmt, kw::kReturn, kNone, ""},
    {"SCCALL", kDecl, kw::kSccall, kNone, ""},
    {"SEEK#", kCmd, kw::kSeek, Op(Opcode::kSEEK), "+HP,+LPO"},
    {"STARTTASK#", kCmd, kw::kStartTask, Op(Opcode::kSTARTTASK), "HP,+SP%+SPO"},
    {"STARTTHREAD#", kCmd, kw::kStartThread, Op(Opcode::kSTARTTHREAD), "HP,+SP%+SPO"},
    {"SWITCH", kStmt, kw::kSwitch, kNone, ""},
    {"THROW", kStmt, kw::kThrow, kNone, ""},
    {"THROW#", kStmt, kw::kThrowHandle, kNone, ""},
    {"TRY", kStmt, kw::kTry, kNone, ""},
    {"TYPEDEF", kStmt, kw::kTypedef, kNone, ""},
    {"UNLOAD", kStmt, kw::kUnload, kNone, ""},
    {"WHILE", kStmt, kw::kWhile, kNone, ""},
    {"WRITE#", kCmd, kw::kWriteFile, kNone, "+HF,*XO"},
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

// Ties the table to the count declared apart from it: adding or removing a row without changing
// kKeywordCount stops the build.
static_assert(std::size(kKeywords) == kKeywordCount, "the keyword table has 78 rows");
// The 36 rows are the eight without text plus 28 that can be looked up.
static_assert(std::size(kOperators) == kOperatorCount, "the operator table has 36 rows");

// Compares each row with the one before it, hence the start at 1.
constexpr bool KeywordsSorted() {
  for (std::size_t i = 1; i < std::size(kKeywords); ++i) {
    // Strictly less is demanded, so a keyword entered twice fails as well as one out of place.
    if (!(kKeywords[i - 1].keyword < kKeywords[i].keyword)) return false;
  }
  return true;
}
// Looser than the keyword check: equal neighbours pass, because the eight leading rows all have
// the empty text.
constexpr bool OperatorsSorted() {
  for (std::size_t i = 1; i < std::size(kOperators); ++i) {
    if (kOperators[i - 1].text > kOperators[i].text) return false;
  }
  return true;
}
// Without this a misplaced row would still compile, but the binary search could miss it, and the
// scanner would then take the keyword for an identifier.
static_assert(KeywordsSorted(), "keywords must stay in byte order");
// An operator sign missed for the same reason would end in the scanner's "Invalid Token" message.
static_assert(OperatorsSorted(), "operators must stay in byte order");

}  // namespace

// Exact, case-sensitive lookup: "break" does not find "BREAK". The result points into the constant
// table, so it stays valid and must not be freed. The scanner asks here first and tries
// FindOperator only on null.
const KeywordRow* FindKeyword(std::string_view text) {
  // Finds the first row not less than the text, in at most seven comparisons for 78 rows.
  auto found = std::lower_bound(std::begin(kKeywords), std::end(kKeywords), text,
                                [](const KeywordRow& row, std::string_view key) { return row.keyword < key; });
  // The end test must come first: "X" sorts after "WRITE#", so there is no row to read. Otherwise
  // the row may be just the next larger one: "FORK" lands on "FUNCTION", differs, and gives null.
  return found != std::end(kKeywords) && found->keyword == text ? found : nullptr;
}

// Serves both operator signs and the words "MOD" and "XOR"; null tells the scanner to try type
// names for a word.
const OperatorRow* FindOperator(std::string_view text) {
  // Empty text would otherwise match the first row without text and pass for an integer literal.
  if (text.empty()) return nullptr;
  // The rows without text sort below every non-empty key, so the search passes over them.
  auto found = std::lower_bound(std::begin(kOperators), std::end(kOperators), text,
                                [](const OperatorRow& row, std::string_view key) { return row.text < key; });
  // As with keywords, a near hit is refused: "MODE" lands on "XOR" and gives null.
  return found != std::end(kOperators) && found->text == text ? found : nullptr;
}

}  // namespace dvclib
