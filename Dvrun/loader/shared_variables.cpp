// The shared-variable tree (BinTree keyed by name) and its storage in the script arena.
#include "Dvrun/loader/shared_variables.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "Dvrun/loader/script_program.h"
#include "Dvrun/machine/mac_error.h"
#include "Qvtcom/base/sstring.h"
#include "dvcommon/bin_tree.h"
#include "dvcommon/script_types.h"

namespace dvrun {
namespace {

using dvcommon::TypeCode;

// Letter case counts here: "Total" and "TOTAL" are two variables.
int CompareVariable(const SharedVariable& v, const std::string_view& key) { return CompareNames(v.name, key); }

// The store owns the variables and the tree finds them by name. Each variable is allocated on its
// own, so its address stays the same when the vector grows.
struct SharedVariables {
  std::mutex lock;
  std::vector<std::unique_ptr<SharedVariable>> store;
  dvcommon::BinTree<SharedVariable, std::string_view> tree{&CompareVariable};
};

SharedVariables& Shared() {
  static SharedVariables shared;
  return shared;
}

// The type code is checked before TypeSize is asked about it. The product is taken in 64 bits:
// 1073741824 elements of 4 bytes make 4294967296, which would wrap to 0 in 32 bits and seem to
// fit.
bool ValuesFit(std::int32_t type, std::int32_t size, std::int32_t count) {
  if (size < 0 || size > kMaxSharedVariableSize || count < 0 || !dvcommon::IsValidTypeCode(type)) return false;
  return std::int64_t{count} * dvcommon::TypeSize(static_cast<TypeCode>(type)) <= size;
}

// REQUIRES: the lock is held.
bool Fits(const SharedVariable* existing, std::int32_t type, std::int32_t size, std::int32_t count) {
  // The import must be consistent in itself before it is compared with an existing variable. That
  // one may be larger: against 100 existing bytes an import of 80 passes and one of 120 fails.
  if (!ValuesFit(type, size, count)) return false;
  return existing == nullptr || (existing->type == type && existing->size >= size);
}

// Strings are cleared first because ArenaFree is given only the block's address and cannot know of
// the texts they refer to. String elements lie 8 bytes apart, as ImportSharedVariable places them.
void ReleaseStorage(const SharedVariable& v) {
  if (v.type == static_cast<std::int32_t>(TypeCode::kString)) {
    for (std::int32_t i = 0; i < v.count; ++i) {
      std::launder(reinterpret_cast<SString*>(ArenaPtr(v.storage) + i * 8))->Clear();
    }
  }
  ArenaFree(v.storage);
}

}  // namespace

// The pointer stays good after the lock is released, until FreeSharedVariables runs.
const SharedVariable* FindSharedVariable(std::string_view name) {
  SharedVariables& s = Shared();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.tree.Find(name);
}

// The answer holds for the moment of the call; another program may create the name before the
// import, so ImportSharedVariable checks again.
bool SharedVariableImportFits(std::string_view name, std::int32_t type, std::int32_t size, std::int32_t count) {
  SharedVariables& s = Shared();
  std::lock_guard<std::mutex> guard(s.lock);
  return Fits(s.tree.Find(name), type, size, count);
}

// Lookup, check and creation share one lock, so two programs importing a new name at the same time
// get the same storage.
const SharedVariable& ImportSharedVariable(std::string_view name, std::int32_t type, std::int32_t size,
                                           std::int32_t count) {
  SharedVariables& s = Shared();
  std::lock_guard<std::mutex> guard(s.lock);
  SharedVariable* existing = s.tree.Find(name);
  if (!Fits(existing, type, size, count)) ThrowMacError(kTextInvalidObjectType, kErrInvalidObjectType, name);
  // The existing variable keeps its own size, count and contents, even when the import asks for
  // less.
  if (existing != nullptr) return *existing;

  auto v = std::make_unique<SharedVariable>();
  v->name = std::string(name);
  v->type = type;
  v->size = size;
  v->count = count;
  v->storage = ArenaAlloc(static_cast<std::uint32_t>(size));  // zero bytes
  if (type == static_cast<std::int32_t>(TypeCode::kString)) {
    for (std::int32_t i = 0; i < count; ++i) new (ArenaPtr(v->storage) + i * 8) SString();
  }
  SharedVariable* raw = v.get();
  s.store.push_back(std::move(v));
  // The key is taken from the stored variable, not from the caller's text, so it stays valid as
  // long as the variable does.
  s.tree.Insert(raw, raw->name);
  return *raw;
}

void FreeSharedVariables() {
  SharedVariables& s = Shared();
  std::lock_guard<std::mutex> guard(s.lock);
  // The tree is emptied before the variables it refers to are freed. Pointers and references
  // handed out earlier are invalid afterwards; a later import starts again with new storage.
  s.tree.Destroy();
  for (const auto& v : s.store) ReleaseStorage(*v);
  s.store.clear();
}

}  // namespace dvrun
