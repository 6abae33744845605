// Code generation for expressions: literals and their pooling in CONST, loads and stores
// of objects by type and addressing mode, the implicit conversions with their warnings,
// the preparation of the two operands of a binary operator, the operators, and the items
// of PRINT. Inside a function body each operation appends instructions that compute the
// value in the accumulator; outside (initialisers of program data) the same operations
// fold the value into the entries of the expression stack.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Dvclib/code/compile_unit.h"
#include "Dvclib/code/expression_stack.h"
#include "Dvclib/code/symbol_table.h"
#include "Dvclib/export.h"
#include "Dvclib/input/keyword_table.h"

namespace dvclib {

class DVCLIB_API ExpressionCodegen {
 public:
  explicit ExpressionCodegen(CompileUnit& unit) : unit_(unit) {}

  ExpressionStack& Stack() { return stack_; }
  MacValue& Current() { return stack_.Current(); }
  bool Generating() const { return unit_.emitter.Generating(); }

  void LoadInt(std::int32_t value);
  void LoadLongInt(std::int64_t value);
  void LoadReal(double value);
  void LoadString(std::string_view text);

  void Load(MacObject& object);
  // Converts the accumulator to the object's type (warning 1015 where information may be
  // lost) and stores it.
  void Store(MacObject& object);
  // The object's address into the accumulator (a reference argument).
  void LoadAddress(MacObject& object);
  // Converts the current entry; 1 when the conversion may lose information. An impossible
  // conversion is 1061 and ends the statement.
  int Convert(MacValue& entry, TypeCode target);

  // Before the right operand: PUSH and a fresh next entry.
  void BeginRightOperand();
  // After the right operand: back to the left entry, prepare both, and the operator.
  void FinishBinary(tok::Code op);
  void Negate();
  void Not();
  void Print();
  // End of an expression whose value nobody takes.
  void Discard();

  // A text constant in CONST (pooled for texts under 64 characters).
  MacConstant& TextConstant(std::string_view text);
  // The description "@RECINFO@<type>" of a record type in CONST, made at its first use.
  MacConstant& RecordDescriptor(MacType& type);
  // The call cell of a function in CONST: a zero word and the name.
  MacConstant& CallCell(MacFunction& function);
  // An instruction with an object's address as its operand (relocation or pending reference).
  void EmitAt(dvcommon::Opcode op, MacObject& object);

 private:
  void Emit(dvcommon::Opcode op) { unit_.emitter.Emit(op); }
  void MathPrepare(MacValue& left, MacValue& right);
  void LogicPrepare(MacValue& left, MacValue& right);
  void ConvertLeft(MacValue& left, TypeCode target);
  void Arithmetic(tok::Code op, MacValue& left, MacValue& right);
  void Fold(tok::Code op, MacValue& left, const MacValue& right);
  MacConstant& NumberConstant(std::string_view name, TypeCode type);

  CompileUnit& unit_;
  ExpressionStack stack_;
  std::vector<std::unique_ptr<MacConstant>> call_cells_;
  SymbolTable call_cells_by_name_;  // a program calls hundreds of functions
};

}  // namespace dvclib
