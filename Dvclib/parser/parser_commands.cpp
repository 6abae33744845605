// Command statements: each keyword's signature text drives what is read and emitted (see
// the table in keyword_table.cpp). Steps: "+A" any expression, "+H" a handle loaded,
// "+I"/"+L"/"+S" an INT, LONGINT or STRING expression, "H" the handle that receives the
// result, "A" a variable's address loaded, "T" a variable, "X" an optional "[count]"
// pushed, then a variable's address loaded (the run time's line input and binary
// transfers write to and read from the variable through that address),
// "r" a RECORD variable's address, "i" its description, "n" the cells pushed so far, "N"
// the variable's type name, "P" PUSH, "C" SETSTDIO, "F" SETFILEHANDLE, "%" the rest is
// optional at ";", "*" ... "!" a group repeated while "," follows, "-" store into the
// variable, "O" the instruction, "," a required comma.
#include <string>
#include <string_view>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/message_table.h"
#include "Dvclib/parser/parser.h"

namespace dvclib {

using dvcommon::Opcode;

namespace {

struct CommandItemOps {
  TypeCode type;
  Opcode print_request, print_complete, input_request, input_complete;
  Opcode write_request, write_complete, read_request, read_complete;
};

constexpr CommandItemOps kCommandItemOps[] = {
    {TypeCode::kChar, Opcode::kPRRQCHAR, Opcode::kPRCPCHAR, Opcode::kINRQCHAR, Opcode::kINCPCHAR, Opcode::kWRRQCHAR,
     Opcode::kWRCPCHAR, Opcode::kRERQCHAR, Opcode::kRECPCHAR},
    {TypeCode::kInt, Opcode::kPRRQINT, Opcode::kPRCPINT, Opcode::kINRQINT, Opcode::kINCPINT, Opcode::kWRRQINT,
     Opcode::kWRCPINT, Opcode::kRERQINT, Opcode::kRECPINT},
    {TypeCode::kLongInt, Opcode::kPRRQLONG, Opcode::kPRCPLONG, Opcode::kINRQLONG, Opcode::kINCPLONG, Opcode::kWRRQLONG,
     Opcode::kWRCPLONG, Opcode::kRERQLONG, Opcode::kRECPLONG},
    {TypeCode::kReal, Opcode::kPRRQREAL, Opcode::kPRCPREAL, Opcode::kINRQREAL, Opcode::kINCPREAL, Opcode::kWRRQREAL,
     Opcode::kWRCPREAL, Opcode::kRERQREAL, Opcode::kRECPREAL},
    {TypeCode::kString, Opcode::kPRRQSTRING, Opcode::kPRCPSTRING, Opcode::kINRQSTRING, Opcode::kINCPSTRING,
     Opcode::kWRRQSTRING, Opcode::kWRCPSTRING, Opcode::kRERQSTRING, Opcode::kRECPSTRING},
    {TypeCode::kRecord, Opcode::kNOP, Opcode::kNOP, Opcode::kNOP, Opcode::kNOP, Opcode::kWRRQRECORD,
     Opcode::kWRCPRECORD, Opcode::kRERQRECORD, Opcode::kRECPRECORD},
};

const CommandItemOps* CommandOpsFor(TypeCode type) {
  for (const CommandItemOps& ops : kCommandItemOps) {
    if (ops.type == type) return &ops;
  }
  return nullptr;
}

}  // namespace

// handle -> NAME access   (an INT variable)
MacObject& Parser::HandleVariable() {
  Next();
  if (!IsIdentifier()) {
    MacError(msg::kHandleNotDefined);
    throw SkipError{};
  }
  MacObject* object = unit_.symbols.Lookup(unit_.scanner.Text(), unit_.Host());
  if (object == unit_.symbols.Invalid() || object->IsFunction() || object->kind == ObjectKind::kLabel) {
    MacError(msg::kHandleNotDefined);
    throw SkipError{};
  }
  Next();
  MacObject& handle = AccessPath(*object);
  if (handle.type_code != TypeCode::kInt) {
    MacError(msg::kHandleInvalidType);
    throw SkipError{};
  }
  return handle;
}

// variable -> NAME access
MacObject& Parser::CommandVariable() {
  Next();
  if (!IsIdentifier()) SyntaxError();
  const std::string name(unit_.scanner.Text());
  MacObject* object = unit_.symbols.Lookup(name, unit_.Host());
  if (object == unit_.symbols.Invalid()) {
    MacError(msg::kSymbolNotDefined, name);
    throw SkipError{};
  }
  if (object->IsFunction() || object->kind != ObjectKind::kVariable) {
    MacError(msg::kInvalidAssignment);
    throw SkipError{};
  }
  Next();
  return AccessPath(*object);
}

// command -> COMMAND { item } ';'   (the items as the keyword's signature lists them)
void Parser::CommandStatement() {
  const std::string word(unit_.scanner.Text());
  const std::int32_t token = unit_.scanner.KeywordToken();
  const std::int32_t instruction = unit_.scanner.Instruction();
  const std::string_view signature = unit_.scanner.Signature();
  CodeEmitter& emitter = unit_.emitter;
  MacObject* result = nullptr;
  MacObject* variable = nullptr;
  MacObject* record = nullptr;
  std::int32_t pushed = 0;
  bool optional = false;
  std::size_t group = std::string_view::npos;
  if (signature.empty() || signature == "O") Next();

  for (std::size_t at = 0; at < signature.size(); ++at) {
    const char step = signature[at];
    switch (step) {
      case '+': {
        const char kind = signature[++at];
        if (optional && IsOperator(tok::kSemicolon) && (kind == 'I' || kind == 'L' || kind == 'S')) {
          if (kind == 'S') {
            gen_.LoadString("");
          } else if (kind == 'L') {
            gen_.LoadLongInt(0);
          } else {
            gen_.LoadInt(0);
          }
          break;
        }
        if (kind == 'H') {
          gen_.Load(HandleVariable());
          break;
        }
        Next();
        Expression();
        if (kind == 'I') {
          gen_.Convert(gen_.Current(), TypeCode::kInt);
        } else if (kind == 'L') {
          gen_.Convert(gen_.Current(), TypeCode::kLongInt);
        } else if (kind == 'S') {
          const TypeCode type = gen_.Current().type;
          if (type != TypeCode::kString && type != TypeCode::kDbField) {
            MacError(msg::kExpectedStringArgument);
            throw SkipError{};
          }
          gen_.Convert(gen_.Current(), TypeCode::kString);
        }
        break;
      }
      case 'H':
        result = &HandleVariable();
        break;
      case 'A':
        variable = &CommandVariable();
        LoadAccessedAddress(*variable);
        break;
      case 'T':
        variable = &CommandVariable();
        break;
      case 'X': {
        Next();
        std::int32_t count = 1;
        if (IsOperator(tok::kOpenBracket)) {
          Next();
          Expression();
          gen_.Convert(gen_.Current(), TypeCode::kInt);
          if (!IsOperator(tok::kCloseBracket)) {
            MacError(msg::kInvalidBracket);
            throw SkipError{};
          }
        } else {
          unit_.scanner.KeepToken();
          gen_.LoadInt(count);
        }
        emitter.Emit(Opcode::kPUSH);
        ++pushed;
        variable = &CommandVariable();
        LoadAccessedAddress(*variable);
        break;
      }
      case 'r': {
        record = &CommandVariable();
        if (record->type_code != TypeCode::kRecord || record->type == nullptr) {
          MacError(msg::kInvalidDataType);
          throw SkipError{};
        }
        gen_.Load(*record);
        break;
      }
      case 'i':
        if (record != nullptr) gen_.EmitAt(Opcode::kLOADADR, gen_.RecordDescriptor(*record->type));
        break;
      case 'n':
        gen_.LoadInt(pushed);
        break;
      case 'N':
        gen_.LoadString(variable != nullptr ? dvcommon::TypeName(variable->type_code) : "");
        break;
      case 'P':
        emitter.Emit(Opcode::kPUSH);
        ++pushed;
        break;
      case 'C':
        emitter.Emit(Opcode::kSETSTDIO);
        break;
      case 'F':
        emitter.Emit(Opcode::kSETFILEHANDLE);
        break;
      case '%':
        optional = true;
        break;
      case '*':
        group = at;
        break;
      case '!':
        break;
      case '-':
        if (variable != nullptr) gen_.Store(*variable);
        break;
      case ',':
        if (optional && IsOperator(tok::kSemicolon)) break;
        if (!IsOperator(tok::kComma)) {
          MacError(msg::kArgumentCountDiffers);
          throw SkipError{};
        }
        break;
      case 'O':
        CommandInstruction(token, instruction, word, variable);
        break;
      default:
        MacFatalError("Parser Internal Error %s", "Statement Evaluation");
    }
    // A repeated group starts again while "," follows at its end.
    const bool group_end = at + 1 == signature.size() || signature[at + 1] == '!';
    if (group != std::string_view::npos && group_end && IsOperator(tok::kComma)) {
      at = group;
    }
  }
  if (result != nullptr) {
    // The instruction leaves its result, a handle, in the accumulator, whatever the
    // last argument's type was.
    gen_.Current() = MacValue{};
    gen_.Current().type = TypeCode::kInt;
    gen_.Store(*result);
  }
  if (at_end_) MacError(msg::kUnexpectedEof);
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

void Parser::CommandInstruction(std::int32_t token, std::int32_t instruction, const std::string& word,
                                MacObject* variable) {
  CodeEmitter& emitter = unit_.emitter;
  if (instruction != kNoInstruction) {
    emitter.Emit(static_cast<Opcode>(instruction));
    return;
  }
  if (token == kw::kCntWnzd) {
    emitter.Emit(Opcode::kCNTWNZ);
    emitter.Emit(Opcode::kCNTDEC);
    return;
  }
  const bool print = token == kw::kPrint || token == kw::kPrintFile;
  const bool input = token == kw::kInput || token == kw::kInputFile;
  if (!print && !input && token != kw::kWriteFile && token != kw::kReadFile) {
    MacFatalError("Parser Internal Error %s", "Statement Evaluation");
  }
  TypeCode type = print ? gen_.Current().type : (variable != nullptr ? variable->type_code : TypeCode::kUnknown);
  if (print && type == TypeCode::kDbField) {
    emitter.Emit(Opcode::kCVTDTOS);
    type = TypeCode::kString;
  }
  if (type == TypeCode::kArray) {
    MacError(msg::kInvalidArrayOperation, word);
    throw SkipError{};
  }
  if (!print && type == TypeCode::kDbField) {
    // Input and transfers take a variable's address, and a field cell is no text the
    // run time could read a line or bytes into.
    MacError(msg::kInvalidDataType);
    throw SkipError{};
  }
  const CommandItemOps* ops = CommandOpsFor(type);
  if (ops == nullptr) MacFatalError("Parser Internal Error %s", "Invalid Data Type in Statement");
  if (type == TypeCode::kRecord && (print || input)) {
    MacError(msg::kInvalidRecordOperation, word);
    throw SkipError{};
  }
  if (print) {
    emitter.Emit(ops->print_request);
    emitter.Emit(ops->print_complete);
    gen_.Current() = MacValue{};
  } else if (input) {
    emitter.Emit(ops->input_request);
    emitter.Emit(ops->input_complete);
  } else if (token == kw::kWriteFile) {
    emitter.Emit(ops->write_request);
    emitter.Emit(ops->write_complete);
  } else {
    emitter.Emit(ops->read_request);
    emitter.Emit(ops->read_complete);
  }
}

}  // namespace dvclib
