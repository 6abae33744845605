// Handlers of STRING values: constants, construction and release, joining and comparing,
// and the text built-ins (conversions to and from numbers and field values, LEFT, RIGHT,
// MID, case, trimming, searching, HEX, STRPTR, BREAKSTR, SYSTEM). A built-in with a STRING
// result assigns into the empty string the compiler constructed in its result cell, and
// releases its STRING arguments (DBFIELD arguments are deleted) once it has used them,
// also when it fails.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "Dvrun/machine/builtin_call.h"
#include "Dvrun/machine/field_value.h"
#include "Dvrun/machine/handlers.h"
#include "Dvrun/machine/mac_error.h"
#include "Dvrun/machine/machine_internal.h"
#include "Dvrun/machine/number_text.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/native_command.h"
#include "Qvtcom/base/sstring_growth.h"
#include "Qvtcom/base/text_fields.h"
#include "platform/processes/process.h"

namespace dvrun::internal {

using dvcommon::Opcode;

namespace {

// A zero-terminated text of script memory, never read past the arena; `length` gets its
// length.
// Constants are mostly short: their first bytes are looked at one by one, since a search
// call over the rest of the arena costs more than such a text; and inlined at each join
// and comparison, whose own work on such a text is smaller than a call's.
[[gnu::always_inline]] inline const char* TextConstantAt(SAddr at, int* length) {
  const std::uint64_t data_end = DataEnd();
  if (at < kLowestDataAddress || std::uint64_t{at} + 1 > data_end) ThrowBadAddress(at);
  const char* text = g_machine.arena + at;
  const std::size_t room = data_end - at;
  const std::size_t first = room < 32 ? room : 32;
  for (std::size_t i = 0; i < first; ++i) {
    if (text[i] == 0) {
      *length = static_cast<int>(i);
      return text;
    }
  }
  const void* end = std::memchr(text + first, 0, room - first);
  if (end == nullptr) ThrowBadAddress(at);
  *length = static_cast<int>(static_cast<const char*>(end) - text);
  return text;
}

// Compares two strings byte by byte as unsigned values over min(length) + 1 positions,
// so that the terminating zero of a shorter string sorts first.
int CompareBytes(const SString& a, const SString& b) {
  int n = std::min(a.Len(), b.Len());
  int c = n > 0 ? std::memcmp(a.GetData(), b.GetData(), static_cast<std::size_t>(n)) : 0;
  if (c != 0) return c;
  return a.Len() < b.Len() ? -1 : (a.Len() > b.Len() ? 1 : 0);
}

// Left in the pushed cell, right in the accumulator; both released; 1 or 0 remains.
template <typename Test>
void CompareStrings(Test test) {
  SString& right = Accumulator().string();
  SString& left = Pushed().string();
  bool result = test(left, right);
  right.Clear();
  left.Clear();
  PopCell();
  Accumulator().integer = result ? 1 : 0;
}

std::string QuotedText(const SString& s) { return std::string("\"") + std::string(s.View()) + "\""; }

[[noreturn]] void ThrowStringRange(const std::string& text) { ThrowMacError(text, kErrStringFunction); }

// The count of strings sharing the counted buffer of s (not empty), where it lies.
char* CountOf(const SString& s) { return ArenaPtr(s.CharsAddr()) - qvtcom::kStringCountSize; }

// Releases s as Clear does. A built-in's argument mostly shares its buffer with the
// variable it was loaded from, and a result cell is mostly empty: then the count is
// lowered, or nothing released, here without Clear's calls.
void ReleaseString(SString& s) {
  if (s.Empty()) {
    new (&s) SString();
    return;
  }
  char* at = CountOf(s);
  std::int32_t count;
  std::memcpy(&count, at, sizeof count);
  if (count > 1) {
    --count;
    std::memcpy(at, &count, sizeof count);
    new (&s) SString();
    return;
  }
  s.Clear();
}

// The string argument's text; the argument is released when the holder goes.
class StringArgument {
 public:
  explicit StringArgument(StackVal& cell) : value_(cell.string()) {}
  ~StringArgument() { ReleaseString(value_); }
  StringArgument(const StringArgument&) = delete;
  StringArgument& operator=(const StringArgument&) = delete;
  const SString& get() const { return value_; }

