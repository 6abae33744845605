// Symbol tables, lookup and placing. Objects are owned here and named by the tables and
// the segments' object lists; a removed local is taken out of both before it is freed.
#include "Dvclib/code/symbol_space.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string>

#include "Dvclib/base/compiler_messages.h"
#include "Qvtcom/base/callmeback.h"
#include "dvcommon/host_codes.h"

namespace dvclib {

// Creates the named objects of a compile, resolves identifiers to them and fixes their addresses.
// Create passes an object through Adopt, which enters it in its segment's object list and symbol
// table and keeps ownership in owned_. Until an object is placed, the operand words that need its
// address collect in its pending list; placing turns them into relocations. Lookup may add an
// EXTERN variable when the host knows a name that the tables do not.
SymbolSpace::SymbolSpace(SegmentSet& segments, TypeTable& types) : segments_(segments), types_(types) {
  for (auto& table : tables_) table = std::make_unique<SymbolTable>();
  RegisterBuiltins();
  // Neither fixed object is in a table or an object list: they are never looked up by
  // name and never placed.
  owned_.emplace_back(Make<MacConstant>(kInvalidObjectName, types_.Invalid()));
  invalid_ = owned_.back().get();
  invalid_->segment_number = static_cast<std::int32_t>(Segment::kConst);
  int_const_ = Make<MacConstant>(kIntConstName, types_.Plain(TypeCode::kInt));
  owned_.emplace_back(int_const_);
  int_const_->segment_number = static_cast<std::int32_t>(Segment::kConst);
  int_const_->value.constant_flag = 1;
  int_const_->defined = true;
}

SymbolSpace::~SymbolSpace() = default;

void SymbolSpace::ObjectDelete::operator()(MacObject* object) const {
  if (in_blocks) {
    // Make constructs these objects inside the block resource, so only the destructor may run; a
    // delete would hand the heap memory it never gave out.
    object->~MacObject();  // the memory goes with the blocks
  } else {
    delete object;
  }
}

SymbolTable& SymbolSpace::Table(Segment segment) {
  assert(dvcommon::IsValidSegment(static_cast<std::int32_t>(segment)));
  // Segment numbers start at 1, so number 1 has its table in slot 0.
  return *tables_[static_cast<std::size_t>(segment) - 1];
}

void SymbolSpace::Adopt(OwnedObject object, Segment segment) {
  MacObject* raw = object.get();
  raw->segment_number = static_cast<std::int32_t>(segment);
  raw->segment = &segments_[segment];
  raw->value.segment = raw->segment_number;
  segments_[segment].AddObject(raw);
  // The key views the object's own name, so the entry must be gone before the object is freed.
  Table(segment).Insert(raw, raw->name);
  owned_.push_back(std::move(object));
}

MacObject* SymbolSpace::Lookup(std::string_view name, CallMeBack* host) {
  // Hashed once for all five tables. The first hit wins, so a function in CODE hides a local of
  // the same name.
  const std::uint32_t hash = SymbolTable::Hash(name);
  for (Segment segment : {Segment::kCode, Segment::kStack, Segment::kData, Segment::kGlobal, Segment::kExtern}) {
    if (MacObject* found = Table(segment).Find(name, hash)) return found;
  }
  if (host == nullptr) return invalid_;
  // The host gets a terminated, writable copy, which a string_view does not promise.
  std::string text(name);
  auto answer = host->Call(hostcode::kTypeOfName, text.data(), nullptr);
  if (answer == 0) return invalid_;
  // A nonzero answer is the address of the type's name.
  std::string type_name(reinterpret_cast<const char*>(answer));
  MacType* type = types_.Find(type_name, TypeKind::kPlain);
  if (type == nullptr) {
    MacError(msg::kExpectedTypespec, "");
    throw SkipError{};
  }
  int confirm = type->code == TypeCode::kDbField ? hostcode::kField : hostcode::kVariable;
  if (host->Call(confirm, text.data(), nullptr) == 0) return invalid_;
  // Being in EXTERN from now on, the name is found by the next Lookup without asking the host
  // again.
  return Create<MacVar>(name, Segment::kExtern, type);
}

MacObject* SymbolSpace::FindOrCreateLocal(std::string_view name, MacType* type) {
  if (MacObject* found = Table(Segment::kStack).Find(name)) return found;
  return Create<MacVar>(name, Segment::kStack, type);
}

void SymbolSpace::Place(MacObject& object) {
  assert(dvcommon::IsValidSegment(object.segment_number));
  PlaceAt(object, segments_[static_cast<Segment>(object.segment_number)].Length());
}

void SymbolSpace::PlaceAt(MacObject& object, std::int32_t place) {
  assert(dvcommon::IsValidSegment(object.segment_number));
  MacSegment& segment = segments_[static_cast<Segment>(object.segment_number)];
  // A place equal to the length is allowed: it is the current end, where Place puts an object
  // before the caller grows the segment.
  assert(place >= 0 && place <= segment.Length());
  object.segment = &segment;
  object.segment_bytes = segment.Bytes();
  object.place = place;
  object.value.offset = object.place;
  object.value.segment = object.segment_number;
  object.value.PlaceAt(segment.Bytes() + object.place, static_cast<std::size_t>(segment.Capacity() - object.place));
  object.defined = true;
  // Runs backwards because Relocations() returns the newest first: pending sites 8 and 20 are
  // added as 20, 8 and come out as 8, 20.
  for (auto reference = object.pending.rbegin(); reference != object.pending.rend(); ++reference) {
    segments_[reference->segment].AddRelocation(reference->offset, static_cast<Segment>(object.segment_number),
                                                object.place);
  }
  // Emptied so that a second placing does not relocate the same sites again.
  object.pending.clear();
}

void SymbolSpace::AddPendingReference(MacObject& object, Segment segment, std::int32_t offset) {
  object.pending.push_back({segment, offset});
}

void SymbolSpace::EndFunction(MacFunction& function) {
  // Only the table moves to the function; the objects stay in owned_. The slot needs a new table
  // at once, as Table dereferences it unchecked.
  function.local_table = std::move(tables_[static_cast<std::size_t>(Segment::kStack) - 1]);
  tables_[static_cast<std::size_t>(Segment::kStack) - 1] = std::make_unique<SymbolTable>();
}

void SymbolSpace::RemoveLocal(std::string_view name) {
  MacObject* local = Table(Segment::kStack).Remove(name);
  if (local == nullptr) return;
  segments_[Segment::kStack].RemoveObject(local);
  // A CATCH variable is among the last objects made: the search starts from the end.
  auto owner = std::find_if(owned_.rbegin(), owned_.rend(), [local](const auto& owned) { return owned.get() == local; });
  // A reverse iterator's base is one past its element, so stepping on first gives the element
  // itself: for the last of 5 objects, index 4 and not the end.
  owned_.erase(std::next(owner).base());
}

void PrintSegmentStatistics(const SegmentSet& segments, int builtin_count, std::FILE* out) {
  std::fputs("Segment      Size  Symbols\n", out);
  for (int number = static_cast<int>(Segment::kGlobal); number <= dvcommon::kLastSegment; ++number) {
    const MacSegment& segment = segments[static_cast<Segment>(number)];
    long symbols = static_cast<long>(segment.Objects().size());
    if (segment.Number() == Segment::kCode) symbols -= builtin_count;
    std::string name(segment.Name());
    std::fprintf(out, "%-8.8s %8ld    %5ld\n", name.c_str(), static_cast<long>(segment.Length()), symbols);
  }
}

}  // namespace dvclib
