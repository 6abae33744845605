// The names of one compile: the six symbol tables (one per segment; STACK is the local
// table of the function being compiled), the objects they name, the lookup order of an
// identifier (CODE, STACK, DATA, GLOBAL, EXTERN, then the host), placing objects in their
// segments, and the fixed objects "@@INVALID@@" and "@@INTCONST@@". Owns every object it
// creates. One compile at a time; not thread-safe.
#pragma once

#include <array>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "Dvclib/code/mac_object.h"
#include "Dvclib/code/mac_segment.h"
#include "Dvclib/code/mac_type.h"
#include "Dvclib/export.h"

class CallMeBack;

namespace dvclib {

class DVCLIB_API SymbolSpace {
 public:
  static constexpr std::string_view kInvalidObjectName = "@@INVALID@@";
  static constexpr std::string_view kIntConstName = "@@INTCONST@@";

  // Registers the built-in functions in CODE and creates the fixed objects.
  SymbolSpace(SegmentSet& segments, TypeTable& types);
  ~SymbolSpace();
  SymbolSpace(const SymbolSpace&) = delete;
  SymbolSpace& operator=(const SymbolSpace&) = delete;

  SymbolTable& Table(Segment segment);
  SegmentSet& Segments() { return segments_; }
  TypeTable& Types() { return types_; }

  // Creates an object of class T in `segment` (its object list and its symbol table).
  template <typename T>
  T* Create(std::string_view name, Segment segment, MacType* type) {
    T* raw = Make<T>(name, type);
    Adopt(OwnedObject(raw), segment);
    return raw;
  }

  // The object an identifier names: CODE, STACK, DATA, GLOBAL and EXTERN in this order,
  // then the host (4106, confirmed by 4097 for DBFIELD or 4098, making an EXTERN
  // variable); the invalid object when all fail. A type the host names that does not
  // exist is reported (1021) and the statement skipped (SkipError).
  MacObject* Lookup(std::string_view name, CallMeBack* host);

  // The local of this name, created in STACK with `type` when absent.
  MacObject* FindOrCreateLocal(std::string_view name, MacType* type);

  // Gives the object its place at the current length of its segment (the caller grows
  // the segment afterwards) and turns its pending references into relocations.
  void Place(MacObject& object);
  // The same at an earlier place of its segment (a label of code already emitted).
  void PlaceAt(MacObject& object, std::int32_t place);

  // Remembers an operand word that must receive the object's address.
  static void AddPendingReference(MacObject& object, Segment segment, std::int32_t offset);

  // Ends a function: its locals go with it, and STACK starts an empty table.
  void EndFunction(MacFunction& function);
  // Removes a local (a CATCH block's variable) from STACK and frees it.
  void RemoveLocal(std::string_view name);

  MacObject* Invalid() const { return invalid_; }
  MacConstant* IntConst() const { return int_const_; }

  // Number of built-in function rows registered in CODE.
  int BuiltinCount() const { return builtin_count_; }

 private:
  // Objects are made in blocks of the symbol space's own, given back all together when it
  // ends: a compile makes thousands (every label), which the general heap would take and
  // give back one by one. A built-in function comes from the heap (its alternatives are
  // kept by their first).
  struct ObjectDelete {
    bool in_blocks = true;
    void operator()(MacObject* object) const;
  };
  using OwnedObject = std::unique_ptr<MacObject, ObjectDelete>;

  template <typename T>
  T* Make(std::string_view name, MacType* type) {
    return new (object_blocks_.allocate(sizeof(T), alignof(T))) T(name, type);
  }
  void Adopt(OwnedObject object, Segment segment);
  void RegisterBuiltins();

  SegmentSet& segments_;
  TypeTable& types_;
  std::array<std::unique_ptr<SymbolTable>, dvcommon::kSegmentCount> tables_;
  std::pmr::monotonic_buffer_resource object_blocks_{64 * 1024};  // outlives owned_
  std::vector<OwnedObject> owned_;
  MacObject* invalid_ = nullptr;
  MacConstant* int_const_ = nullptr;
  int builtin_count_ = 0;
};

// Writes the segment statistics: a heading and one line per segment GLOBAL to CONST with
// its length and object count (CODE without the built-in functions).
DVCLIB_API void PrintSegmentStatistics(const SegmentSet& segments, int builtin_count, std::FILE* out);

}  // namespace dvclib
