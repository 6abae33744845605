// The parser's statements and expressions: control flow with its labels, PRINT, the
// identifier statement (assignment, call or label), and precedence climbing over the
// operator levels down to operands and calls.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/message_table.h"
#include "Dvclib/parser/parser.h"
#include "Qvtcom/base/callmeback.h"
#include "dvcommon/host_codes.h"

namespace dvclib {

using dvcommon::Opcode;

// Reads statements and expressions by recursive descent and emits code while reading, with no tree
// in between. An expression leaves its result in the generator's current entry, and the statement
// that asked for it stores it, tests it with a jump or discards it. Loops put their jump targets
// on blocks_, where BREAK, CONTINUE and RETURN find them. The checks made here print a message and
// throw SkipError, which the nearest Compound catches to carry on with a later statement. This
// guard counts the recursion through one shared depth, so that deeply nested source ends in a
// message and not in an exhausted stack.
class Parser::NestingGuard {
 public:
  // Statement, Expression and Operand each take one level. In a statement at depth 1 the outer
  // expression is 2 and its operand 3, and each pair of parentheses adds two more: 126 pairs reach
  // 255 and pass, 127 would reach 257 and fail.
  static constexpr int kMaxNesting = 256;
  explicit NestingGuard(int& nesting) : nesting_(nesting) {
    if (++nesting_ > kMaxNesting) {
      // The destructor does not run for an object whose constructor throws, so the level is given
      // back by hand.
      --nesting_;
      MacError(msg::kSyntaxError, "nesting too deep");
      throw SkipError{};
    }
  }
  ~NestingGuard() { --nesting_; }
  // A copy would run the destructor twice for one increment and leave the depth too low.
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& nesting_;
};

// statement -> compound | ';' | identstat | command | keywordstat   (one per case below)
void Parser::Statement() {
  NestingGuard guard(nesting_);
  // Entries left by a statement that SkipError cut short must not reach the next one. Nested
  // statements reset too, so a control statement has to use up its value, as IF does with its
  // jump, before it reads its body.
  gen_.Stack().Reset();
  // An error inside FOR's parentheses leaves this flag set. If it stayed set, later assignments
  // would no longer ask for their semicolon.
  in_for_header_ = false;
  // Braces and empty statements return before the prolog and the source line are dealt with, so
  // they cause neither by themselves.
  if (IsOperator(tok::kOpenBrace)) return Compound();
  if (IsOperator(tok::kSemicolon)) {
    Next();
    return;
  }
  EnsureProlog();
  RecordSourceLine();
  if (IsIdentifier()) {
    IdentifierStatement();
    return;
  }
  // A type name is refused here, so a declaration cannot stand where a statement is expected.
  if (unit_.scanner.Category() != TokenCategory::kKeyword || IsTypeName()) SyntaxError();
  if (unit_.scanner.Class() == KeywordClass::kCommand) return CommandStatement();
  switch (unit_.scanner.KeywordToken()) {
    case kw::kIf:
      return IfStatement();
    case kw::kWhile:
      return WhileStatement();
    case kw::kDo:
      return DoStatement();
    case kw::kFor:
      return ForStatement();
    case kw::kBreak:
      return BreakContinue(true);
    case kw::kContinue:
      return BreakContinue(false);
    case kw::kReturn:
      return ReturnStatement();
    case kw::kGoto:
      return GotoStatement();
    case kw::kSwitch:
      return SwitchStatement();
    case kw::kCase:
      return CaseStatement();
    case kw::kDefault:
      return DefaultStatement();
    case kw::kTry:
      return TryStatement();
    case kw::kThrow:
      return ThrowStatement();
    case kw::kThrowHandle:
      return ThrowHandleStatement();
    case kw::kLoad:
    case kw::kUnload:
    case kw::kCload:
    case kw::kCunload:
    case kw::kMetaCmd:
      return StringCommand(unit_.scanner.KeywordToken());
    case kw::kCatch:
      // A CATCH or ELSE that belongs to a statement is read by that statement. IfStatement, for
      // one, looks for ELSE right after its branch, so one that arrives here has no owner.
      MacError(msg::kCatchMissing);
      throw SkipError{};
    case kw::kElse:
      MacError(msg::kElseWithoutIf);
      throw SkipError{};
    default:
      SyntaxError();
  }
}

// compound -> '{' { statement } '}'
void Parser::Compound() {
  Next();
  while (!at_end_ && !IsOperator(tok::kCloseBrace)) {
    // The handler sits inside the loop, so one bad statement costs only itself and the rest of the
    // block is still parsed and checked.
    try {
      Statement();
    } catch (const SkipError&) {
      SkipStatement();
    }
  }
  if (at_end_) {
    MacError(msg::kUnexpectedEof);
    throw SkipError{};
  }
  // This also takes the brace that IdentifierStatement accepted in place of a semicolon and left
  // unread.
  Next();
}

// condition -> '(' expression ')'
void Parser::Condition(std::string_view word) {
  // The word is the keyword shown in the messages about missing parentheses.
  Expect(tok::kOpenParen, msg::kExpectedParenAfter, word);
  Expression();
  // The conditional jumps that follow test an INT, whatever type the expression had.
  gen_.Convert(gen_.Current(), TypeCode::kInt);
  Expect(tok::kCloseParen, msg::kExpectedCloseParen, word);
}

// if -> IF condition statement [ ELSE statement ]
void Parser::IfStatement() {
  Next();
  Condition("IF");
  MacLabel& otherwise = NewLabel("@ELSE@IF");
  // Without ELSE this jump lands right behind the branch. With ELSE it lands behind the jump that
  // ends the branch, at the first instruction of the other one.
  Jump(Opcode::kJUMPIFZERO, otherwise);
  Statement();
  // The check comes straight after the inner statement, so in nested IFs an ELSE goes to the
  // nearest one.
  if (IsKeyword(kw::kElse)) {
    Next();
    MacLabel& end = NewLabel("@END@IF");
    Jump(Opcode::kJUMP, end);
    DefineLabel(otherwise);
    Statement();
    DefineLabel(end);
    return;
  }
  DefineLabel(otherwise);
}

// while -> WHILE condition statement
void Parser::WhileStatement() {
  Next();
  MacLabel& begin = NewLabel("@BEGIN@WHILE");
  MacLabel& end = NewLabel("@END@WHILE");
  // The label stands before the condition, so that the jump at the end of the body evaluates the
  // test again.
  DefineLabel(begin);
  Condition("WHILE");
  Jump(Opcode::kJUMPIFZERO, end);
  // The first label is where CONTINUE goes and the second where BREAK goes. The entry exists only
  // while the body is read.
  blocks_.push_back({BlockKind::kWhile, &begin, &end});
  Statement();
  blocks_.pop_back();
  Jump(Opcode::kJUMP, begin);
  DefineLabel(end);
}

// do -> DO statement WHILE condition ';'
void Parser::DoStatement() {
  Next();
  MacLabel& begin = NewLabel("@BEGIN@DO");
  MacLabel& end = NewLabel("@END@DO");
  DefineLabel(begin);
  blocks_.push_back({BlockKind::kDo, &begin, &end});
  Statement();
  blocks_.pop_back();
  // The body has been read completely here, so this WHILE closes the DO and does not open a loop
  // of its own.
  if (!IsKeyword(kw::kWhile)) {
    MacError(msg::kExpectedWhile);
    throw SkipError{};
  }
  Next();
  Condition("WHILE");
  Jump(Opcode::kJUMPIFNOTZERO, begin);
  DefineLabel(end);
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// for -> FOR '(' [ identstat { ',' identstat } ] ';' [ expression ] ';' [ identstat { ',' identstat } ] ')' statement
void Parser::ForStatement() {
  Next();
  Expect(tok::kOpenParen, msg::kExpectedParenAfter, "FOR");
  // Reads one comma-separated list of the header, which may be empty, together with its
  // terminator. The flag makes IdentifierStatement leave the comma or terminator for this loop to
  // read.
  auto assignments = [this](tok::Code terminator) {
    in_for_header_ = true;
    while (!IsOperator(terminator)) {
      if (!IsIdentifier()) SyntaxError();
      IdentifierStatement();
      if (!IsOperator(tok::kComma)) break;
      Next();
    }
    in_for_header_ = false;
    if (terminator == tok::kSemicolon) {
      Expect(terminator, msg::kExpectedSemicolon);
    } else {
      Expect(terminator, msg::kExpectedCloseParen, "FOR");
    }
  };
  assignments(tok::kSemicolon);
  MacLabel& test = NewLabel("@TEST@FOR");
  MacLabel& step = NewLabel("@STEP@FOR");
  MacLabel& body = NewLabel("@BODY@FOR");
  MacLabel& end = NewLabel("@END@FOR");
  DefineLabel(test);
  LoopBound bound;
  bool hoisted = false;
  // An empty test emits no jump to the end, so such a loop is left only from inside its body.
  if (!IsOperator(tok::kSemicolon)) {
    const bool capture = MayHoistLoopBound();
    if (capture) unit_.emitter.StartCapture();
    // An error in the test must not leave the emitter capturing, so the capture is ended before
    // the exception travels on.
    try {
      Expression();
      gen_.Convert(gen_.Current(), TypeCode::kInt);
    } catch (...) {
      if (capture) unit_.emitter.KeepCapture();
      throw;
    }
    if (capture) hoisted = HoistLoopBound(&bound);
    Jump(Opcode::kJUMPIFZERO, end);
  }
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
  // The step is read before the body and so is emitted before it. The order in the code is test,
  // step, body: a passed test jumps over the step, the body jumps back to the step, and the step
  // jumps back to the test.
  Jump(Opcode::kJUMP, body);
  // The code from here on, step and body, is what could change the hoisted bound. The place is
  // kept for the check after the body.
  const std::int32_t step_place = unit_.segments[Segment::kCode].Length();
  // A label that the source sets inside the loop raises the count, and the bound is then
  // recomputed on each turn.
  const std::int32_t labels_before = labels_defined_;
  DefineLabel(step);
  assignments(tok::kCloseParen);
  // With a hoisted bound the step goes back to the test itself, or to the bound's
  // recomputation when the loop may change it (known after the body).
  MacLabel& back = hoisted ? NewLabel("@RETEST@FOR") : test;
  // The jump may be emitted before its label has a place, since the choice between the two targets
  // below is made only after the body.
  Jump(Opcode::kJUMP, back);
  DefineLabel(body);
  blocks_.push_back({BlockKind::kFor, &step, &end});
  Statement();
  blocks_.pop_back();
  Jump(Opcode::kJUMP, step);
  if (hoisted) {
    if (labels_defined_ == labels_before && LoopBoundUnchanged(bound, step_place)) {
      // The bound holds for the whole loop, so the retest label gets the place of the test itself
      // and no code is added for it.
      unit_.symbols.PlaceAt(back, bound.test->place);
      unit_.emitter.ForgetCheckedIndices();
    } else {
      // This code follows the body's jump to the step, so it is not run by falling into it. The
      // step jumps here, the bound is computed anew and control goes on to the test.
      DefineLabel(back);
      EmitLoopBound(bound);
      Jump(Opcode::kJUMP, *bound.test);
    }
  }
  DefineLabel(end);
}

// break -> ( BREAK | CONTINUE ) ';'
void Parser::BreakContinue(bool is_break) {
  Next();
  // The search runs from the innermost block outwards and unwinds each block it leaves, the target
  // included, before the jump. The entries stay on blocks_, because the source that follows is
  // still inside them. CONTINUE passes over a SWITCH to the loop around it.
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
    Unwind(*block);
    if (block->kind == BlockKind::kDo || block->kind == BlockKind::kWhile || block->kind == BlockKind::kFor ||
        (is_break && block->kind == BlockKind::kSwitch)) {
      Jump(Opcode::kJUMP, is_break ? *block->second : *block->first);
      Expect(tok::kSemicolon, msg::kExpectedSemicolon);
      return;
    }
  }
  MacError(is_break ? msg::kBreakOutOfContext : msg::kContinueOutOfContext);
  throw SkipError{};
}

// return -> RETURN [ expression ] ';'
void Parser::ReturnStatement() {
  Next();
  if (function_->has_result) {
    Expression();
    // The result is kept in a stack object with a reserved name, so it survives the unwinding
    // below and the jump to the exit.
    MacObject* result = unit_.symbols.Table(Segment::kStack).Find("@@RETURN@@");
    gen_.Store(*result);
    returned_value_ = true;
  } else if (!IsOperator(tok::kSemicolon)) {
    MacError(msg::kVoidReturnsValue, function_->name);
    throw SkipError{};
  }
  // The value is stored before the open CATCH lists go: it may be a caught value.
  for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) Unwind(*block);
  Jump(Opcode::kJUMP, *function_->exit_label);
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// stringcmd -> ( LOAD | UNLOAD | CLOAD | CUNLOAD | METACMD ) expression ';'
void Parser::StringCommand(std::int32_t token) {
  Next();
  Expression();
  const TypeCode type = gen_.Current().type;
  // The check looks at the type before conversion, so a number is refused here and not turned into
  // text.
  if (type != TypeCode::kString && type != TypeCode::kDbField) {
    MacError(msg::kExpectedStringArgument);
    throw SkipError{};
  }
  gen_.Convert(gen_.Current(), TypeCode::kString);
  switch (token) {
    case kw::kLoad:
      unit_.emitter.Emit(Opcode::kLOADFILE);
      break;
    case kw::kUnload:
      unit_.emitter.Emit(Opcode::kUNLOADFILE);
      break;
    case kw::kCload:
      unit_.emitter.Emit(Opcode::kCLOAD);
      break;
    case kw::kCunload:
      unit_.emitter.Emit(Opcode::kCUNLOAD);
      break;
    default: {
      // The host accepts or refuses the text (known for a literal operand).
      const std::string text = gen_.Current().text;
      gen_.Discard();
      // METACMD takes effect during compilation: the host is called here and the command gets no
      // instruction of its own. Without a host nothing is called.
      if (CallMeBack* host = unit_.Host(); host != nullptr) {
        std::string argument = text;
        // Zero means refusal. It is reported without a throw, so the semicolon is still read. The
        // host gets a writable copy, which leaves the original text for the message.
        if (host->Call(hostcode::kMetaCommand, argument.data(), nullptr) == 0) MacError(msg::kMetaCmdFailed, text);
      }
      break;
    }
  }
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// goto -> GOTO NAME ';'
void Parser::GotoStatement() {
  Next();
  if (!IsIdentifier()) SyntaxError();
  // The function's name is part of the label's, so DONE in F and DONE in MacMain are the separate
  // labels F@DONE and MacMain@DONE.
  MacLabel& label = Label(function_->name + "@" + std::string(unit_.scanner.Text()));
  // A label not yet defined is noted at each GOTO, so two forward jumps to the same label note it
  // twice.
  if (!label.defined) source_labels_.push_back(&label);
  Jump(Opcode::kJUMP, label);
  Next();
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// identstat -> NAME ':' | ( NAME call | NAME access '=' expression ) ';'   (no ';' in FOR or before '}')
void Parser::IdentifierStatement() {
  // The name is copied because the scanner's text does not outlive Next, and the messages below
  // still need it.
  const std::string name(unit_.scanner.Text());
  MacObject* object = unit_.symbols.Lookup(name, unit_.Host());
  // Only a name that is not a known symbol can become a label. A variable's name followed by a
  // colon is read as an assignment and fails at the missing equals sign.
  if (object == unit_.symbols.Invalid()) {
    Next();
    if (IsOperator(tok::kColon)) {
      MacLabel& label = Label(function_->name + "@" + name);
      if (label.defined) {
        MacError(msg::kDefinedTwice, name);
      } else {
        DefineLabel(label);
        // ForStatement compares this count before and after its step and body.
        ++labels_defined_;
      }
      // The colon ends the statement, and no semicolon is expected after it.
      Next();
      return;
    }
    MacError(msg::kSymbolNotDefined, name);
    throw SkipError{};
  }
  if (object->IsFunction()) {
    Next();
    if (!IsOperator(tok::kOpenParen)) {
      MacError(msg::kExpectedParenTo, name);
      throw SkipError{};
    }
    Call(static_cast<MacFunction&>(*object));
    // A call used as a statement has no reader for its result, so the entry is dropped.
    gen_.Discard();
  } else {
    Next();
    // The target, with its subscripts, is worked out before the right side is read.
    MacObject& target = AccessPath(*object);
    if (!IsOperator(tok::kAssign)) {
      MacError(msg::kSyntaxError, at_end_ ? std::string_view("EOF") : unit_.scanner.Text());
      throw SkipError{};
    }
    Next();
    Expression();
    if (target.kind == ObjectKind::kConstant) MacFatalError("Parser Internal Error %s", "STORE Constant Data");
    gen_.Store(target);
  }
  // Inside FOR's parentheses the caller reads the separator.
  if (in_for_header_) return;
  // "}" in place of ";" ends the statement and closes the brace.
  if (IsOperator(tok::kCloseBrace)) return;
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// expression -> level(12)   (a '=' after it is an error)
void Parser::Expression() {
  NestingGuard guard(nesting_);
  // Level 12 admits the loosest operators. False means that not even a first operand was found.
  if (!Level(12)) SyntaxError();
  // This catches an assignment written for a comparison: in IF (A = 1) the expression ends after A
  // and the equals sign is still there.
  if (IsOperator(tok::kAssign)) {
    MacError(msg::kSyntaxError, "Invalid =");
    throw SkipError{};
  }
}

// level(n) -> level(n-1) { OPERATOR(n) level(n-1) };  level(3) -> operand
// Read by precedence climbing, which makes the same calls in the same order without a
// call per level for every operand: after the left operand, each operator of a level up
// to n takes as its right operand what binds tighter than itself.
bool Parser::Level(int level) {
  if (!Operand()) return false;
  if (level <= 3) return true;
  for (;;) {
    const Scanner& scanner = unit_.scanner;
    if (at_end_ || scanner.Category() != TokenCategory::kOperator || scanner.Level() < 4 ||
        scanner.Level() > level || scanner.Code() < tok::kMultiply || scanner.Code() > tok::kLogOr) {
      return true;
    }
    // Both values are copied, since the scanner is held by reference and Next replaces its token.
    const tok::Code op = scanner.Code();
    const int operator_level = scanner.Level();
    gen_.BeginRightOperand();
    Next();
    // The right side stops at operators of the same level, which groups to the left. In A - B - C
    // the first minus takes only B, is finished, and the loop then subtracts C from that result.
    if (!Level(operator_level - 1)) SyntaxError();
    gen_.FinishBinary(op);
  }
}

// operand -> NAME call | NAME access | LITERAL | '(' expression ')' | ( '-' | '+' | '!' ) operand
bool Parser::Operand() {
  // Signs and NOT recurse straight into Operand without passing through Expression, so a long
  // chain of them has to be counted here.
  NestingGuard guard(nesting_);
  if (at_end_) return false;
  const Scanner& scanner = unit_.scanner;
  if (scanner.Category() == TokenCategory::kKeyword) SyntaxError();
  if (scanner.Category() == TokenCategory::kIdentifier) {
    // The object found has exactly the identifier's name, which names it after Next.
    MacObject* object = unit_.symbols.Lookup(scanner.Text(), unit_.Host());
    if (object == unit_.symbols.Invalid()) {
      MacError(msg::kSymbolNotDefined, scanner.Text());
      throw SkipError{};
    }
    Next();
    if (object->IsFunction()) {
      if (!IsOperator(tok::kOpenParen)) {
        MacError(msg::kExpectedParenTo, object->name);
        throw SkipError{};
      }
      Call(static_cast<MacFunction&>(*object));
      return true;
    }
    gen_.Load(AccessPath(*object));
    return true;
  }
  const std::string_view text = scanner.Text();  // valid until the Next below
  switch (scanner.Code()) {
    case tok::kIntLiteral:
      // The cast keeps the low 32 bits, so the digits 4294967295 would load as -1.
      gen_.LoadInt(static_cast<std::int32_t>(std::strtoll(std::string(text).c_str(), nullptr, 10)));
      break;
    case tok::kLongIntLiteral: {
      std::int64_t value = 0;
      std::from_chars(text.data(), text.data() + text.size(), value);
      gen_.LoadLongInt(value);
      break;
    }
    case tok::kRealLiteral: {
      double value = 0;
      // The conversion reads the point as the decimal sign whatever the locale, and needs no
      // terminated copy of the text.
      std::from_chars(text.data(), text.data() + text.size(), value);
      gen_.LoadReal(value);
      break;
    }
    case tok::kStringLiteral:
      gen_.LoadString(text);
      break;
    case tok::kCharLiteral:
      // The character counts as signed, so byte 255 loads as -1. An empty literal loads 0.
      gen_.LoadInt(text.empty() ? 0 : static_cast<std::int32_t>(static_cast<signed char>(text[0])));
      break;
    case tok::kOpenParen:
      Next();
      Expression();
      if (!IsOperator(tok::kCloseParen)) {
        MacError(msg::kUnbalancedParentheses);
        throw SkipError{};
      }
      // The closing parenthesis is consumed by the Next after the switch, like a literal.
      break;
    case tok::kMinus:
    case tok::kUnaryMinus:
      Next();
      // A sign takes a single operand and not an expression, so -A * B negates A before the
      // multiplication.
      if (!Operand()) SyntaxError();
      gen_.Negate();
      return true;
    case tok::kPlus:
    case tok::kUnaryPlus:
      Next();
      if (!Operand()) SyntaxError();
      return true;
    case tok::kNot:
      Next();
      if (!Operand()) SyntaxError();
      gen_.Not();
      return true;
    default:
      // No message is given here; the caller decides whether a missing operand is an error.
      return false;
  }
  Next();
  return true;
}

// call -> '(' [ argument { ',' argument } ] ')';  argument -> expression | NAME access (by reference)
void Parser::Call(MacFunction& function) {
  ExpressionStack& stack = gen_.Stack();
  const TypeCode result = function.type_code;
  // Only a script function without a result goes without a cell. Functions of the other call kinds
  // get one even when they return VOID.
  const bool result_cell = result != TypeCode::kVoid || function.call_kind != CallKind::kScript;
  // The empty result value has to exist before the push below puts it into the cell.
  if (result == TypeCode::kString) unit_.emitter.Emit(Opcode::kMAKESTRING);
  if (result == TypeCode::kDbField) unit_.emitter.Emit(Opcode::kMAKEDBFIELD);
  // Counts the stack entries made for this call, result cell and arguments together, so that the
  // same number can be taken off at the end.
  std::size_t pushed = 0;
  const bool c_function = function.external && function.call_kind != CallKind::kScript && !function.IsBuiltin();
  if (result_cell && c_function && result == TypeCode::kReal) {
    // The run time takes a C function's REAL result from the floating-point register
    // only when the result cell carries a type entry saying so.
    unit_.emitter.EmitImmediate(Opcode::kPUSHTYPE, nullptr, static_cast<std::int32_t>(TypeCode::kReal));
    stack.Advance();
    ++pushed;
  } else if (result_cell) {
    unit_.emitter.Emit(Opcode::kPUSH);
    stack.Advance();
    ++pushed;
  }
  const bool typed = function.call_kind == CallKind::kCpp || function.call_kind == CallKind::kC ||
                     function.call_kind == CallKind::kSynchronousC;
  // The caller has already checked that this token is the opening parenthesis.
  Next();
  for (std::size_t i = 0; i < function.parameters.size(); ++i) {
    if (i > 0) {
      // For two parameters, F(1) fails here because a parenthesis stands where the comma should
      // be. F(1, 2, 3) passes the loop and fails at the check for the closing parenthesis.
      if (!IsOperator(tok::kComma)) {
        MacError(msg::kArgumentCountDiffers);
        throw SkipError{};
      }
      Next();
    }
    const MacFunction::Parameter& parameter = function.parameters[i];
    TypeCode pushed_type = parameter.type;
    // A C function gets a DBFIELD argument as the field object its variable is bound to:
    // the variable's address goes on the stack, and the run time looks the field up.
    const bool field_object =
        typed && c_function && parameter.type == TypeCode::kDbField && parameter.passing != PassingKind::kByReference;
    if (parameter.passing == PassingKind::kByReference || field_object) {
      // An address is needed, so the argument must begin with a variable's name; a literal is a
      // syntax error.
      if (!IsIdentifier()) SyntaxError();
      MacObject* object = unit_.symbols.Lookup(unit_.scanner.Text(), unit_.Host());
      if (object == unit_.symbols.Invalid() || object->IsFunction()) {
        MacError(msg::kSymbolNotDefined, unit_.scanner.Text());
        throw SkipError{};
      }
      Next();
      LoadAccessedAddress(AccessPath(*object));
      pushed_type = field_object ? TypeCode::kDbField : TypeCode::kPointer;
    } else {
      Expression();
      gen_.Convert(gen_.Current(), parameter.type);
    }
    if (typed) {
      unit_.emitter.EmitImmediate(Opcode::kPUSHTYPE, nullptr, static_cast<std::int32_t>(pushed_type));
    } else {
      unit_.emitter.Emit(Opcode::kPUSH);
    }
    stack.Advance();
    ++pushed;
  }
  if (!IsOperator(tok::kCloseParen)) {
    MacError(msg::kArgumentCountDiffers);
    throw SkipError{};
  }
  Next();
  if (function.IsBuiltin()) {
    unit_.emitter.Emit(static_cast<Opcode>(function.instruction));
  } else if (function.external) {
    // The table is indexed by the numeric value of the call kind, so its order has to follow that
    // enumeration.
    static constexpr Opcode kCallByKind[] = {Opcode::kCALLDYNAMIC, Opcode::kCPPCALL, Opcode::kCCALL, Opcode::kFCCALL,
                                             Opcode::kSCCALL};
    const auto kind = static_cast<std::size_t>(function.call_kind);
    MacConstant& cell = gen_.CallCell(function);
    if (kind == 0) {
      gen_.EmitAt(Opcode::kCALLDYNAMIC, cell);
    } else {
      // The count covers the arguments only, without the result cell.
      unit_.emitter.EmitSymbolImmediate(kCallByKind[kind], cell, Segment::kConst, cell.place,
                                        static_cast<std::int32_t>(function.parameters.size()));
    }
  } else {
    // A function that is called before its definition has no place yet, and -1 stands in the
    // instruction until then.
    unit_.emitter.EmitSymbol(Opcode::kCALL, function, Segment::kCode, function.defined ? function.place : -1);
  }
  // The expression stack returns to its depth before the call, and the current entry there becomes
  // the result.
  for (; pushed > 0; --pushed) stack.Retreat();
  if (Compiler().debug_switch == kFlagOn) EmitSourceName();
  MacValue& entry = gen_.Current();
  // The entry is cleared first, so that nothing of an earlier value, such as a literal's text, is
  // taken for the result's.
  entry = MacValue{};
  entry.type = result == TypeCode::kVoid ? TypeCode::kUnknown : result;
}

}  // namespace dvclib
