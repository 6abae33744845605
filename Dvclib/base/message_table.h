// The compiler's message table: every message with its number, severity and format text,
// addressed by row. Callers and hosts pass the row (the numbers have gaps and 1078 stands
// last), so rows never move. Severity 0 is a plain text, 1 a warning, 2 and 3 errors,
// 4 a fatal error. Formats use "%s", "%d", "%ld", "%c" and "%%" (compiler_messages.h).
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

// The single source for both the row enum and the table: each expands this list with its own X, so
// an index and its entry cannot drift apart. X receives name, number, severity and format. A row's
// position is its index, so a new row goes at the end, together with a new kMessageRowCount. Notes
// inside the list must be block comments, since a line comment ending in a backslash would swallow
// the next row. Numbers cannot be computed from rows: row 42 is 1041, row 43 is 1043 and row 78 is
// 1101.
#define DVC_MESSAGE_LIST(X) \
  X(UnknownError, 1000, 3, "Unknown Error %s")                                   /* 0 */ \
  X(PlainText, 1, 0, "%s")                                                       /* 1 */ \
  X(MissingQuote, 1001, 2, "Error in String Constant - Missing %c")              /* 2 */ \
  X(InvalidToken, 1002, 4, "Invalid Token (%s)")                                 /* 3 */ \
  X(SyntaxError, 1003, 2, "Syntax Error : %s")                                   /* 4 */ \
  X(UnbalancedBrackets, 1004, 2, "Unbalanced []")                                /* 5 */ \
  X(UnbalancedParentheses, 1005, 2, "Unbalanced ()")                             /* 6 */ \
  X(DefinedTwice, 1006, 2, "Symbol defined more than once -> %s")                /* 7 */ \
  X(InternalError, 1007, 4, "Parser Internal Error %s")                          /* 8 */ \
  X(TooManyIndices, 1008, 2, "Too Many Indices (%d)")                            /* 9 */ \
  X(IndexTooLarge, 1009, 2, "Index too Large (%d)")                              /* 10 */ \
  X(IllegalIndexValue, 1010, 2, "Illegal Index Value (%d)")                      /* 11 */ \
  X(ExpectedTypeAfterAttrib, 1011, 2, "Expected TYPESPEC after TYPEATTRIB: %s")  /* 12 */ \
  X(TypeAttribError, 1012, 2, "Parser Error TYPEATTRIB: %s")                     /* 13 */ \
  X(ExpectedObject, 1013, 2, "Expected OBJECT after TYPESPEC: %s")               /* 14 */ \
  X(UnknownObjectSize, 1014, 4, "TypeSize of unknown Object %d")                 /* 15 */ \
  X(AutomaticConversion, 1015, 1, "Automatic Data Conversion")                   /* 16 */ \
  X(DifferentTypes, 1016, 2, "Different Data Types %s")                          /* 17 */ \
  X(DivisionByZero, 1017, 2, "Division by Zero")                                 /* 18 */ \
  X(SegmentOverflow, 1018, 4, "Segment Overflow (%s)")                           /* 19 */ \
  X(SymbolNotDefined, 1019, 2, "Symbol not defined -> %s")                       /* 20 */ \
  X(IndexCountDiffers, 1020, 2, "Number of indices different")                   /* 21 */ \
  X(ExpectedTypespec, 1021, 2, "Expected Typespec in Function Declaration -> %s") /* 22 */ \
  X(FunctionIncomplete, 1022, 2, "Function Definition Incomplete -> %s")         /* 23 */ \
  X(LocalFunction, 1023, 2, "Local Functions are not supported")                 /* 24 */ \
  X(UnexpectedEof, 1024, 2, "Unexpected EOF found")                              /* 25 */ \
  X(InvalidAssignment, 1025, 2, "Invalid Assignment (not lvalue ?)")             /* 26 */ \
  X(InvalidBracket, 1026, 2, "Invalid [")                                        /* 27 */ \
  X(NoLocalArrays, 1027, 2, "Sorry, no Local Arrays!")                           /* 28 */ \
  X(InvalidLocal, 1028, 2, "Invalid local definition: %s")                       /* 29 */ \
  X(ExpectedParenTo, 1029, 2, "Expected ( to follow : %s")                       /* 30 */ \
  X(InvalidDirectOperation, 1030, 2, "Invalid direct Operation on : %s")         /* 31 */ \
  X(ArgumentTypeDiffers, 1031, 2, "Function Argument Types are different for Parameter %d") /* 32 */ \
  X(ArgumentCountDiffers, 1032, 2, "Function has different number of Arguments") /* 33 */ \
  X(VoidReturnsValue, 1033, 2, "VOID Functions cannot return a Value : %s")      /* 34 */ \
  X(NoReturnValue, 1034, 2, "Function has no Return value %s")                   /* 35 */ \
  X(ModOnNonInteger, 1035, 3, "%% operator on non-integer Expression")           /* 36 */ \
  X(ExpectedParenAfter, 1036, 2, "Expected ( after %s")                          /* 37 */ \
  X(ExpectedCloseParen, 1037, 2, "Expected ) in %s Expression")                  /* 38 */ \
  X(ElseWithoutIf, 1038, 2, "ELSE without matching IF")                          /* 39 */ \
  X(ExpectedWhile, 1039, 2, "Expected WHILE after DO Block")                     /* 40 */ \
  X(ExpectedSemicolon, 1040, 2, "Expected ; in Statement")                       /* 41 */ \
  X(BreakOutOfContext, 1041, 2, "BREAK Statement in invalid Context")            /* 42 */ \
  X(ContinueOutOfContext, 1043, 2, "CONTINUE Statement in invalid Context")      /* 43 */ \
  X(CaseOutsideSwitch, 1044, 2, "CASE Statement not in SWITCH Context")          /* 44 */ \
  X(DefaultOutsideSwitch, 1045, 2, "DEFAULT Statement not SWITCH Context")       /* 45 */ \
  X(ExpectedColonAfterCase, 1046, 2, "Expected : after CASE")                    /* 46 */ \
  X(ExpectedColonAfterDefault, 1047, 2, "Expected : after DEFAULT")              /* 47 */ \
  X(CaseDefinedTwice, 1048, 2, "CASE Label already defined : %s")                /* 48 */ \
  X(DefaultDefinedTwice, 1049, 2, "DEFAULT Label already defined")               /* 49 */ \
  X(ExternInitialized, 1050, 2, "Cannot initialize external Data : %s")          /* 50 */ \
  X(FileNotFound, 1051, 2, "File not found : %s")                                /* 51 */ \
  X(TooManyInitializers, 1052, 2, "Too many Initializers")                       /* 52 */ \
  X(ExpectedCloseBrace, 1053, 2, "Expected } to follow Initializer List")        /* 53 */ \
  X(ExpectedStringInitializer, 1054, 2, "Expected String Constant in Initializer List") /* 54 */ \
  X(MustReturnValue, 1055, 2, "Function must return a value")                    /* 55 */ \
  X(LabelOutsideFunction, 1056, 2, "Label outside Function definition")          /* 56 */ \
  X(ExpectedStringArgument, 1057, 2, "Expected String as Argument")              /* 57 */ \
  X(UnloadOutsideFunction, 1058, 2, "UNLOAD outside of Function")                /* 58 */ \
  X(HandleNotDefined, 1059, 2, "Handle Variable not defined")                    /* 59 */ \
  X(HandleInvalidType, 1060, 2, "Handle Variable invalid Type")                  /* 60 */ \
  X(InvalidDataType, 1061, 2, "Invalid Data Type")                               /* 61 */ \
  X(CatchMissing, 1062, 2, "CATCH missing after TRY Statement")                  /* 62 */ \
  X(TypeRedefinition, 1063, 2, "Type redefinition %s")                          /* 63 */ \
  X(ExpectedOpenBrace, 1064, 2, "Expected { in %s")                              /* 64 */ \
  X(InvalidStringOperation, 1065, 2, " %s - Invalid Operation on String")        /* 65 */ \
  X(InvalidRecordOperation, 1066, 2, " %s - Invalid Operation on Record")        /* 66 */ \
  X(InvalidArrayOperation, 1067, 2, " %s - Invalid Operation on Array")          /* 67 */ \
  X(NotAnArray, 1068, 2, " %s is not an array")                                  /* 68 */ \
  X(NotARecord, 1069, 2, " %s is not a record")                                  /* 69 */ \
  X(MemberNotFound, 1070, 2, "Record member not found : %s")                     /* 70 */ \
  X(CommentNesting, 1071, 3, "Unexpected Close Comment / Error nesting Comments") /* 71 */ \
  X(StaticDbField, 1072, 2, "Cannot initialize static DBFIELD")                  /* 72 */ \
  X(DbFieldNotExtern, 1073, 2, "DBFIELD not at EXTERN level : %s")               /* 73 */ \
  X(ExpectedLvalue, 1074, 2, "Expected Lvalue : %s")                             /* 74 */ \
  X(ExpectedBracketTo, 1075, 2, "Expected [ to follow : %s")                     /* 75 */ \
  X(ExpectedDotTo, 1076, 2, "Expected . to follow : %s")                         /* 76 */ \
  X(CodeOutsideFunction, 1077, 2, "Code is outside Function definition")         /* 77 */ \
  X(Redefined, 1101, 1, "Redefined %s")                                          /* 78 */ \
  X(UndefUndefined, 1102, 1, "undef undefined %s")                               /* 79 */ \
  X(IfdefUnderflow, 1103, 3, "ifdef Nesting underflow")                          /* 80 */ \
  X(MetaWithoutIf, 1104, 3, "Meta-Command %s without if")                        /* 81 */ \
  X(MetaWithoutIdent, 1105, 3, "Meta-Command %s without ident")                  /* 82 */ \
  X(MetaUnknown, 1106, 3, "Meta-Command %s unknown")                             /* 83 */ \
  X(MetaOperatorUnknown, 1107, 3, "Meta-Operator %s unknown")                    /* 84 */ \
  X(IncludeNameSyntax, 1108, 4, "Syntax error Include-Filename %s")              /* 85 */ \
  X(CommentUnderflow, 1109, 3, "Comment nesting underflow")                      /* 86 */ \
  X(UnexpectedEndComment, 1110, 3, "unexpected end comment")                     /* 87 */ \
  X(ErrorDirective, 1111, 1, "#error %s")                                        /* 88 */ \
  X(MetaSyntax, 1112, 2, "Meta Command Syntax")                                  /* 89 */ \
  X(NotADxFile, 1201, 3, "%s is not a Macro DX File")                            /* 90 */ \
  X(WrongDxVersion, 1202, 3, "%s is wrong Macro Version")                        /* 91 */ \
  X(MetaCmdFailed, 1078, 1, "METACMD %s failed")                                 /* 92 */

