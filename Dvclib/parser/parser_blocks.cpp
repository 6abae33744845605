// The parser's SWITCH with its case and jump tables, and the exception statements: TRY
// with its CATCH clauses, THROW, and the unwinding of open TRY and CATCH blocks that
// BREAK, CONTINUE and RETURN need.
//
// A thrown list and a catch list have one shape: per value three cells (the address of its
// type name, its type code, the value), then the number of cells. The catch list is pushed
// where the TRY statement had the stack, so a clause's parameters are frame references at
// fixed indices above the locals.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/message_table.h"
#include "Dvclib/parser/parser.h"

namespace dvclib {

using dvcommon::Opcode;

namespace {

// Cells an open CATCH clause keeps on the stack: its list and the count.
std::int32_t BlocksCatchCells(std::int32_t parameters) { return 3 * parameters + 1; }

void BlocksPutWord(MacSegment& segment, std::int32_t at, std::int32_t value) {
  for (int b = 0; b < 4; ++b) {
    segment.Bytes()[at + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * b));
  }
}

}  // namespace

std::int32_t Parser::CatchDepth() const {
  std::int32_t cells = 0;
  for (const Block& block : blocks_) {
    if (block.kind == BlockKind::kCatch) cells += BlocksCatchCells(block.catch_count);
  }
  return cells;
}

void Parser::Unwind(const Block& block) {
  if (block.kind == BlockKind::kTry) {
    unit_.emitter.Emit(Opcode::kPOPTRY);
  } else if (block.kind == BlockKind::kCatch) {
    unit_.emitter.EmitImmediate(Opcode::kPOPN, nullptr, BlocksCatchCells(block.catch_count));
    unit_.emitter.Emit(Opcode::kENDTHROW);
    unit_.emitter.Emit(Opcode::kRMUSRSTK);
  }
}

// switch -> SWITCH condition statement
void Parser::SwitchStatement() {
  Next();
  MacLabel& own = NewLabel("@");
  DefineLabel(own);
  MacLabel& end = NewLabel("@END@SWITCH");
  Condition("SWITCH");
  MacLabel& code = Label(own.name + "SWITCHCODE@");
  Jump(Opcode::kJUMP, code);
  blocks_.push_back({BlockKind::kSwitch, &own, &end});
  const std::size_t index = blocks_.size() - 1;
  Statement();
  Block block = std::move(blocks_[index]);
  blocks_.resize(index);

  // Without DEFAULT an unmatched value goes on after the body.
  if (block.default_label == nullptr) {
    block.default_label = &Label(own.name + "@DEFAULT");
    DefineLabel(*block.default_label);
    block.cases.insert(block.cases.begin(), {0, block.default_label});
  }
  Jump(Opcode::kJUMP, end);
  DefineLabel(code);

  // Element 0: the DEFAULT label; then the CASE values with their labels, newest first.
  std::vector<CaseLabel> rows{{0, block.default_label}};
  for (const CaseLabel& c : block.cases) {
    if (c.label != block.default_label) rows.push_back(c);
  }
  const auto bound = static_cast<std::int32_t>(block.cases.size());
  MacSegment& constants = unit_.segments[Segment::kConst];
  auto table = [&](const char* suffix) -> MacObject& {
    auto* object =
        unit_.symbols.Create<MacConstant>(own.name + suffix, Segment::kConst, unit_.types.Plain(TypeCode::kInt));
    object->AddDimension(bound);
    if (!constants.Fits(object->total_size)) MacError(msg::kSegmentOverflow, constants.Name());
    unit_.symbols.Place(*object);
    constants.Grow(object->total_size);
    return *object;
  };
  MacObject& cases = table("@CASETABLE");
  MacObject& jumps = table("@JUMPTABLE");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto at = static_cast<std::int32_t>(4 * i);
    BlocksPutWord(constants, cases.place + at, rows[i].value);
    BlocksPutWord(constants, jumps.place + at, rows[i].label->place);
    constants.AddRelocation(jumps.place + at, Segment::kCode, rows[i].label->place);
  }
  unit_.emitter.Emit(Opcode::kPUSH);
  unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, static_cast<std::int32_t>(rows.size()) - 1);
  gen_.EmitAt(Opcode::kSEARCHTBL, cases);
  unit_.emitter.Emit(Opcode::kPUSH);
  gen_.EmitAt(Opcode::kLOADINTIDX, jumps);
  unit_.emitter.Emit(Opcode::kJUMPIND);
  DefineLabel(end);
}

