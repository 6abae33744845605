// The script machine's dispatch loop on a counting loop of 10^8 iterations; each
// iteration runs nine instructions (load, add, store, compare, conditional jump):
//   instructions   how many instructions ran
//   seconds        wall time of the run
//   ns/instruction wall time per instruction
//   Minstr/s       instructions per second, in millions
// Usage: dispatch_loop [iterations]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "Dvrun/loader/program_loader.h"
#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_task.h"
#include "Dvrun/tasks/task_runner.h"
#include "Qvtcom/base/byte_order.h"
#include "dvcommon/dx_writer.h"
#include "dvcommon/opcodes.h"

namespace {

using dvcommon::Opcode;
using dvcommon::Segment;

// Writes instructions into CODE; address operands get a relocation.
class CodeWriter {
 public:
  explicit CodeWriter(dvcommon::DxProgram& program) : program_(program) {}

  // Byte offset of the next word to be written, used for the jump target and for relocations.
  std::int32_t Here() const { return static_cast<std::int32_t>(Code().size()); }
  void Emit(Opcode op) { Word(dvcommon::EncodeInstructionWord(op)); }
  void EmitImmediate(Opcode op, std::int32_t value) {
    Emit(op);
    Word(static_cast<std::uint32_t>(value));
  }
  // Here() is read after Emit, so the relocation marks the operand word and not the opcode. Each
  // entry goes in at the front, which leaves the list with the highest offset first.
  void EmitAddress(Opcode op, Segment target, std::int32_t offset) {
    Emit(op);
    program_.segment(Segment::kCode).relocations.insert(program_.segment(Segment::kCode).relocations.begin(),
                                                        {Here(), target, offset});
    Word(static_cast<std::uint32_t>(offset));
  }

 private:
  std::vector<std::uint8_t>& Code() const { return program_.segment(Segment::kCode).bytes; }
  void Word(std::uint32_t w) {
    Code().resize(Code().size() + 4);
    qvtcom::PutU32(Code().data() + Code().size() - 4, w);
  }

  dvcommon::DxProgram& program_;
};

// The test comes after the increment, so the body runs at least once and iterations must be 1 or
// more. With 3, i is stored as 1, 2 and 3, and the jump back is taken twice.
std::vector<std::uint8_t> CountingLoop(std::int32_t iterations) {
  dvcommon::DxProgram program;
  program.header.name = "DISPATCH";
  program.segment(Segment::kData).bytes.assign(4, 0);  // i
  CodeWriter w(program);
  w.EmitImmediate(Opcode::kLOAD, 0);
  w.EmitAddress(Opcode::kSTOREINT, Segment::kData, 0);
  // Two instructions of an opcode word and an operand word come before this, so loop is 16; a jump
  // to 0 would reset i each time.
  std::int32_t loop = w.Here();
  w.EmitAddress(Opcode::kLOADINT, Segment::kData, 0);
  w.Emit(Opcode::kPUSH);
  w.EmitImmediate(Opcode::kLOAD, 1);
  w.Emit(Opcode::kADDINT);
  w.EmitAddress(Opcode::kSTOREINT, Segment::kData, 0);
  // The sum is still the current value after the store, so it is pushed as the left side of the
  // comparison without loading i again.
  w.Emit(Opcode::kPUSH);
  w.EmitImmediate(Opcode::kLOAD, iterations);
  w.Emit(Opcode::kCMPLESSINT);
  w.EmitAddress(Opcode::kJUMPIFNOTZERO, Segment::kCode, loop);
  w.EmitImmediate(Opcode::kRETURN, 0);
  program.entries.push_back({"MAIN", dvcommon::TypeCode::kVoid, 0, {}});
  std::vector<std::uint8_t> image;
  // A failed encoding ends the program here, before anything is loaded or timed.
  if (!dvcommon::EncodeDxImage(program, &image).ok()) std::abort();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t iterations = argc > 1 ? std::atoi(argv[1]) : 100000000;
  std::vector<std::uint8_t> image = CountingLoop(iterations);
  dvrun::ScriptProgram program;
  dvrun::ScriptModule* module =
      dvrun::LoadModule(&program, "DISPATCH", std::span<const std::uint8_t>(image), nullptr);
  dvrun::MacTask task(&program, dvrun::MacTask::kStartedTaskCells);
  task.Start(module->FindEntry("MAIN")->address);

  // Loading and Start are done by now, so only the run itself is timed.
  auto start = std::chrono::steady_clock::now();
  dvrun::RunTaskToEnd(task);
  std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  std::int32_t counted;
  // i is the first word of DATA. Comparing it with the requested count shows that the loop ran to
  // its end before any figures are printed.
  std::memcpy(&counted, ArenaPtr(module->SegmentBase(Segment::kData)), sizeof counted);
  if (counted != iterations) {
    std::fprintf(stderr, "the loop counted to %d, not %d\n", counted, iterations);
    return 1;
  }
  // CALL, LOAD, STOREINT, 9 per iteration, RETURN, ENDTASK
  double instructions = 9.0 * iterations + 5.0;
  // The factor 9.0 makes the count a double: the default gives 900000005, and more than about 238
  // million iterations would not fit 32 bits.
  std::printf("instructions   %.0f\n", instructions);
  std::printf("seconds        %.3f\n", elapsed.count());
  std::printf("ns/instruction %.3f\n", elapsed.count() * 1e9 / instructions);
  std::printf("Minstr/s       %.1f\n", instructions / elapsed.count() / 1e6);
  return 0;
}
