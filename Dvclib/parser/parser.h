// The recursive-descent parser of a DURVO source: program-level declarations (data and
// functions), the locals and statements of function bodies, and expressions, driving the
// expression code generator and emitting the control flow around it. A statement with an
// error is reported and skipped up to its ";" (SkipError); a fatal message ends the compile.
// Each parse function opens with the grammar rule it reads: upper-case words are keywords
// and token classes, quoted ones operators, { } repeats, [ ] is optional.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Dvclib/code/compile_unit.h"
#include "Dvclib/code/expression_codegen.h"
#include "Dvclib/export.h"

namespace dvclib {

class DVCLIB_API Parser {
 public:
  explicit Parser(CompileUnit& unit);

  // Parses the whole source. Messages go to the error stream and count in Compiler().total_errors.
  void ParseProgram();
  // ParseProgram, then the segment statistics under Compiler().stat_switch; -1 when the source holds
  // no token at all, else 0.
  int ParseFile();

 private:
  // Block kinds on the context stack.
  enum class BlockKind : std::int32_t {
    kFunction = 1,
    kIf = 2,
    kElse = 3,
    kDo = 4,
    kWhile = 5,
    kFor = 6,
    kSwitch = 7,
    kTry = 8,
    kCatch = 9
  };
  struct CaseLabel {
    std::int32_t value;
    MacLabel* label;
  };
  struct Block {
    BlockKind kind;
    MacLabel* first;                    // continue target; a SWITCH's own label
    MacLabel* second;                   // break target, or the function's exit label
    std::int32_t catch_count = 0;       // CATCH: its parameters
    std::vector<CaseLabel> cases;       // SWITCH: newest first
    MacLabel* default_label = nullptr;  // SWITCH
  };

  // Token access: Next reads the following token (false at the end of the source).
  bool Next();
  bool AtEnd() const { return at_end_; }
  bool IsOperator(tok::Code code) const;
  bool IsKeyword(std::int32_t token) const;
  bool IsTypeName() const;
  bool IsIdentifier() const;
  void Expect(tok::Code code, int row, std::string_view text = {});
  [[noreturn]] void SyntaxError();
  void SkipStatement();

  // Declarations.
  void TopLevel();
  MacType* ParseType();
  void RecordDeclaration();
  // Program-level LOAD (a used program: its GLOBALs and functions become known) and CLOAD.
  void LoadDeclaration(bool library);
  void ReadUsedModule(const std::string& name);
  void TypedefDeclaration();
  // Bounds after a declarator's name.
  void Bounds(MacObject& object);
  void StaticInitializer(MacObject& variable);
  void NameDeclarations(MacType* type, std::string name, Segment segment);
  void FunctionDeclaration(MacType* result, const std::string& name, CallKind call_kind);
  void FunctionBody(MacFunction& function);
  void LocalDeclarations();

  // Function frame.
  void EnsureProlog();
  void Epilogue();
  MacLabel& Label(std::string_view name);
  // A label of its own in the current function: "<function><kind>@nnnnn@" with the next
  // number of the compile.
  MacLabel& NewLabel(std::string_view kind);
  void DefineLabel(MacLabel& label);
  void Jump(dvcommon::Opcode op, MacLabel& label);
  // Under Compiler().debug_switch: SOURCENAME with the current file's name, and the "LINE:<n>,<FILE>"
  // label at the first statement of each source line.
  void EmitSourceName();
  void RecordSourceLine();