// case -> CASE constant_expression ':'
void Parser::CaseStatement() {
  if (blocks_.empty() || blocks_.back().kind != BlockKind::kSwitch) {
    MacError(msg::kCaseOutsideSwitch);
    throw SkipError{};
  }
  Next();
  // The value is folded: no instructions.
  unit_.emitter.SetGenerating(false);
  try {
    Expression();
    gen_.Convert(gen_.Current(), TypeCode::kInt);
  } catch (...) {
    unit_.emitter.SetGenerating(true);
    throw;
  }
  unit_.emitter.SetGenerating(true);
  const std::int32_t value = gen_.Current().GetInt();
  Block& block = blocks_.back();
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "@%06" PRId32, value);
  MacLabel& label = Label(block.first->name + suffix);
  if (label.defined) {
    MacError(msg::kCaseDefinedTwice, std::to_string(value));
    throw SkipError{};
  }
  DefineLabel(label);
  block.cases.insert(block.cases.begin(), {value, &label});
  Expect(tok::kColon, msg::kExpectedColonAfterCase);
}

// default -> DEFAULT ':'
void Parser::DefaultStatement() {
  if (blocks_.empty() || blocks_.back().kind != BlockKind::kSwitch) {
    MacError(msg::kDefaultOutsideSwitch);
    throw SkipError{};
  }
  Next();
  Block& block = blocks_.back();
  if (block.default_label != nullptr) {
    MacError(msg::kDefaultDefinedTwice);
    throw SkipError{};
  }
  block.default_label = &Label(block.first->name + "@DEFAULT");
  DefineLabel(*block.default_label);
  block.cases.insert(block.cases.begin(), {0, block.default_label});
  Expect(tok::kColon, msg::kExpectedColonAfterDefault);
}

// try -> TRY statement catch { catch }
void Parser::TryStatement() {
  Next();
  try_compiled_ = true;
  MacLabel* next = &NewLabel("@CATCH");
  MacLabel& end = NewLabel("@END@TRY");
  Jump(Opcode::kPUSHTRY, *next);
  blocks_.push_back({BlockKind::kTry, next, &end});
  Statement();
  blocks_.pop_back();
  unit_.emitter.Emit(Opcode::kPOPTRY);
  Jump(Opcode::kJUMP, end);
  if (!IsKeyword(kw::kCatch)) {
    MacError(msg::kCatchMissing);
    throw SkipError{};
  }
  while (IsKeyword(kw::kCatch)) {
    DefineLabel(*next);
    next = &NewLabel("@CATCH");
    CatchClause(*next, end);
  }
  // No clause took the list: it is thrown on.
  DefineLabel(*next);
  unit_.emitter.Emit(Opcode::kPOPTRY);
  unit_.emitter.Emit(Opcode::kRETHROW);
  DefineLabel(end);
}

