// The parser's access paths: subscripts of arrays (row-major, the element index pushed for
// the indexed forms) and members of records (the member's address pushed for the indirect
// forms), in any sequence after a variable's name.
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/base/message_table.h"
#include "Dvclib/parser/parser.h"

namespace dvclib {

using dvcommon::Opcode;

// subscripts -> '[' expression ']' { '[' expression ']' }   (one per dimension)
void Parser::Subscripts(MacObject& array, bool push_index) {
  CodeEmitter& emitter = unit_.emitter;
  const std::int32_t n = array.dimension_count;
  std::int32_t k = 0;
  while (IsOperator(tok::kOpenBracket)) {
    if (k >= n) {
      MacError(msg::kIndexCountDiffers);
      throw SkipError{};
    }
    Next();
    const std::int32_t index_start = unit_.segments[Segment::kCode].Length();
    Expression();
    gen_.Convert(gen_.Current(), TypeCode::kInt);
    if (!IsOperator(tok::kCloseBracket)) {
      MacError(msg::kUnbalancedBrackets);
      throw SkipError{};
    }
    Next();
    // Every index is checked, also without debug information: an index past the end
    // would write over the variables behind the array (a string's buffer among them).
    // The same index of a one-dimensional array checked before on this straight run of
    // code has the same value (not under the debug switch: a debugger may set a cell).
    const std::int32_t bound = array.dimensions[static_cast<std::size_t>(k)] - 1;
    const bool reusable = n == 1 && Compiler().debug_switch != kFlagOn && emitter.Generating();
    if (!reusable || !emitter.IndexChecked(index_start, bound)) {
      if (reusable) emitter.RememberCheckedIndex(index_start, bound);
      emitter.EmitImmediate(Opcode::kCHECKBOUND, nullptr, bound);
    }
    if (k > 0) emitter.Emit(Opcode::kADDINT);
    if (k < n - 1) {
      emitter.Emit(Opcode::kPUSH);
      emitter.EmitImmediate(Opcode::kLOAD, nullptr, array.dimensions[static_cast<std::size_t>(k + 1)]);
      emitter.Emit(Opcode::kMULINT);
      emitter.Emit(Opcode::kPUSH);
    }
    ++k;
  }
  if (k != n) {
    MacError(msg::kIndexCountDiffers);
    throw SkipError{};
  }
  if (push_index) emitter.Emit(Opcode::kPUSH);
}

// access -> { subscripts | '.' NAME }   (after a variable's NAME)
MacObject& Parser::AccessPath(MacObject& variable) {
  MacObject* object = &variable;
  bool indexed = false;
  for (;;) {
    if (IsOperator(tok::kOpenBracket)) {
      if (object->dimension_count == 0 || indexed) {
        MacError(msg::kNotAnArray, object->name);
        throw SkipError{};
      }
      if (!gen_.Generating()) {
        MacError(msg::kInvalidDirectOperation, object->name);
        throw SkipError{};
      }
      if (object->member) {
        // An array member: its first element's address is pushed; the element's address
        // replaces it.
        Subscripts(*object, false);
        unit_.emitter.Emit(Opcode::kPUSH);
        unit_.emitter.EmitImmediate(Opcode::kLOAD, nullptr, object->element_size);
        unit_.emitter.Emit(Opcode::kMULINT);
        unit_.emitter.Emit(Opcode::kADDINT);
        unit_.emitter.Emit(Opcode::kPUSH);
      } else {
        Subscripts(*object, true);
      }
      indexed = true;
      continue;
    }
    if (object->dimension_count > 0 && !indexed) {
      MacError(msg::kExpectedBracketTo, object->name);
      throw SkipError{};
    }
    if (!IsOperator(tok::kDot)) return *object;
    if (object->type_code != TypeCode::kRecord || object->type == nullptr) {
      MacError(msg::kNotARecord, object->name);
      throw SkipError{};
    }
    Next();
    if (!IsIdentifier()) SyntaxError();
    MacObject* member = object->type->FindMember(unit_.scanner.Text());
    if (member == nullptr) {
      MacError(msg::kMemberNotFound, unit_.scanner.Text());
      throw SkipError{};
    }
    if (!gen_.Generating()) {
      MacError(msg::kInvalidDirectOperation, object->name);
      throw SkipError{};
    }
    Next();
    gen_.Load(*object);
    unit_.emitter.EmitImmediate(Opcode::kADDOFF, nullptr, member->value.frame_index);
    if (member->type != nullptr && member->type->kind == TypeKind::kReference) unit_.emitter.Emit(Opcode::kDREF);
    unit_.emitter.Emit(Opcode::kPUSH);
    object = member;
    indexed = false;
  }
}

void Parser::LoadAccessedAddress(MacObject& target) {
  if (target.member) {
    // A member, or an element of a member array: its address is the pushed cell.
    unit_.emitter.Emit(Opcode::kPOP);
  } else {
    // An array element: the element-address instruction pops the pushed index itself.
    gen_.LoadAddress(target);
  }
}

}  // namespace dvclib
