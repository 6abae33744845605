// Loads and stores of every value type in their five addressing forms:
//   direct  the operand is the variable's address
//   IDX     the operand is an array's address, the pushed cell holds the element index
//   IND     the pushed cell holds the variable's address
//   BP      the operand is a frame index; the variable is that frame cell
//   REFBP   the operand is a frame index; that cell holds the variable's address
// An IDX or IND load leaves the value in the index's or address's cell, which becomes
// the accumulator; an IDX or IND store takes the value from the accumulator and lowers SP
// by one cell. Every access is checked against the script arena and may be unaligned.
// Array elements take 1 (CHAR), 4 (INT, WORD), 8 (LONG, REAL, STRING) or 16 (DBFIELD)
// bytes, as LOADAI* compute their addresses.
#include <cstdint>
#include <new>
#include <utility>

#include "Dvrun/machine/field_value.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/machine_internal.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// How one value type moves between script memory and a cell. Load constructs the value
// in a cell that is raw storage; Store consumes the accumulator's value.
struct ByteSigned {
  static constexpr std::uint32_t kSize = 1;
  static void Load(SAddr at, StackVal& cell) { cell.integer = ReadData<std::int8_t>(at); }
  static void Store(SAddr at, StackVal& cell) { WriteData<std::uint8_t>(at, static_cast<std::uint8_t>(cell.integer)); }
};
struct ByteUnsigned : ByteSigned {
  static void Load(SAddr at, StackVal& cell) { cell.integer = ReadData<std::uint8_t>(at); }
};
struct Word32 {
  static constexpr std::uint32_t kSize = 4;
  static void Load(SAddr at, StackVal& cell) { cell.integer = ReadData<std::int32_t>(at); }
  static void Store(SAddr at, StackVal& cell) { WriteData<std::int32_t>(at, cell.integer); }
};
struct Word64 {
  static constexpr std::uint32_t kSize = 8;
  static void Load(SAddr at, StackVal& cell) { cell.long_integer = ReadData<std::int64_t>(at); }
  static void Store(SAddr at, StackVal& cell) { WriteData<std::int64_t>(at, cell.long_integer); }
};
struct StringValue {
  static constexpr std::uint32_t kSize = 8;
  // The cell shares the variable's buffer.
  static void Load(SAddr at, StackVal& cell) {
    StringSlot variable(at);
    SString& target = cell.MakeString();
    if (variable.get().CharsAddr() != 0) target.DirectAssign(variable.get());
  }
  // The variable takes the accumulator's buffer over (its old one is released), and the
  // accumulator is left empty, as if it had shared the buffer and released its string.
  static void Store(SAddr at, StackVal& cell) {
    StringSlot variable(at);
    SString& value = cell.string();
    if (variable.get().CharsAddr() != 0) {
      variable.get() = std::move(value);
    } else {
      new (&variable.get()) SString(std::move(value));
    }
    variable.Store();
    value.Clear();
  }
};
struct FieldValue {
  static constexpr std::uint32_t kSize = 16;
  static void Load(SAddr at, StackVal& cell) { LoadFieldAt(at, ArenaAddr(cell.bytes)); }
  static void Store(SAddr at, StackVal& cell) { AssignFieldTextAt(at, TakeFieldTextAt(ArenaAddr(cell.bytes))); }
};

template <typename T> void LoadDirect() { T::Load(static_cast<SAddr>(NextOperand()), Accumulator()); }
template <typename T> void LoadIndexed() {
  SAddr array = static_cast<SAddr>(NextOperand());
  std::int32_t index = Pushed().integer;
  PopCell();
  T::Load(CheckedElement(array, index, T::kSize), Accumulator());
}
template <typename T> void LoadIndirect() {
  SAddr at = Pushed().pointer;
  PopCell();
  T::Load(at, Accumulator());
}
template <typename T> void LoadFrame() { T::Load(FrameCellAddress(NextOperand()), Accumulator()); }
template <typename T> void LoadFrameReference() {
  T::Load(Cell(FrameCellAddress(NextOperand())).pointer, Accumulator());
}