 private:
  SString& value_;
};

// The field argument's text, taken out of the argument (a proxy's field stays its owner's).
class FieldArgument {
 public:
  explicit FieldArgument(StackVal& cell) : text_(TakeFieldTextAt(ArenaAddr(cell.bytes))) {}
  FieldArgument(const FieldArgument&) = delete;
  FieldArgument& operator=(const FieldArgument&) = delete;
  const SString& get() const { return text_; }

 private:
  SString text_;
};

// The string variable a by-reference argument names.
StringSlot ReferencedString(StackVal& cell) { return StringSlot(cell.pointer); }

int RunSystemCommand(const SString& command) {
  std::vector<std::string> argv = NativeArguments(std::string(command.View()));
  if (argv.empty()) return -1;
  auto child = platform::ChildProcess::Start(argv);
  if (!child) return -1;
  if (child->Wait() != platform::WaitResult::kSignalled) return -1;
  return child->ExitCode();
}

// RTOSF: X nudged by 2^-52 of its mantissa away from zero (so that values just below a
// decimal half in binary round up), printed with width W and P decimals, right-aligned in
// exactly W characters (a longer text loses its first characters).
SString FormatFixedWidth(double x, std::int32_t width, std::int32_t decimals) {
  if (width < 0) width = 0;
  int exponent = 0;
  double mantissa = std::frexp(x, &exponent);
  mantissa += mantissa >= 0 ? std::ldexp(1.0, -52) : -std::ldexp(1.0, -52);
  std::string text = FixedText(std::ldexp(mantissa, exponent), decimals);
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  SString result(std::string(static_cast<std::size_t>(width), '\0').c_str(), width);
  if (width > 0) {
    result.Modify();
    rightbound(result.GetBuffer(), text.c_str(), width);
  }
  return result;
}

}  // namespace

// -- constants, construction and release

template <> void Run<Opcode::kLOADSTRINGCONST>() {
  int length = 0;
  const char* text = TextConstantAt(static_cast<SAddr>(NextOperand()), &length);
  new (Accumulator().bytes) SString(text, length);
}

namespace {

// Joins n bytes of text onto a join's left side, the pushed cell, with IP at the word after
// the join. A left side that no other string shares takes the text into its buffer's room;
// a result that is joined on again ("A + B + C": a PUSH comes next) gets a buffer with
// room for the pieces to come. The text may lie in the left side's buffer.
void JoinOntoPushed(SString& left, const char* text, int n) {
  if (n <= 0 || qvtcom::GrowInPlace(left, text, n, true, DataEnd())) return;
  const SAddr ip = g_machine.ip;
  const bool joined_on = std::uint64_t{ip} + 4 <= DataEnd() &&
                         (static_cast<std::uint32_t>(LoadWord(ip)) & kDispatchMask) == HandlerIndexOf(Opcode::kPUSH);
  const std::int64_t total = std::int64_t{left.Len()} + n;
  if (!joined_on || total > std::int64_t{SString::kLengthMask}) {
    left.Add(text, n);
    return;
  }
  SString sum;
  char* chars = qvtcom::AllocWithSpare(sum, static_cast<int>(total), static_cast<int>(total / 2 + 8));
  qvtcom::MoveChars(chars, left.GetData(), static_cast<std::size_t>(left.Len()));
  qvtcom::MoveChars(chars + left.Len(), text, static_cast<std::size_t>(n));
  left = std::move(sum);
}

}  // namespace

void JoinStringConstant() {
  int length = 0;
  const char* text = TextConstantAt(static_cast<SAddr>(NextOperand()), &length);
  g_machine.ip += 4;  // the ADDSTRING
  JoinOntoPushed(Pushed().string(), text, length);
  Accumulator().MakeString();  // as ADDSTRING leaves the released right operand
  PopCell();
}

namespace {

// Whether frame cell k lies in the task's stack.
bool IsFrameCellIndex(std::int32_t k) {
  const std::int64_t at = std::int64_t{g_machine.bp} + std::int64_t{k} * kCellSize;
  return at >= g_machine.frame_floor && at + kCellSize <= g_machine.frame_limit;
}

// What the comparison at index `comparison` (CMPABSSTRING, CMPLESSSTRING, CMPGREATERSTRING)
// gives for `left` and a constant's text.
bool CompareWithText(const SString& left, const char* text, int length, std::uint32_t comparison) {
  const bool equality = comparison == HandlerIndexOf(Opcode::kCMPABSSTRING);
  if (equality && left.Len() != length) return false;
  // Mostly a few bytes: looked at here rather than by a library call.
  const auto* l = reinterpret_cast<const unsigned char*>(left.GetData());
  const auto* r = reinterpret_cast<const unsigned char*>(text);
  const int n = std::min(left.Len(), length);
  int i = 0;
  while (i < n && l[i] == r[i]) ++i;
  const int order = i < n ? (l[i] < r[i] ? -1 : 1) : (left.Len() < length ? -1 : (left.Len() > length ? 1 : 0));
  return equality ? order == 0 : comparison == HandlerIndexOf(Opcode::kCMPLESSSTRING) ? order < 0 : order > 0;
}

// The n characters at `text` as the STRING result of `call`, or joined onto the left side
// of the ADDSTRING right after the built-in. When the built-in's result
// is stored into a frame variable straight away (STORESTRINGBP k next, the variable below
// the call's cells), the characters go there at once, written over the variable's own
// buffer when it is as long and holds no fixed length: a loop that takes a letter or a
// number's text at a time then takes no block of the string space. The cells end as the
// store leaves them (the variable holds the result, the result cell an empty string) and
// IP is past the store. `text` may lie in an argument's buffer, which its holder still
// counts, so a variable sharing it gets a buffer of its own first.
void SetStringResult(BuiltinCall& call, const char* text, int n) {
  const SAddr ip = g_machine.ip;
  StackVal& result = call.result();
  const std::uint32_t next = std::uint64_t{ip} + 8 <= DataEnd()
                                 ? static_cast<std::uint32_t>(LoadWord(ip)) & kDispatchMask
                                 : HandlerIndexOf(Opcode::kNOP);
  if (next == HandlerIndexOf(Opcode::kSTORESTRINGBP) && n > 0) {
    const std::int32_t k = LoadWord(ip + 4);
    const std::int64_t cell = std::int64_t{g_machine.bp} + std::int64_t{k} * kCellSize;
    if (IsFrameCellIndex(k) && cell + kCellSize <= std::int64_t{ArenaAddr(result.bytes)}) {
      SString& variable = Cell(static_cast<SAddr>(cell)).string();
      CheckScriptString(variable);
      if (variable.CharsAddr() != 0 && variable.Len() == n && !variable.IsFix()) {
        qvtcom::MoveChars(qvtcom::WritableChars(variable), text, static_cast<std::size_t>(n));
        g_machine.ip = ip + 8;
        return;
      }
    }
  } else if (next == HandlerIndexOf(Opcode::kADDSTRING) &&
             std::int64_t{g_machine.sp} - kCellSize >= std::int64_t{g_machine.stack_floor}) {
    // "L + ITOS(I)", "S + MID(T, I, 1)": the text is joined onto the pushed left side at
    // once (SP is on the result cell), without a string of its own in between.
    g_machine.ip = ip + 4;
    JoinOntoPushed(Pushed().string(), text, n);
    ReleaseString(result.string());  // as ADDSTRING leaves its right operand
    PopCell();
    return;
  }
  result.string().Assign(text, n);
}

}  // namespace

void CompareStringConstant() {
  const SAddr constant = static_cast<SAddr>(LoadWord(g_machine.ip));
  const std::uint32_t comparison = static_cast<std::uint32_t>(LoadWord(g_machine.ip + 4)) & kDispatchMask;
  if (std::int64_t{g_machine.sp} - kCellSize < std::int64_t{g_machine.stack_floor}) {
    Run<Opcode::kLOADSTRINGCONST>();  // the comparison refuses the missing left operand
    return;
  }
  int length = 0;
  const char* text = TextConstantAt(constant, &length);
  g_machine.ip += 8;
  SString& left = Pushed().string();
  const bool result = CompareWithText(left, text, length, comparison);
  left.Clear();
  Accumulator().MakeString();  // as the comparison leaves the released right operand
  PopCell();
  Accumulator().integer = result ? 1 : 0;
}

void CompareFrameStringWithConstant() {
  const SAddr ip = g_machine.ip;
  const std::int32_t k = LoadWord(ip);
  const std::uint32_t comparison = static_cast<std::uint32_t>(LoadWord(ip + 16)) & kDispatchMask;
  // The frame cell lies below the cells the run writes.
  const std::int64_t cell = std::int64_t{g_machine.bp} + std::int64_t{k} * kCellSize;
  if (!IsFrameCellIndex(k) || cell + kCellSize > std::int64_t{g_machine.sp} ||
      std::int64_t{g_machine.sp} + 2 * kCellSize > std::int64_t{g_machine.stack_limit}) {
    Run<Opcode::kLOADSTRINGBP>();  // the plain instructions refuse what they refuse
    return;
  }
  int length = 0;
  const char* text = TextConstantAt(static_cast<SAddr>(LoadWord(ip + 12)), &length);
  // A slot never constructed counts as empty, as for the plain load.
  const SString empty;
  const SString& variable = Cell(static_cast<SAddr>(cell)).string();
  CheckScriptString(variable);
  const bool result = CompareWithText(variable.CharsAddr() != 0 ? variable : empty, text, length, comparison);
  Accumulator().integer = result ? 1 : 0;
  Cell(g_machine.sp + kCellSize).MakeString();  // the released constant
  g_machine.ip = ip + 20;
}

void LoadFrameString(StackVal& target, StackVal& source) {
  // Shared as the copy constructor shares it, without its call: the two words (the fixed
  // flag with them) and one more in the buffer's count; the empty text has no count.
  const SString& value = source.string();
  if (value.CharsAddr() == 0) {
    target.MakeString();
    return;
  }
  std::memcpy(target.bytes, source.bytes, sizeof(SString));
  if (!value.Empty()) {
    char* at = CountOf(value);
    std::int32_t count;
    std::memcpy(&count, at, sizeof count);
    ++count;
    std::memcpy(at, &count, sizeof count);
  }
}

void StoreFrameString(StackVal& variable, StackVal& accumulator) {
  SString& value = accumulator.string();
  if (variable.string().CharsAddr() != 0) {
    variable.string() = std::move(value);
  } else {
    new (variable.bytes) SString(std::move(value));
  }
  value.Clear();
}

void CompareReferencedStringWithConstant() {
  const SAddr ip = g_machine.ip;  // the PUSH after LOADSTRINGIND
  const std::uint32_t comparison = static_cast<std::uint32_t>(LoadWord(ip + 12)) & kDispatchMask;
  const std::int64_t sp = g_machine.sp;
  if (sp - kCellSize < std::int64_t{g_machine.stack_floor}) {
    Run<Opcode::kLOADSTRINGIND>();  // the plain load refuses the missing address
    return;
  }
  const SAddr at = Pushed().pointer;
  // A string lying in the two cells the run writes is left to the plain instructions.
  if (std::int64_t{at} + 8 > sp - kCellSize && std::int64_t{at} < sp + kCellSize) {
    Run<Opcode::kLOADSTRINGIND>();
    return;
  }
  StringSlot variable(at);
  int length = 0;
  const char* text = TextConstantAt(static_cast<SAddr>(LoadWord(ip + 8)), &length);
  // A slot never constructed counts as empty, as for the plain load.
  const SString empty;
  const bool result =
      CompareWithText(variable.get().CharsAddr() != 0 ? variable.get() : empty, text, length, comparison);
  PopCell();
  Accumulator().integer = result ? 1 : 0;
  Cell(g_machine.sp + kCellSize).MakeString();  // the released constant
  g_machine.ip = ip + 16;
}

// The target's own buffer is written over when it is as long as the result, holds no
// fixed length and is none of the sources: a loop that builds strings of one length takes
// no block from the string space. A target that is one side of its join ("S = S + T",
// "B = C + B") grows inside its own buffer when no other string shares it and its block has
// room; when it has not, the new buffer gets room to spare for the joins to come, so a text
// built a piece at a time takes a block now and then, not at every piece. Otherwise the
// result is built in a new buffer of its own.
// Either way the cells end as the plain instructions leave them: the target holds the
// result, the sources are untouched, the accumulator and the cell above it are empty
// strings.
namespace {

// The frame cells of a join-and-store run: its left side, its right side when that is a
// frame string (0 for a constant) and its target.
struct JoinCells {
  SAddr source = 0;
  SAddr right = 0;
  SAddr target = 0;
};

// The join-and-store run starting at the LOADSTRINGBP before IP, its right side a constant
// or another frame string, with room for the pushed cell and its frame cells below SP,
// where the run's own writes (the accumulator and the cell above it) cannot reach them: a
// debugger's patch on any of its words makes it another word.
bool FindJoinIntoFrame(SAddr ip, JoinCells* cells) {
  constexpr auto index = [](Opcode op) { return HandlerIndexOf(op); };
  std::uint32_t words[7];
  if (std::uint64_t{ip} + 28 > DataEnd()) return false;
  std::memcpy(words, g_machine.arena + ip, sizeof words);
  const std::uint32_t right = words[2] & kDispatchMask;
  const bool right_in_frame = right == index(Opcode::kLOADSTRINGBP);
  if ((words[1] & kDispatchMask) != index(Opcode::kPUSH) ||
      (right != index(Opcode::kLOADSTRINGCONST) && !right_in_frame) ||
      (words[4] & kDispatchMask) != index(Opcode::kADDSTRING) ||
      (words[5] & kDispatchMask) != index(Opcode::kSTORESTRINGBP) ||
      std::int64_t{g_machine.sp} + 2 * kCellSize > std::int64_t{g_machine.stack_limit}) {
    return false;
  }
  const std::int64_t low = g_machine.frame_floor;
  const std::int64_t high = std::min<std::int64_t>(g_machine.frame_limit, g_machine.sp);
  auto below_stack = [low, high](std::uint32_t k, SAddr* at) {
    const std::int64_t cell = std::int64_t{g_machine.bp} + std::int64_t{static_cast<std::int32_t>(k)} * kCellSize;
    *at = static_cast<SAddr>(cell);
    return cell >= low && cell + kCellSize <= high;
  };
  return below_stack(words[0], &cells->source) && below_stack(words[6], &cells->target) &&
         (!right_in_frame || below_stack(words[3], &cells->right));
}

// The string of a join's frame cell, which FindJoinIntoFrame found inside the task's stack
// (so the cell itself needs no check as script data): a run-time error when its buffer
// does not lie in the arena's open part. The cells of one join may be the same cell.
SString& FrameString(SAddr at, std::uint64_t data_end) {
  SString& s = Cell(at).string();
  if (!UsableScriptString(s, data_end)) ThrowBadAddress(s.CharsAddr());
  return s;
}

// The target as one side of its join: "S = S + T" appends to it, "B = C + B" puts C in
// front, inside its own buffer when it can (GrowInPlace).
bool GrewInPlace(SString& t, const char* left, int left_length, const char* text, int length, SAddr source_at,
                 SAddr right_at, SAddr target_at) {
  if (source_at == target_at && right_at != target_at) return qvtcom::GrowInPlace(t, text, length, true, DataEnd());
  if (right_at == target_at && source_at != target_at) {
    return qvtcom::GrowInPlace(t, left, left_length, false, DataEnd());
  }
  return false;
}

}  // namespace

void LoadFrameStringOrJoin() {
  const SAddr ip = g_machine.ip;
  JoinCells cells;
  if (!FindJoinIntoFrame(ip, &cells)) {
    Run<Opcode::kLOADSTRINGBP>();
    return;
  }
  const std::uint64_t data_end = DataEnd();
  const SAddr source_at = cells.source;
  const SString& source = FrameString(source_at, data_end);
  // A slot never constructed (its address word 0) counts as empty, as for the plain
  // loads and store. Its characters are never read then; they are taken as plain values
  // rather than through an empty string of the handler's own, whose release would be a
  // call at every join.
  const bool source_set = source.CharsAddr() != 0;
  const int s_length = source_set ? source.Len() : 0;
  const char* const s_chars = source.GetData();
  int length = 0;
  const char* text = nullptr;
  const SAddr right_at = cells.right;
  if (right_at != 0) {
    const SString& right = FrameString(right_at, data_end);
    text = right.GetData();
    length = right.CharsAddr() != 0 ? right.Len() : 0;
  } else {
    text = TextConstantAt(static_cast<SAddr>(LoadWord(ip + 12)), &length);
  }
  const SAddr target_at = cells.target;
  SString& t = FrameString(target_at, data_end);
  const bool target_set = t.CharsAddr() != 0;
  const std::int64_t total = std::int64_t{s_length} + length;
  if (total > std::int64_t{SString::kLengthMask}) throw std::bad_alloc();
  if (target_set && total > 0 && length > 0 && total == t.Len() && !t.IsFix() && source_at != target_at &&
      right_at != target_at) {
    char* chars = qvtcom::WritableChars(t);
    qvtcom::MoveChars(chars, s_chars, static_cast<std::size_t>(s_length));
    qvtcom::MoveChars(chars + s_length, text, static_cast<std::size_t>(length));
  } else if (!(target_set && length > 0 && s_length > 0 &&
                GrewInPlace(t, s_chars, s_length, text, length, source_at, right_at, target_at))) {
    SString sum;
    if (length == 0) {
      if (source_set) sum = source;  // nothing joined: the source's buffer is shared
    } else {
      // A target that grows by joins ("S = S + T", "B = C + B") gets room for the joins to come.
      const bool own_side = (source_at == target_at) != (right_at == target_at);
      char* chars = own_side ? qvtcom::AllocWithSpare(sum, static_cast<int>(total), static_cast<int>(total / 2 + 8))
                             : sum.Alloc(static_cast<int>(total));
      qvtcom::MoveChars(chars, s_chars, static_cast<std::size_t>(s_length));
      qvtcom::MoveChars(chars + s_length, text, static_cast<std::size_t>(length));
    }
    if (target_set) {
      t = std::move(sum);
    } else {
      new (&t) SString(std::move(sum));
    }
  }
  Cell(g_machine.sp).MakeString();
  Cell(g_machine.sp + kCellSize).MakeString();
  g_machine.ip = ip + 28;
}

template <> void Run<Opcode::kMAKESTRING>() { Accumulator().MakeString(); }
template <> void Run<Opcode::kDELSTRING>() { Accumulator().string().Clear(); }
template <> void Run<Opcode::kMAKESTRINGBP>() { Cell(FrameCellAddress(NextOperand())).MakeString(); }
template <> void Run<Opcode::kDELSTRINGBP>() { ReleaseScriptString(Cell(FrameCellAddress(NextOperand())).string()); }
template <> void Run<Opcode::kMAKEDBFIELD>() { MakeFieldAt(g_machine.sp); }
template <> void Run<Opcode::kDELDBFIELD>() { DeleteFieldAt(g_machine.sp); }
template <> void Run<Opcode::kMAKEDBFIELDBP>() { MakeFieldAt(FrameCellAddress(NextOperand())); }
template <> void Run<Opcode::kDELDBFIELDBP>() { DeleteFieldAt(FrameCellAddress(NextOperand())); }

// -- joining and comparing

template <> void Run<Opcode::kADDSTRING>() {
  SString& right = Accumulator().string();
  JoinOntoPushed(Pushed().string(), right.GetData(), right.Len());
  right.Clear();
  PopCell();
}
template <> void Run<Opcode::kCMPABSSTRING>() {
  CompareStrings([](const SString& l, const SString& r) { return l.Len() == r.Len() && CompareBytes(l, r) == 0; });
}
template <> void Run<Opcode::kCMPLESSSTRING>() {
  CompareStrings([](const SString& l, const SString& r) { return CompareBytes(l, r) < 0; });
}
template <> void Run<Opcode::kCMPGREATERSTRING>() {
  CompareStrings([](const SString& l, const SString& r) { return CompareBytes(l, r) > 0; });
}

// -- numbers and field values to text and back

template <> void Run<Opcode::kRTOS>() {
  BuiltinCall call(1);
  call.result().string() = FixedText(call.arg(1).real, 6).c_str();
}
template <> void Run<Opcode::kRTOSF>() {
  BuiltinCall call(3);
  call.result().string() = FormatFixedWidth(call.arg(1).real, call.arg(2).integer, call.arg(3).integer);
}
template <> void Run<Opcode::kITOS>() {
  BuiltinCall call(1);
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, call.arg(1).integer);
  SetStringResult(call, digits, static_cast<int>(written.ptr - digits));
}
template <> void Run<Opcode::kLTOS>() {
  BuiltinCall call(1);
  call.result().string() = LongText(call.arg(1).long_integer).c_str();
}
template <> void Run<Opcode::kSTOR>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  call.result().real = qvtcom::ParseCDouble(s.get().GetData());
}
template <> void Run<Opcode::kSTOI>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  call.result().integer = qvtcom::ParseCInt(s.get().GetData());
}
template <> void Run<Opcode::kSTOL>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  call.result().long_integer = qvtcom::ParseCLong(s.get().GetData());
}
template <> void Run<Opcode::kCTOS>() {
  BuiltinCall call(1);
  char c = static_cast<char>(call.arg(1).integer);
  SetStringResult(call, &c, 1);
}
template <> void Run<Opcode::kSTOC>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  if (s.get().Empty()) ThrowMacError(kTextStocEmpty, kErrStringFunction);
  call.result().integer = static_cast<signed char>(s.get().GetData()[0]);
}
template <> void Run<Opcode::kDTOI>() {
  BuiltinCall call(1);
  FieldArgument d(call.arg(1));
  call.result().integer = qvtcom::ParseCInt(d.get().GetData());
}
template <> void Run<Opcode::kDTOL>() {
  BuiltinCall call(1);
  FieldArgument d(call.arg(1));
  call.result().long_integer = qvtcom::ParseCLong(d.get().GetData());
}
template <> void Run<Opcode::kDTOR>() {
  BuiltinCall call(1);
  FieldArgument d(call.arg(1));
  call.result().real = qvtcom::ParseCDouble(d.get().GetData());
}
template <> void Run<Opcode::kDTOS>() {
  BuiltinCall call(1);
  FieldArgument d(call.arg(1));
  call.result().string() = d.get();
}

