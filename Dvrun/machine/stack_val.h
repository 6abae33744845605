// StackVal, the 16-byte cell of every script stack and frame, and FieldCell, the plain
// 16-byte form of a DBFIELD value in script memory. A cell carries no type tag: the
// instruction that reads it knows the type. Integers, pointers (script-arena offsets),
// code addresses and frame links fill the first 32 bits; LONGINT and REAL the first 64
// bits; a STRING is an SString constructed in place in the first 8 bytes.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "Qvtcom/base/script_arena.h"
#include "Qvtcom/base/sstring.h"

// A DBFIELD in script memory: a value the cell owns, or a proxy naming a real field
// object by its registry id. The database statements give the words their meaning.
struct FieldCell {
  uint32_t tag;
  SAddr buffer;
  int32_t length;
  int32_t type;
};
static_assert(sizeof(FieldCell) == 16 && std::is_trivially_copyable_v<FieldCell>);

union StackVal {
  int32_t integer;        // INT, CHAR (sign-extended), WORD, truth values, handles, counts
  int64_t long_integer;   // LONGINT, low word first
  double real;            // REAL
  SAddr pointer;          // POINTER, RECORD/ARRAY references, references, texts, code
                          // addresses (return and clean-up addresses), frame links
  FieldCell field;        // DBFIELD
  unsigned char bytes[16];

  // The SString in the first 8 bytes. REQUIRES: one was constructed there.
  SString& string() { return *std::launder(reinterpret_cast<SString*>(bytes)); }
  const SString& string() const { return *std::launder(reinterpret_cast<const SString*>(bytes)); }
  // Constructs an empty string in the cell, without releasing what the cell held.
  SString& MakeString() { return *new (bytes) SString(); }
};
static_assert(sizeof(StackVal) == 16, "a script cell is 16 bytes");
static_assert(std::is_trivially_copyable_v<StackVal>);
static_assert(alignof(StackVal) <= 16);