template <typename T> void StoreDirect() { T::Store(static_cast<SAddr>(NextOperand()), Accumulator()); }
template <typename T> void StoreIndexed() {
  SAddr array = static_cast<SAddr>(NextOperand());
  SAddr at = CheckedElement(array, Pushed().integer, T::kSize);
  T::Store(at, Accumulator());
  PopCell();
}
template <typename T> void StoreIndirect() {
  T::Store(Pushed().pointer, Accumulator());
  PopCell();
}
template <typename T> void StoreFrame() { T::Store(FrameCellAddress(NextOperand()), Accumulator()); }
template <typename T> void StoreFrameReference() {
  T::Store(Cell(FrameCellAddress(NextOperand())).pointer, Accumulator());
}

// Element address: the pushed index is popped, the accumulator gets addr + i * size.
template <std::uint32_t size> void ElementAddress() {
  SAddr array = static_cast<SAddr>(NextOperand());
  std::int32_t index = Pushed().integer;
  PopCell();
  Accumulator().pointer = CheckedElement(array, index, size);
}

}  // namespace

#define DVRUN_LOAD_STORE(TYPE, Traits)                                                         \
  template <> void Run<Opcode::kLOAD##TYPE>() { LoadDirect<Traits>(); }                        \
  template <> void Run<Opcode::kLOAD##TYPE##IDX>() { LoadIndexed<Traits>(); }                  \
  template <> void Run<Opcode::kLOAD##TYPE##REFBP>() { LoadFrameReference<Traits>(); }         \
  template <> void Run<Opcode::kSTORE##TYPE>() { StoreDirect<Traits>(); }                      \
  template <> void Run<Opcode::kSTORE##TYPE##IDX>() { StoreIndexed<Traits>(); }                \
  template <> void Run<Opcode::kSTORE##TYPE##IND>() { StoreIndirect<Traits>(); }               \
  template <> void Run<Opcode::kSTORE##TYPE##REFBP>() { StoreFrameReference<Traits>(); }
#define DVRUN_FRAME_FORMS(TYPE, Traits)                                                        \
  template <> void Run<Opcode::kLOAD##TYPE##IND>() { LoadIndirect<Traits>(); }                 \
  template <> void Run<Opcode::kLOAD##TYPE##BP>() { LoadFrame<Traits>(); }                     \
  template <> void Run<Opcode::kSTORE##TYPE##BP>() { StoreFrame<Traits>(); }

DVRUN_LOAD_STORE(BYTE, ByteSigned)
// The indirect byte load widens without sign: values 128 to 255 stay positive.
template <> void Run<Opcode::kLOADBYTEIND>() { LoadIndirect<ByteUnsigned>(); }
DVRUN_LOAD_STORE(INT, Word32)
DVRUN_FRAME_FORMS(INT, Word32)
DVRUN_LOAD_STORE(WORD, Word32)
DVRUN_FRAME_FORMS(WORD, Word32)
DVRUN_LOAD_STORE(LONG, Word64)
DVRUN_FRAME_FORMS(LONG, Word64)
DVRUN_LOAD_STORE(REAL, Word64)
DVRUN_FRAME_FORMS(REAL, Word64)
DVRUN_LOAD_STORE(STRING, StringValue)
DVRUN_FRAME_FORMS(STRING, StringValue)
DVRUN_LOAD_STORE(DBFIELD, FieldValue)
DVRUN_FRAME_FORMS(DBFIELD, FieldValue)

#undef DVRUN_LOAD_STORE
#undef DVRUN_FRAME_FORMS

template <> void Run<Opcode::kLOADAICHAR>() { ElementAddress<1>(); }
template <> void Run<Opcode::kLOADAIINT>() { ElementAddress<4>(); }
template <> void Run<Opcode::kLOADAILONG>() { ElementAddress<8>(); }
template <> void Run<Opcode::kLOADAIREAL>() { ElementAddress<8>(); }
template <> void Run<Opcode::kLOADAISTRING>() { ElementAddress<8>(); }
template <> void Run<Opcode::kLOADAIDBFIELD>() { ElementAddress<16>(); }
template <> void Run<Opcode::kLOADAIWORD>() { ElementAddress<4>(); }

}  // namespace dvrun::internal
