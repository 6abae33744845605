// The vocabulary of the script language: the keyword table (statement words, declaration
// words, command statements with their instruction and argument signature, the comment
// tokens) and the operator table with token codes and precedence levels. Both tables are
// sorted bytewise and searched by binary search; keywords are case-sensitive upper case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Dvclib/export.h"

namespace dvclib {

// Names keep at most 63 characters: the scanner cuts every word to that length, and
// objects and types are declared by their cut names.
inline constexpr std::size_t kMaxNameLength = 63;

enum class KeywordClass : std::int32_t {
  kDeclaration = 1,
  kTypeName = 2,  // not in the table: type names come from the program's type-name table
  kStatement = 3,
  kComment = 4,
  kCommand = 5,
};

// The parser's dispatch key of a keyword.
namespace kw {
enum Token : std::int32_t {
  kLoad = 1, kUnload = 2, kLineComment = 3, kOpenComment = 4, kCloseComment = 5,
  kGlobal = 12, kExtern = 13, kLocal = 14, kPrint = 15, kFunction = 16, kRecord = 17,
  kReturn = 18, kIf = 19, kElse = 20, kWhile = 21, kDo = 22, kFor = 23, kBreak = 24,
  kContinue = 25, kSwitch = 26, kCase = 27, kDefault = 28, kGoto = 29, kTry = 30,
  kCatch = 31, kThrow = 32, kThrowHandle = 33, kOpenFile = 35, kSeek = 36,
  kPrintFile = 37, kInputFile = 38, kWriteFile = 39, kReadFile = 40, kCloseFile = 41,
  kStartTask = 42, kStartThread = 43, kTypedef = 44, kCritical = 45, kEndCritical = 46,
  kNop = 47, kCntClose = 48, kCntDec = 49, kCntDwnz = 50, kCntWnzd = 51, kCntDwz = 52,
  kCntInc = 53, kCntIwnz = 54, kCntIwz = 55, kCntOpen = 56, kCntSet = 57, kCntWnz = 58,
  kCntWz = 59, kCntWi = 60, kCntWni = 61, kPipeOpen = 62, kPipeClose = 63, kCload = 66,
  kCunload = 67, kCcall = 68, kCppcall = 69, kFccall = 70, kSccall = 71, kDbOpen = 72,
  kDbAttach = 73, kDbClose = 74, kDbDetach = 75, kDbRead = 76, kDbMove = 77,
  kDbWrite = 78, kDbDelete = 79, kDbLock = 80, kDbUnlock = 81, kDbClear = 82,
  kDbTransOn = 83, kDbTransOff = 84, kInput = 85, kMetaCmd = 86,
};
}  // namespace kw

// A command statement without an instruction of its own.
inline constexpr std::int32_t kNoInstruction = 357;

struct KeywordRow {
  std::string_view keyword;
  KeywordClass keyword_class;
  kw::Token token;
  std::int32_t instruction;     // an opcode, or kNoInstruction
  std::string_view signature;   // argument signature of a command statement, or ""
};

// Token codes of operators and literals; the scanner sets them in Scanner::Code().
namespace tok {
enum Code : std::int32_t {
  kNone = 0, kIdentifier = 1, kIntLiteral = 2, kLongIntLiteral = 3, kRealLiteral = 4,
  kStringLiteral = 5, kCharLiteral = 6, kOpenBracket = 7, kCloseBracket = 8, kDot = 9,
  kOpenParen = 10, kCloseParen = 11, kNot = 12, kUnaryMinus = 13, kUnaryPlus = 14,
  kMultiply = 16, kDivide = 17, kMod = 18, kPlus = 19, kMinus = 20, kLess = 21,
  kLessEqual = 22, kGreater = 23, kGreaterEqual = 24, kEqual = 25, kNotEqual = 26,
  kAnd = 27, kXor = 28, kOr = 29, kLogAnd = 30, kLogOr = 31, kAssign = 32, kComma = 33,
  kOpenBrace = 34, kCloseBrace = 35, kSemicolon = 36, kColon = 37,
};
}  // namespace tok

struct OperatorRow {
  std::string_view text;
  tok::Code code;
  std::int32_t level;  // precedence: 1 literal .. 16 ";" and ":"; smaller binds tighter
};

inline constexpr int kKeywordCount = 78;
inline constexpr int kOperatorCount = 36;

// Every row of the keyword table, in its byte order.
DVCLIB_API std::span<const KeywordRow> Keywords();
// The row of exactly this keyword, or null.
DVCLIB_API const KeywordRow* FindKeyword(std::string_view text);
// The row of exactly this operator text ("MOD" and "XOR" included), or null. The rows
// without text are never found.
DVCLIB_API const OperatorRow* FindOperator(std::string_view text);

}  // namespace dvclib