// catch -> CATCH '(' [ type NAME { ',' type NAME } ] ')' statement
void Parser::CatchClause(MacLabel& next, MacLabel& end) {
  Next();
  if (!IsOperator(tok::kOpenParen)) {
    MacError(msg::kSyntaxError, "Expected (");
    throw SkipError{};
  }
  Next();
  const std::int32_t base = function_->local_count + CatchDepth();
  std::vector<std::string> names;
  while (!IsOperator(tok::kCloseParen)) {
    if (!IsTypeName()) SyntaxError();
    MacType* type = ParseType();
    if (!IsIdentifier()) {
      MacError(msg::kExpectedObject, at_end_ ? std::string_view("EOF") : unit_.scanner.Text());
      throw SkipError{};
    }
    const std::string name(unit_.scanner.Text());
    if (unit_.symbols.Table(Segment::kStack).Find(name) != nullptr) {
      MacError(msg::kDefinedTwice, name);
      throw SkipError{};
    }
    gen_.EmitAt(Opcode::kLOADADR, gen_.TextConstant(type->name));
    unit_.emitter.Emit(Opcode::kPUSH);
    unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, static_cast<std::int32_t>(type->code));
    unit_.emitter.Emit(Opcode::kPUSH);
    unit_.emitter.Emit(Opcode::kPUSH);
    // The value cell receives the address of the thrown value.
    MacObject* local = unit_.symbols.Create<MacVar>(name, Segment::kStack, unit_.types.Plain(type->code));
    local->value.addressing_mode = AddressingMode::kFrameReference;
    local->value.frame_index = base + 3 * static_cast<std::int32_t>(names.size()) + 3;
    local->defined = true;
    names.push_back(name);
    Next();
    if (!IsOperator(tok::kComma)) break;
    Next();
  }
  Expect(tok::kCloseParen, msg::kUnbalancedParentheses);
  const auto count = static_cast<std::int32_t>(names.size());
  unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, 3 * count);
  unit_.emitter.Emit(Opcode::kPUSH);
  Jump(Opcode::kCATCHFILTER, next);
  unit_.emitter.Emit(Opcode::kPOPTRY);
  blocks_.push_back({BlockKind::kCatch, &next, &end, count, {}, nullptr});
  try {
    Statement();
  } catch (...) {
    blocks_.pop_back();
    for (const std::string& name : names) unit_.symbols.RemoveLocal(name);
    throw;
  }
  blocks_.pop_back();
  Unwind({BlockKind::kCatch, &next, &end, count, {}, nullptr});
  for (const std::string& name : names) unit_.symbols.RemoveLocal(name);
  Jump(Opcode::kJUMP, end);
}

// throwlist -> type [ expression ] { ',' type [ expression ] }
void Parser::ThrowElements() {
  std::int32_t cells = 0;
  for (;;) {
    if (!IsTypeName()) SyntaxError();
    MacType* type = ParseType();
    gen_.EmitAt(Opcode::kLOADADR, gen_.TextConstant(type->name));
    unit_.emitter.Emit(Opcode::kPUSH);
    unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, static_cast<std::int32_t>(type->code));
    unit_.emitter.Emit(Opcode::kPUSH);
    if (IsOperator(tok::kComma) || IsOperator(tok::kSemicolon)) {
      unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, 0);
    } else {
      gen_.Stack().Reset();
      Expression();
      gen_.Convert(gen_.Current(), type->code);
    }
    unit_.emitter.Emit(Opcode::kPUSH);
    cells += 3;
    if (!IsOperator(tok::kComma)) break;
    Next();
  }
  unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, cells);
  unit_.emitter.Emit(Opcode::kPUSH);
}

// throwto -> THROW# handle ',' throwlist ';'
void Parser::ThrowHandleStatement() {
  MacObject& handle = HandleVariable();
  if (!IsOperator(tok::kComma)) {
    MacError(msg::kSyntaxError, "THROW#");
    throw SkipError{};
  }
  Next();
  unit_.emitter.EmitImmediate(Opcode::kMKUSRSTK, nullptr, 100);
  ThrowElements();
  gen_.Load(handle);
  unit_.emitter.Emit(Opcode::kPUSH);
  unit_.emitter.Emit(Opcode::kTHROWN);
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

// throw -> THROW [ throwlist ] ';'
void Parser::ThrowStatement() {
  Next();
  if (IsOperator(tok::kSemicolon)) {
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
      if (block->kind == BlockKind::kCatch) {
        unit_.emitter.Emit(Opcode::kRETHROW);
        break;
      }
    }
    Next();
    return;
  }
  unit_.emitter.EmitImmediate(Opcode::kMKUSRSTK, nullptr, 100);
  ThrowElements();
  unit_.emitter.Emit(Opcode::kTHROW);
  Expect(tok::kSemicolon, msg::kExpectedSemicolon);
}

}  // namespace dvclib