// -- parts of strings

template <> void Run<Opcode::kSTRLEFT>() {
  BuiltinCall call(2);
  StringArgument s(call.arg(1));
  std::int32_t n = call.arg(2).integer;
  if (n < 0 || n > s.get().Len()) ThrowStringRange("LEFT(" + QuotedText(s.get()) + "," + IntText(n) + ")");
  SetStringResult(call, s.get().GetData(), n);
}
template <> void Run<Opcode::kSTRRIGHT>() {
  BuiltinCall call(2);
  StringArgument s(call.arg(1));
  std::int32_t n = call.arg(2).integer;
  if (n < 0 || n > s.get().Len()) ThrowStringRange("RIGHT(" + QuotedText(s.get()) + "," + IntText(n) + ")");
  SetStringResult(call, s.get().GetData() + (s.get().Len() - n), n);
}
template <> void Run<Opcode::kSTRMID>() {
  BuiltinCall call(3);
  StringArgument s(call.arg(1));
  std::int32_t i = call.arg(2).integer;
  std::int32_t l = call.arg(3).integer;
  std::int64_t p = std::int64_t{i} - 1;
  std::int64_t n = s.get().Len();
  if (l < 0) {
    if (p < 0 || p > n) ThrowStringRange("MID(" + QuotedText(s.get()) + "," + IntText(i) + ",-1)");
    l = static_cast<std::int32_t>(n - p);
  } else if (p < 0 || p > n || p + l > n) {
    ThrowStringRange("MID(" + QuotedText(s.get()) + "," + IntText(i) + "," + IntText(l) + ")");
  }
  SetStringResult(call, s.get().GetData() + p, l);
}
template <> void Run<Opcode::kSTRLEN>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  call.result().integer = s.get().Len();
}
template <> void Run<Opcode::kSTRUCASE>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  call.result().string() = s.get().Upper();
}
template <> void Run<Opcode::kSTRLCASE>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  call.result().string() = s.get().Lower();
}
template <> void Run<Opcode::kSTRSPACE>() {
  BuiltinCall call(1);
  call.result().string().Assign(' ', std::max(call.arg(1).integer, 0));
}
template <> void Run<Opcode::kNEWSTR>() {
  BuiltinCall call(2);
  call.result().string().Assign(static_cast<char>(call.arg(2).integer), std::max(call.arg(1).integer, 0));
}
template <> void Run<Opcode::kSTRLTRIM>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  SString copy = s.get();
  call.result().string() = copy.LTrim();
}
template <> void Run<Opcode::kSTRRTRIM>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  SString copy = s.get();
  call.result().string() = copy.RTrim();
}
template <> void Run<Opcode::kINSTRING>() {
  BuiltinCall call(2);
  StringArgument s(call.arg(1));
  StringArgument f(call.arg(2));
  call.result().integer = s.get().InString(f.get());
}
template <> void Run<Opcode::kSTRHEX>() {
  BuiltinCall call(1);
  char digits[12];
  std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(call.arg(1).integer));
  call.result().string() = digits;
}
template <> void Run<Opcode::kEMPTY>() {
  BuiltinCall call(1);
  StringArgument s(call.arg(1));
  const char* text = s.get().GetData();
  bool blank = true;
  for (int i = 0; i < s.get().Len() && blank; ++i) blank = text[i] == ' ';
  call.result().integer = blank ? 1 : 0;
}

// -- by-reference strings and commands

template <> void Run<Opcode::kSTRPTR>() {
  BuiltinCall call(1);
  StringSlot s = ReferencedString(call.arg(1));
  s.get().Modify();
  s.Store();
  call.result().pointer = s.get().CharsAddr();
}
template <> void Run<Opcode::kBREAKSTR>() {
  BuiltinCall call(1);
  StringSlot s = ReferencedString(call.arg(1));
  SString first = BreakStr(s.get(), "\r\n");
  s.Store();
  call.result().string() = first;
}
// The command runs without a shell: its line is split into a program and arguments.
template <> void Run<Opcode::kSYSTEM>() {
  BuiltinCall call(1);
  StringArgument command(call.arg(1));
  call.result().integer = RunSystemCommand(command.get());
}

}  // namespace dvrun::internal