  // Statements.
  void Statement();
  void Compound();
  void IfStatement();
  void WhileStatement();
  void DoStatement();
  void ForStatement();
  void BreakContinue(bool is_break);
  void ReturnStatement();
  // A class-5 keyword, driven by its signature text.
  void CommandStatement();
  void CommandInstruction(std::int32_t token, std::int32_t instruction, const std::string& word, MacObject* variable);
  // A handle: an INT variable (1059, 1060), with its access path.
  MacObject& HandleVariable();
  // A variable named by the next token (1019, 1025), with its access path.
  MacObject& CommandVariable();
  void GotoStatement();
  // LOAD, UNLOAD, CLOAD and CUNLOAD inside a function, and METACMD: a STRING operand.
  void StringCommand(std::int32_t token);
  void SwitchStatement();
  void CaseStatement();
  void DefaultStatement();
  void TryStatement();
  // One CATCH clause: the catch list, the filter and the body; `next` is where a thrown
  // list the clause does not take goes on.
  void CatchClause(MacLabel& next, MacLabel& end);
  void ThrowStatement();
  // THROW# handle, elements: the list goes to the task the handle names.
  void ThrowHandleStatement();
  // The thrown elements (type name, code, value each) and their cell count.
  void ThrowElements();
  // Emits what leaving an open TRY or CATCH block needs (nothing for other blocks).
  void Unwind(const Block& block);
  // Cells the open CATCH lists hold above the locals.
  std::int32_t CatchDepth() const;
  // A FOR test "V < bound" whose bound is a sum of INT locals and constants
  // ("J < N - 1 - I") is computed once before the loop into a cell of its own, so that
  // each round compares two cells; when the step or the body may change a cell the bound
  // reads, the step's way back to the test recomputes it.
  struct LoopBound {
    CodeEmitter::Captured left{};                      // LOADINTBP V
    std::vector<CodeEmitter::Captured> sum;            // the bound's instructions
    std::vector<CodeEmitter::Captured> compare;        // the comparison, with its NOT
    std::vector<std::int32_t> cells;                   // the frame cells the sum reads
    std::int32_t cell = 0;                             // the bound's own cell
    MacLabel* test = nullptr;                          // the test that compares the cells
  };
  bool MayHoistLoopBound() const;
  // After a captured FOR test: emits the hoisted form and true when the test has the
  // shape, else keeps the test as it was emitted.
  bool HoistLoopBound(LoopBound* bound);
  void EmitLoopBound(const LoopBound& bound);
  // Whether no instruction from `from` to the end of CODE may change a cell the bound reads.
  bool LoopBoundUnchanged(const LoopBound& bound, std::int32_t from) const;
  void EmitCaptured(const CodeEmitter::Captured& instruction);
  // Assignment, call or label definition; inside FOR's header the caller reads the separator.
  void IdentifierStatement();
  // "(", an expression converted to INT, ")"; the messages name the statement word.
  void Condition(std::string_view word);

  // Access paths: returns the object finally accessed, its index or address pushed.
  MacObject& AccessPath(MacObject& variable);
  // The element index of the bracketed indices in the accumulator, pushed when asked.
  void Subscripts(MacObject& array, bool push_index);
  // The address of `target`, which AccessPath returned, in the accumulator: what the
  // access path pushed (an element index, or the address of a member) is taken back.
  void LoadAccessedAddress(MacObject& target);

  // Expressions.
  void Expression();  // a required whole expression
  bool Level(int level);
  bool Operand();
  void Call(MacFunction& function);

  CompileUnit& unit_;
  ExpressionCodegen gen_;
  bool at_end_ = false;
  bool saw_token_ = false;
  std::int32_t last_line_label_ = 0;
  bool in_for_header_ = false;
  // Nested statements and parenthesised expressions being parsed; deep nesting is refused
  // before it exhausts the thread's stack.
  int nesting_ = 0;
  class NestingGuard;
  MacFunction* function_ = nullptr;
  bool returned_value_ = false;
  std::vector<Block> blocks_;
  std::vector<MacLabel*> source_labels_;
  // Labels of the source defined so far (a GOTO may enter a loop at one).
  std::int32_t labels_defined_ = 0;
  // A TRY was compiled in this function: its CATCH cells lie right above the locals, so
  // no hidden local may be added after it.
  bool try_compiled_ = false;
  // Where ENTER's count of local cells lies in CODE (-1: not emitted), and the count it
  // was emitted with; hidden locals added later are patched in at the end.
  std::int32_t enter_count_site_ = -1;
  std::int32_t entered_locals_ = 0;
  std::int32_t label_counter_ = 0;
  std::string label_name_;  // NewLabel builds its names here
};

}  // namespace dvclib
