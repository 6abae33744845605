// The parser's token access, program-level declarations and the function frame: prolog,
// epilogue and labels. Statements and expressions are in parser_statements.cpp.
#include "Dvclib/parser/parser.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/message_table.h"
#include "Dvclib/base/source_file.h"
#include "Qvtcom/base/byte_order.h"

namespace dvclib {

using dvcommon::Opcode;

// Parser and code generator are bound to the same unit, so code the generator emits lands in the
// segments and symbol tables used here. No token is read yet: the first Next comes from
// ParseProgram.
Parser::Parser(CompileUnit& unit) : unit_(unit), gen_(unit) {}

// Keeps at_end_ in step with the scanner, whose nonzero result means the end of the source. The
// token tests below check at_end_ first, so the last token read cannot match again once the source
// has run out.
bool Parser::Next() {
  at_end_ = unit_.scanner.Next() != 0;
  return !at_end_;
}

bool Parser::IsOperator(tok::Code code) const {
  return !at_end_ && unit_.scanner.Category() == TokenCategory::kOperator && unit_.scanner.Code() == code;
}

// A type name is a keyword to the scanner too. It is excluded here and left to IsTypeName, so one
// token cannot satisfy both tests.
bool Parser::IsKeyword(std::int32_t token) const {
  return !at_end_ && unit_.scanner.Category() == TokenCategory::kKeyword &&
         unit_.scanner.Class() != KeywordClass::kTypeName && unit_.scanner.KeywordToken() == token;
}

bool Parser::IsTypeName() const {
  return !at_end_ && unit_.scanner.Category() == TokenCategory::kKeyword &&
         unit_.scanner.Class() == KeywordClass::kTypeName;
}

bool Parser::IsIdentifier() const { return !at_end_ && unit_.scanner.Category() == TokenCategory::kIdentifier; }

// Throws after reporting, so a caller can write the check on one line and go on as if the token
// were the right one. At the end of the source there is no token to quote, hence "EOF".
void Parser::SyntaxError() {
  MacError(msg::kSyntaxError, at_end_ ? std::string_view("EOF") : unit_.scanner.Text());
  throw SkipError{};
}

// Checks the current token and reads past it on success. The row kSyntaxError goes through
// SyntaxError, which quotes the offending token, so `text` counts for the other rows alone.
void Parser::Expect(tok::Code code, int row, std::string_view text) {
  if (!IsOperator(code)) {
    if (row == msg::kSyntaxError) SyntaxError();
    MacError(row, text);
    throw SkipError{};
  }
  Next();
}

// Recovery after a SkipError. The operand stack is reset because the throw may have left a
// half-built expression on it. A ";" is consumed, but a "}" is left as the current token so that
// FunctionBody's loop still sees the end of its body.
void Parser::SkipStatement() {
  gen_.Stack().Reset();
  while (!at_end_) {
    if (IsOperator(tok::kSemicolon)) {
      Next();
      return;
    }
    if (IsOperator(tok::kCloseBrace)) return;
    Next();
  }
}

int Parser::ParseFile() {
  ParseProgram();
  if (Compiler().stat_switch == kFlagOn) PrintSegmentStatistics(unit_.segments, unit_.symbols.BuiltinCount(), stdout);
  // Reported errors do not change this result: a source with at least one token gives 0 even when
  // its declarations failed.
  return saw_token_ ? 0 : -1;
}

// program -> { toplevel }
void Parser::ParseProgram() {
  Next();
  saw_token_ = !at_end_;
  while (!at_end_) {
    try {
      TopLevel();
    } catch (const SkipError&) {
      SkipStatement();
      // SkipStatement stops in front of a "}" without reading it. Outside a function nothing else
      // would take that brace, and TopLevel would fail on it again and again without moving on.
      if (IsOperator(tok::kCloseBrace) && function_ == nullptr) Next();
    }
  }
}

// type -> TYPENAME [ '&' ]
MacType* Parser::ParseType() {
  std::string name(unit_.scanner.Text());
  Next();
  const bool reference = IsOperator(tok::kAnd);
  if (reference) Next();
  // The "&" is part of the lookup key, so a type and its reference form are two separate types.
  // FunctionDeclaration later derives by-reference passing from the kind found here.
  MacType* type = unit_.types.Lookup(name, reference);
  if (type == nullptr) {
    MacError(msg::kExpectedTypespec, name);
    throw SkipError{};
  }
  return type;
}

// toplevel -> ';' | record | load | typedef | [ (GLOBAL|EXTERN|FUNCTION) [callkind] ] type NAME (function | names)
void Parser::TopLevel() {
  if (IsOperator(tok::kSemicolon)) {
    Next();
    return;
  }
  if (IsKeyword(kw::kRecord)) return RecordDeclaration();
  if (IsKeyword(kw::kLoad) || IsKeyword(kw::kCload)) return LoadDeclaration(IsKeyword(kw::kCload));
  if (IsKeyword(kw::kUnload) || IsKeyword(kw::kCunload)) {
    MacError(msg::kUnloadOutsideFunction);
    throw SkipError{};
  }
  if (IsKeyword(kw::kTypedef)) return TypedefDeclaration();
  if (IsKeyword(kw::kLocal)) MacFatalError("Parser Internal Error %s", "LOCAL");
  // Without a leading word a declaration is program data with the script call kind. A call-kind
  // word is accepted after GLOBAL, EXTERN or FUNCTION, but not on its own.
  Segment segment = Segment::kData;
  bool function_word = false;
  CallKind call_kind = CallKind::kScript;
  if (IsKeyword(kw::kGlobal) || IsKeyword(kw::kExtern) || IsKeyword(kw::kFunction)) {
    segment = IsKeyword(kw::kGlobal) ? Segment::kGlobal : IsKeyword(kw::kExtern) ? Segment::kExtern : Segment::kCode;
    function_word = segment == Segment::kCode;
    Next();
    if (IsKeyword(kw::kCcall) || IsKeyword(kw::kCppcall) || IsKeyword(kw::kFccall) || IsKeyword(kw::kSccall)) {
      call_kind = IsKeyword(kw::kCcall)     ? CallKind::kC
                  : IsKeyword(kw::kCppcall) ? CallKind::kCpp
                  : IsKeyword(kw::kFccall)  ? CallKind::kFastC
                                            : CallKind::kSynchronousC;
      Next();
    }
    if (!IsTypeName()) {
      MacError(msg::kExpectedTypeAfterAttrib, at_end_ ? std::string_view("EOF") : unit_.scanner.Text());
      throw SkipError{};
    }
  }
  // Tells a statement written at program level, which starts with an identifier or a keyword, from
  // a token that can start nothing, so that the first gets the more helpful message.
  if (!IsTypeName()) {
    if (IsIdentifier() || unit_.scanner.Category() == TokenCategory::kKeyword) {
      MacError(msg::kCodeOutsideFunction);
      throw SkipError{};
    }
    SyntaxError();
  }
  MacType* type = ParseType();
  if (!IsIdentifier()) {
    MacError(msg::kExpectedObject, at_end_ ? std::string_view("EOF") : unit_.scanner.Text());
    throw SkipError{};
  }
  std::string name(unit_.scanner.Text());
  Next();
  // Any one of three signs makes this a function: an opening parenthesis, the word FUNCTION, or
  // the type VOID. "VOID x;" therefore goes to FunctionDeclaration and is reported there for its
  // missing parenthesis. The segment is not passed on, as functions are kept in the code segment's
  // table.
  if (IsOperator(tok::kOpenParen) || function_word || type->code == TypeCode::kVoid) {
    FunctionDeclaration(type, name, call_kind);
    return;
  }
  NameDeclarations(type, std::move(name), segment);
}

// record -> RECORD ( TYPENAME | NAME '{' { type NAME bounds ';' } '}' [ ';' ] )
void Parser::RecordDeclaration() {
  Next();
  // A name that is already a type is just passed over. No body is read, and the token after it
  // goes back to the program level.
  if (IsTypeName()) {
    Next();
    return;
  }
  if (!IsIdentifier()) SyntaxError();
  const std::string name(unit_.scanner.Text());
  Next();
  if (!IsOperator(tok::kOpenBrace)) {
    MacError(msg::kExpectedOpenBrace, " RECORD Declaration");
    throw SkipError{};
  }
  Next();
  // The type is entered before its members are read. If a member is faulty, the record stays known
  // with the members added up to that point.
  MacType* record = unit_.types.Add(name, TypeCode::kRecord, TypeKind::kPlain);
  while (!at_end_ && !IsOperator(tok::kCloseBrace)) {
    if (!IsTypeName()) SyntaxError();
    MacType* type = ParseType();
    if (!IsIdentifier()) SyntaxError();
    const std::string member_name(unit_.scanner.Text());
    if (record->FindMember(member_name) != nullptr) {
      MacError(msg::kDefinedTwice, member_name);
      throw SkipError{};
    }
    // Owned here until its bounds have been read, so a SkipError from Bounds discards the member
    // instead of leaving a half-described one in the record.
    auto member = std::make_unique<MacVar>(member_name, type);
    Next();
    Bounds(*member);
    // Indirect access through the record; the bounds made it indexed.
    record->AddMember(std::move(member));
    if (!IsOperator(tok::kSemicolon)) SyntaxError();
    Next();
  }
  // Reported without a throw: at the end of the source there is nothing left to skip.
  if (at_end_) {
    MacError(msg::kUnexpectedEof);
    return;
  }
  Next();
  if (IsOperator(tok::kSemicolon)) Next();
}

// typedef -> TYPEDEF type { NAME | ',' } ';'
void Parser::TypedefDeclaration() {
  Next();
  if (!IsTypeName()) SyntaxError();
  MacType* type = ParseType();
  while (!at_end_ && !IsOperator(tok::kSemicolon)) {
    if (IsOperator(tok::kComma)) {
      Next();
      continue;
    }
    const std::string alias(unit_.scanner.Text());
    const TypeKind kind = type->kind;
    // Repeating an alias with the same code and kind is accepted and changes nothing. After
    // "TYPEDEF INT A;" a second "TYPEDEF INT A;" passes, while "TYPEDEF STRING A;" is a
    // redefinition. A name known as a type but not found under this kind is refused as well.
    if (MacType* existing = unit_.types.Find(alias, kind); existing != nullptr || unit_.types.IsTypeName(alias)) {
      if (existing == nullptr || existing->code != type->code) {
        MacError(msg::kTypeRedefinition, alias);
        throw SkipError{};
      }
    } else if (IsIdentifier()) {
      unit_.types.Add(alias, type->code, kind);
    } else {
      SyntaxError();
    }
    Next();
  }
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// bounds -> { '[' constant_expression ']' }
void Parser::Bounds(MacObject& object) {
  while (IsOperator(tok::kOpenBracket)) {
    Next();
    // The bound is wanted as a value, not as instructions, so generating is switched off while it
    // is parsed. The earlier setting is put back on both ways out; otherwise an error in a bound
    // would leave code generation off for what follows.
    const bool generating = unit_.emitter.Generating();
    unit_.emitter.SetGenerating(false);
    try {
      Expression();
      gen_.Convert(gen_.Current(), TypeCode::kInt);
    } catch (...) {
      unit_.emitter.SetGenerating(generating);
      throw;
    }
    unit_.emitter.SetGenerating(generating);
    const std::int32_t bound = gen_.Current().GetInt();
    if (!IsOperator(tok::kCloseBracket)) {
      MacError(msg::kUnbalancedBrackets);
      throw SkipError{};
    }
    Next();
    // A negative result means the dimension was accepted; otherwise it is the row of the message
    // to report. For too many indices the message gets the number of the dimension that did not
    // fit, for other rows the bound itself.
    const int row = object.AddDimension(bound);
    if (row == msg::kTooManyIndices) {
      MacError(row, object.dimension_count + 1);
      throw SkipError{};
    }
    if (row >= 0) {
      MacError(row, bound);
      throw SkipError{};
    }
  }
}

// initializer -> expression | '{' [ expression { ',' expression } [ ',' ] ] '}'
void Parser::StaticInitializer(MacObject& variable) {
  // Reads one value and stores it at the variable's current element_index, which the array loop
  // below sets beforehand. The stack starts empty for each value, so no operand of the previous
  // one is left over.
  auto value = [this, &variable]() {
    gen_.Stack().Reset();
    if (variable.type_code == TypeCode::kString && !(IsOperator(tok::kStringLiteral))) {
      MacError(msg::kExpectedStringInitializer);
      throw SkipError{};
    }
    Expression();
    gen_.Store(variable);
  };
  if (variable.dimension_count == 0) {
    value();
    return;
  }
  if (!IsOperator(tok::kOpenBrace)) SyntaxError();
  Next();
  // The list is flat whatever the number of dimensions: with a total_size of 24 and an
  // element_size of 4 it takes 6 values, indices 0 to 5.
  const std::int32_t count = variable.total_size / variable.element_size;
  std::int32_t index = 0;
  while (!at_end_ && !IsOperator(tok::kCloseBrace)) {
    if (index < count) {
      variable.value.element_index = index;
      value();
      // Store leaves the text in variable.value, which the next element overwrites, so the text
      // constant and its start-up entry are made at once. With an element_size of 4, element 2 is
      // filled at the variable's place plus 8.
      if (variable.type_code == TypeCode::kString) {
        MacConstant& text = gen_.TextConstant(variable.value.text);
        unit_.segments[Segment::kData].AddVariable({dvcommon::VariableMode::kStringFromText,
                                                    variable.place + index * variable.element_size, TypeCode::kString,
                                                    1, Segment::kConst, text.place, 0});
      }
    } else {
      // Surplus values are reported but still parsed, so the loop keeps its place in the list and
      // reaches the closing brace.
      MacError(msg::kTooManyInitializers);
      Expression();
    }
    ++index;
    // After a comma the loop condition tests for "}" again, which is what allows a trailing comma.
    if (IsOperator(tok::kComma)) {
      Next();
    } else if (!IsOperator(tok::kCloseBrace)) {
      MacError(msg::kExpectedCloseBrace);
      throw SkipError{};
    }
  }
  // Later uses of the variable must start from its first element, not from the last one
  // initialised.
  variable.value.element_index = 0;
  Next();
}

// names -> bounds [ '=' initializer ] { ',' NAME bounds [ '=' initializer ] } ';'   (after type NAME)
void Parser::NameDeclarations(MacType* type, std::string name, Segment segment) {
  for (;;) {
    if (type->code == TypeCode::kDbField && segment != Segment::kExtern) {
      MacError(msg::kDbFieldNotExtern, name);
      throw SkipError{};
    }
    MacObject* variable = unit_.symbols.Table(segment).Find(name);
    // A second declaration is an error for program data alone. A GLOBAL or EXTERN name may come
    // again, or may already be known from a used program through ReadUsedModule; the existing
    // object is then kept.
    if (variable != nullptr && segment == Segment::kData) {
      MacError(msg::kDefinedTwice, name);
      throw SkipError{};
    }
    const bool fresh = variable == nullptr;
    if (fresh) variable = unit_.symbols.Create<MacVar>(name, segment, type);
    if (fresh) Bounds(*variable);
    if (segment == Segment::kData) {
      MacSegment& data = unit_.segments[Segment::kData];
      unit_.symbols.Place(*variable);
      data.Grow(variable->total_size);
      // An element size of zero gives a count of 0 instead of a division by zero.
      const std::int32_t count = variable->element_size > 0 ? variable->total_size / variable->element_size : 0;
      const bool initialised = IsOperator(tok::kAssign);
      const bool string_array = variable->type_code == TypeCode::kString && variable->dimension_count > 0;
      if (variable->type_code == TypeCode::kString && (string_array || !initialised)) {
        // The run time builds the entries in order: a STRING array is built empty first,
        // then its initialised elements get their texts, and elements the list leaves out
        // stay empty.
        data.AddVariable(
            {dvcommon::VariableMode::kConstructEmpty, variable->place, TypeCode::kString, count, Segment{0}, 0, 0});
      }
      if (initialised) {
        Next();
        StaticInitializer(*variable);
        // Arrays are left out because StaticInitializer has already added an entry for each of
        // their elements. A single initialised STRING gets this entry alone, without an empty
        // construction before it.
        if (variable->type_code == TypeCode::kString && variable->dimension_count == 0) {
          MacConstant& text = gen_.TextConstant(variable->value.text);
          data.AddVariable({dvcommon::VariableMode::kStringFromText, variable->place, TypeCode::kString, 1,
                            Segment::kConst, text.place, 0});
        }
      }
      if (variable->type_code == TypeCode::kRecord) {
        data.AddVariable({dvcommon::VariableMode::kConstructEmpty, variable->place, TypeCode::kRecord, count,
                          Segment{0}, 0, gen_.RecordDescriptor(*type).place});
      } else if (variable->type_code == TypeCode::kPointer) {
        MacFatalError("Parser Internal Error %s", "Tried to clear Invalid DataType");
      }
    } else if (IsOperator(tok::kAssign)) {
      MacError(msg::kExternInitialized, name);
      throw SkipError{};
    }
    if (!IsOperator(tok::kComma)) break;
    Next();
    if (!IsIdentifier()) SyntaxError();
    name = unit_.scanner.Text();
    Next();
  }
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// function -> '(' [ type [ NAME ] { ',' type [ NAME ] } ] ')' ( ';' | body )
void Parser::FunctionDeclaration(MacType* result, const std::string& name, CallKind call_kind) {
  MacFunction* function = nullptr;
  if (MacObject* found = unit_.symbols.Table(Segment::kCode).Find(name); found != nullptr) {
    // A function known from a prototype or a used program is still undefined and may be declared
    // again or given its body. A built-in, an already defined function or another kind of object
    // under that name may not.
    if (!found->IsFunction() || static_cast<MacFunction*>(found)->IsBuiltin() || found->defined) {
      MacError(msg::kDefinedTwice, name);
      throw SkipError{};
    }
    function = static_cast<MacFunction*>(found);
  }
  const bool fresh = function == nullptr;
  Expect(tok::kOpenParen, msg::kExpectedParenAfter, name);
  if (fresh) {
    function = unit_.symbols.Create<MacFunction>(name, Segment::kCode, result);
    function->call_kind = call_kind;
    function->has_result = result->code != TypeCode::kVoid;
    // Holds until FunctionBody places the function; a prototype without a body leaves it set.
    function->external = true;
    gen_.CallCell(*function);
  }
  std::vector<MacFunction::Parameter> parameters;
  int unnamed = 0;
  while (!IsOperator(tok::kCloseParen)) {
    if (!IsTypeName()) SyntaxError();
    MacType* type = ParseType();
    std::string parameter_name;
    if (IsIdentifier()) {
      parameter_name = unit_.scanner.Text();
      Next();
    } else {
      // The counter covers unnamed parameters only: "(INT, INT b, INT)" gives @@PARAM1, b and
      // @@PARAM2. The prefix is what the check before the body looks for.
      parameter_name = "@@PARAM" + std::to_string(++unnamed);
    }
    const PassingKind passing = type->kind == TypeKind::kReference ? PassingKind::kByReference : PassingKind::kByValue;
    parameters.push_back({parameter_name, type->code, passing, type});
    if (!IsOperator(tok::kComma)) break;
    Next();
  }
  Expect(tok::kCloseParen, msg::kUnbalancedParentheses);
  if (fresh) {
    for (const auto& parameter : parameters)
      function->AddParameter(parameter.name, parameter.type_ref, parameter.passing);
  } else {
    if (parameters.size() != function->parameters.size()) {
      MacError(msg::kArgumentCountDiffers);
      throw SkipError{};
    }
    // Position by position, type code and passing must agree with the earlier declaration. The
    // message counts parameters from 1.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].type != function->parameters[i].type ||
          parameters[i].passing != function->parameters[i].passing) {
        MacError(msg::kArgumentTypeDiffers, static_cast<int>(i + 1));
        throw SkipError{};
      }
    }
    // The definition names the parameters a prototype may have left unnamed.
    for (std::size_t i = 0; i < parameters.size(); ++i) function->parameters[i].name = parameters[i].name;
  }
  if (IsOperator(tok::kSemicolon)) {
    Next();
    return;
  }
  // A prototype may leave parameters unnamed, a definition may not, since EnsureProlog enters each
  // of them in the stack table by name.
  for (const auto& parameter : function->parameters) {
    if (parameter.name.rfind("@@PARAM", 0) == 0) {
      MacError(msg::kFunctionIncomplete, name);
      throw SkipError{};
    }
  }
  if (!IsOperator(tok::kOpenBrace)) {
    MacError(msg::kExpectedOpenBrace, name);
    throw SkipError{};
  }
  FunctionBody(*function);
}

// body -> '{' { locals | statement } '}'
void Parser::FunctionBody(MacFunction& function) {
  Next();
  function_ = &function;
  // State of the previous function is cleared here: the return flag, the source labels, the TRY
  // flag, the ENTER patch site and the index checks already made.
  returned_value_ = false;
  source_labels_.clear();
  try_compiled_ = false;
  enter_count_site_ = -1;
  unit_.emitter.ForgetCheckedIndices();
  unit_.emitter.SetGenerating(true);
  unit_.symbols.Place(function);
  function.external = false;
  unit_.emitter.ListDefinition(function);
  // The label exists from the start but gets its place in Epilogue, so ENTER and jumps to the exit
  // can refer to it before its position is known.
  function.exit_label = &Label(function.name + "@@END@@");
  blocks_.push_back({BlockKind::kFunction, nullptr, function.exit_label});
  while (!at_end_ && !IsOperator(tok::kCloseBrace)) {
    // Errors are caught statement by statement, so one bad statement does not end the function and
    // the rest of the body is still checked.
    try {
      if (IsTypeName()) {
        LocalDeclarations();
      } else {
        Statement();
      }
    } catch (const SkipError&) {
      SkipStatement();
    }
  }
  if (at_end_) MacError(msg::kUnexpectedEof);
  // Runs at an unexpected end of the source too, because it also clears function_ and the block
  // stack.
  Epilogue();
  Next();
}

// locals -> type NAME [ '=' expression ] { ',' NAME [ '=' expression ] } ';'
void Parser::LocalDeclarations() {
  MacType* type = ParseType();
  for (;;) {
    if (!IsIdentifier()) SyntaxError();
    const std::string name(unit_.scanner.Text());
    // ENTER carries the number of local cells and the prolog constructs the locals, so no local
    // can be declared once the prolog is out.
    if (function_->prolog_emitted) {
      MacError(msg::kInvalidLocal, name);
      throw SkipError{};
    }
    if (unit_.symbols.Table(Segment::kStack).Find(name) != nullptr) {
      MacError(msg::kDefinedTwice, name);
      throw SkipError{};
    }
    if (type->code == TypeCode::kDbField) {
      MacError(msg::kDbFieldNotExtern, name);
      throw SkipError{};
    }
    auto* local = unit_.symbols.Create<MacVar>(name, Segment::kStack, type);
    local->value.addressing_mode = AddressingMode::kFrame;
    // Local cells count upwards from 1: the first local gets 1, the second 2. Parameters and the
    // result have negative indices, assigned in EnsureProlog.
    local->value.frame_index = ++function_->local_count;
    local->defined = true;
    Next();
    if (IsOperator(tok::kOpenBracket)) {
      MacError(msg::kNoLocalArrays);
      throw SkipError{};
    }
    if (IsOperator(tok::kAssign)) {
      Next();
      // The initialiser's code has to follow ENTER, so the prolog is emitted now if it is not out
      // yet. That also closes the list of declared locals.
      EnsureProlog();
      gen_.Stack().Reset();
      Expression();
      gen_.Store(*local);
    }
    if (!IsOperator(tok::kComma)) break;
    Next();
  }
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

void Parser::EnsureProlog() {
  // Safe to call repeatedly: the prolog goes out once, at the first need, and Epilogue calls this
  // again for bodies that never needed it.
  if (function_ == nullptr || function_->prolog_emitted) return;
  MacFunction& function = *function_;
  const auto n = static_cast<std::int32_t>(function.parameters.size());
  if (function.has_result) {
    MacObject* result = unit_.symbols.Create<MacVar>("@@RETURN@@", Segment::kStack, function.type);
    result->value.addressing_mode = AddressingMode::kFrame;
    // The result lies below the parameters. With n = 2 it is at -5 and the parameters are at -4
    // and -3; the last parameter is at -3 for any n.
    result->value.frame_index = -n - 3;
    result->defined = true;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const MacFunction::Parameter& parameter = function.parameters[static_cast<std::size_t>(i)];
    if (unit_.symbols.Table(Segment::kStack).Find(parameter.name) != nullptr) {
      // Reported without a throw, so the remaining parameters and ENTER are still produced and the
      // frame stays complete.
      MacError(msg::kDefinedTwice, parameter.name);
      continue;
    }
    MacObject* local = unit_.symbols.Create<MacVar>(parameter.name, Segment::kStack, parameter.type_ref);
    local->value.addressing_mode =
        parameter.passing == PassingKind::kByReference ? AddressingMode::kFrameReference : AddressingMode::kFrame;
    local->value.frame_index = -n - 2 + i;
    local->defined = true;
  }
  function.prolog_emitted = true;
  if (unit_.emitter.Generating()) {
    // ENTER's count lies 8 bytes after the start of the instruction, so its position must be taken
    // before the instruction is emitted. Epilogue uses it to correct the count.
    enter_count_site_ = unit_.segments[Segment::kCode].Length() + 8;
    entered_locals_ = function.local_count;
  }
  unit_.emitter.EmitSymbolImmediate(Opcode::kENTER, *function.exit_label, Segment::kCode,
                                    function.exit_label->defined ? function.exit_label->place : -1,
                                    function.local_count);
  if (Compiler().debug_switch == kFlagOn) {
    gen_.EmitAt(Opcode::kPUSHCONTEXT, gen_.TextConstant(function.name));
    EmitSourceName();
  }
  unit_.symbols.Table(Segment::kStack).Walk([this](MacObject* local) {
    // Passes over the result and the parameters, whose indices are negative: the prolog constructs
    // the function's own locals and nothing else.
    if (local->value.frame_index <= 0) return;
    if (local->type_code == TypeCode::kRecord && local->type != nullptr) {
      MacConstant& descriptor = gen_.RecordDescriptor(*local->type);
      unit_.emitter.EmitSymbolImmediate(Opcode::kMAKERECORDBP, descriptor, Segment::kConst, descriptor.place,
                                        local->value.frame_index);
    } else if (local->type_code == TypeCode::kString) {
      unit_.emitter.EmitImmediate(Opcode::kMAKESTRINGBP, local, local->value.frame_index);
    } else if (local->type_code == TypeCode::kDbField) {
      unit_.emitter.EmitImmediate(Opcode::kMAKEDBFIELDBP, local, local->value.frame_index);
    } else if (local->type_code == TypeCode::kArray) {
      // A bare ARRAY local: the frame cell only, as the run time reads it.
      unit_.emitter.EmitImmediate(Opcode::kMAKEARRAYBP, local, local->value.frame_index);
    }
  });
}

void Parser::Epilogue() {
  EnsureProlog();
  MacFunction& function = *function_;
  // Cells of hoisted loop bounds, added after ENTER was emitted.
  if (enter_count_site_ >= 0 && function.local_count != entered_locals_) {
    // Overwrites the count inside the ENTER already emitted. If it went out with 2 locals and a
    // loop bound later took a cell of its own, 3 is written here.
    qvtcom::PutI32(unit_.segments[Segment::kCode].Bytes() + enter_count_site_, function.local_count);
  }
  if (function.has_result && !returned_value_) MacError(msg::kMustReturnValue);
  for (MacLabel* label : source_labels_) {
    if (!label->defined) {
      // The label is stored with the function's name and one more character in front; for a
      // function MAIN the first five characters are cut, so the message shows the name as written
      // in the source.
      MacError(msg::kSymbolNotDefined, label->name.substr(function.name.size() + 1));
      label->pending.clear();
    }
  }
  // Defined ahead of the destruction code, so jumps to the exit label also run the clean-up below.
  DefineLabel(*function.exit_label);
  if (Compiler().debug_switch == kFlagOn) {
    gen_.TextConstant(function.name);
    unit_.emitter.Emit(Opcode::kPOPCONTEXT);
  }
  unit_.symbols.Table(Segment::kStack).Walk([this](MacObject* local) {
    // By-reference parameters have another addressing mode and are left alone, as is the result,
    // which must outlive the frame. By-value STRING parameters are destroyed here although the
    // prolog did not construct them; records are limited to the function's own locals.
    if (local->value.addressing_mode != AddressingMode::kFrame || local->name == "@@RETURN@@") return;
    if (local->type_code == TypeCode::kRecord && local->type != nullptr && local->value.frame_index >= 1) {
      MacConstant& descriptor = gen_.RecordDescriptor(*local->type);
      unit_.emitter.EmitSymbolImmediate(Opcode::kDELRECORDBP, descriptor, Segment::kConst, descriptor.place,
                                        local->value.frame_index);
    } else if (local->type_code == TypeCode::kString) {
      unit_.emitter.EmitImmediate(Opcode::kDELSTRINGBP, local, local->value.frame_index);
    } else if (local->type_code == TypeCode::kDbField) {
      unit_.emitter.EmitImmediate(Opcode::kDELDBFIELDBP, local, local->value.frame_index);
    } else if (local->type_code == TypeCode::kArray) {
      unit_.emitter.EmitImmediate(Opcode::kDELARRAYBP, local, local->value.frame_index);
    }
  });
  unit_.symbols.EndFunction(function);
  unit_.emitter.Emit(Opcode::kLEAVE);
  // The cells RETURN is given are the parameters plus one for a result: two parameters and a
  // result make 3, matching frame indices -5 to -3.
  const auto cells = static_cast<std::int32_t>(function.parameters.size()) + (function.has_result ? 1 : 0);
  unit_.emitter.EmitImmediate(Opcode::kRETURN, nullptr, cells);
  unit_.emitter.SetGenerating(false);
  // A null function_ marks the program level again; ParseProgram's recovery relies on it.
  function_ = nullptr;
  blocks_.clear();
}

MacLabel& Parser::Label(std::string_view name) {
  // Finds or creates, so a jump ahead and the later definition share one label object, whichever
  // comes first.
  if (MacObject* found = unit_.symbols.Table(Segment::kCode).Find(name); found != nullptr) {
    if (found->kind == ObjectKind::kLabel) return static_cast<MacLabel&>(*found);
  }
  return *unit_.symbols.Create<MacLabel>(name, Segment::kCode, unit_.types.Invalid());
}

MacLabel& Parser::NewLabel(std::string_view kind) {
  // The number as "@%05d@" would write it, without a format run for every label.
  char digits[16];
  // Digits are written backwards from the end of the buffer and then padded: 42 becomes "00042".
  // Numbers above 99999 keep all their digits, at most ten for 32 bits, so 16 characters are
  // enough.
  char* end = digits + sizeof digits;
  char* first = end;
  auto number = static_cast<std::uint32_t>(++label_counter_);
  do {
    *--first = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (end - first < 5) *--first = '0';
  label_name_.assign(function_->name);
  label_name_.append(kind);
  label_name_.push_back('@');
  label_name_.append(first, end);
  label_name_.push_back('@');
  return Label(label_name_);
}

void Parser::DefineLabel(MacLabel& label) {
  unit_.symbols.Place(label);
  // Control may arrive here by a jump from a place where the index checks were not made, so checks
  // remembered from the code above no longer count.
  unit_.emitter.ForgetCheckedIndices();
  label.line = unit_.emitter.LastLineNumber();
  unit_.emitter.ListDefinition(label);
}

void Parser::EmitSourceName() {
  const SourceFile* source = CurrentSource();
  std::string name = source != nullptr ? source->Name() : std::string();
  // Drops the directory and drive: "C:\src\main.d" becomes "main.d", then "MAIN.D" in capitals.
  // Without a current source the name stays empty.
  if (const std::size_t cut = name.find_last_of("\\/:"); cut != std::string::npos) name.erase(0, cut + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  gen_.EmitAt(Opcode::kSOURCENAME, gen_.TextConstant(name));
}

void Parser::RecordSourceLine() {
  if (Compiler().debug_switch != kFlagOn || !unit_.emitter.Generating()) return;
  const SourceFile* source = CurrentSource();
  // Several statements on one line need a single label, so a line equal to the last one recorded
  // is left at once.
  if (source == nullptr || source->LineNumber() == last_line_label_) return;
  last_line_label_ = source->LineNumber();
  std::string name = source->Name();
  if (const std::size_t cut = name.find_last_of("\\/:"); cut != std::string::npos) name.erase(0, cut + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  MacLabel& label = Label("LINE:" + std::to_string(last_line_label_) + "," + name);
  // A label already defined keeps its first position; defining it again would move the line to
  // later code.
  if (label.defined) return;
  DefineLabel(label);
  // DefineLabel has just set the emitter's line number, so the source's own line is written after
  // it.
  label.line = last_line_label_;
}

void Parser::Jump(Opcode op, MacLabel& label) {
  // A label not yet defined has no place, so -1 is passed for a jump ahead.
  unit_.emitter.EmitSymbol(op, label, Segment::kCode, label.defined ? label.place : -1);
}

}  // namespace dvclib