namespace dvclib {

// Row indices: msg::kSymbolNotDefined is 20, and so on.
namespace msg {
// Unscoped with int as its base, so a row passes straight to the int parameter of MacError. The
// enclosing namespace keeps these many k names out of dvclib itself.
enum Row : int {
// Uses only the name and drops the other three values: SymbolNotDefined becomes
// "kSymbolNotDefined,". No value is assigned, so the enumerators count up from 0 in list order.
#define DVC_MESSAGE_ROW(name, number, severity, text) k##name,
  DVC_MESSAGE_LIST(DVC_MESSAGE_ROW)
#undef DVC_MESSAGE_ROW
};
}  // namespace msg

// An aggregate filled by position from the list. Number and severity are both int, so swapping
// these two members would still compile and would silently exchange their meanings in the whole
// table.
struct MessageRow {
  // The number shown to the user, as in "M1019"; it is not an index. Row 1 has the number 1, which
  // MacErrorList does not print because that row is plain text.
  int number;
  // Steers MacErrorList, which also returns it to the caller: above 0 the message is counted, 1 is
  // labelled "warning", other values except 0 are labelled "error", and 4 throws. Severities 2 and
  // 3 are handled alike there.
  int severity;
  // Views a string literal, which lives as long as the program, so the table owns no memory and
  // can be constexpr. Conversions are matched with the arguments in order at run time; nothing
  // checks at compile time that a caller passes as many as the format takes. Row 36 starts with
  // "%%" and is shown as "% operator on non-integer Expression".
  std::string_view format;
};

// Indexed directly by row, without a search: entry 20 is {1019, 2, "Symbol not defined -> %s"}.
// The array does no range check of its own; MacErrorList turns a row below 0 or from 93 up into
// row 0 before it reads an entry.
inline constexpr MessageRow kMessageTable[] = {
#define DVC_MESSAGE_INFO(name, number, severity, text) MessageRow{number, severity, text},
    DVC_MESSAGE_LIST(DVC_MESSAGE_INFO)
#undef DVC_MESSAGE_INFO
};

// Written by hand rather than derived, so that adding or removing a row needs a deliberate change
// here. It is also the upper bound for a valid row: 0 to 92 are accepted.
inline constexpr int kMessageRowCount = 93;
// Stops the build when the list and the count disagree, which catches a row added or dropped by
// accident. It cannot notice two rows that changed places.
static_assert(std::size(kMessageTable) == kMessageRowCount, "the message table has 93 rows");
// Pins three rows spread over the list, because hosts pass plain row numbers. A row inserted
// between 20 and 78, for example, would move kRedefined to 79 and stop the build even if the count
// had been raised to match. A row appended after 92 leaves all three in place.
static_assert(msg::kSymbolNotDefined == 20 && msg::kRedefined == 78 && msg::kMetaCmdFailed == 92);

// A line of this severity gets neither a "warning" or "error" label nor a number and is not
// counted, but it still carries the source name and line while a source is current. Row 1 is the
// only such row.
inline constexpr int kSeverityText = 0;
// Changes only the label: a warning is above kSeverityText and so is counted like an error. One
// "Redefined" message is therefore enough to make total_errors nonzero, and warnings use up the
// limit of 100 too.
inline constexpr int kSeverityWarning = 1;
// The text of such a row travels in the MacFatal exception and is not written to the error stream
// by MacErrorList, so whoever catches the exception has to show it. Code after a MacError call
// with one of these rows (3, 8, 15, 19 and 85) does not run.
inline constexpr int kSeverityFatal = 4;

}  // namespace dvclib
