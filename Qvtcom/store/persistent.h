// Storable objects. A class derives from persistent, names itself with QVT_STORED_CLASS,
// registers a dynamic::factory (dynamic_factory.h) and writes and reads its fields in
// serialize. flush writes an object with a header naming its class and version; load
// reads the header, creates the named class through the factory registry and lets the
// new object read itself. The header layout is described in persistent.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Qvtcom/export.h"

class persistent_store;

// Declares the stored class name, "class " followed by the class name, which headers
// of stored objects carry and factories compare against. Place it in the public part
// of every storable class, also of every class derived from a storable class:
//   class QVTFile : public persistent { public: QVT_STORED_CLASS(QVTFile) ... };
#define QVT_STORED_CLASS(name)                                      \
  static constexpr const char kStoredName[] = "class " #name;       \
  const char* StoredName() const override { return kStoredName; }

class QVTCOM_API persistent {
 public:
  enum direction { loading = 0, storing = 1 };

  persistent() = default;
  persistent(const persistent&) = default;
  persistent& operator=(const persistent&) = default;
  virtual ~persistent();

  // Writes (storing) or reads (loading) the object's own fields; nothing here.
  virtual void serialize(persistent_store& store, direction dir);
  // The stored version of the class; load refuses any other. 0 here.
  virtual std::int16_t version() const;
  // The stored class name; null for a class that never goes into a store by itself.
  virtual const char* StoredName() const;

  // Writes the header for this object, then its fields. Throws QVTError
  // "Store - Write Error" when the header cannot be written.
  void flush(persistent_store& store);
  // Reads one object written by flush. Throws QVTError "Load - Disk Error",
  // "Load - File Corrupt Error", "Object Creation Error" or "Load - Object Version Error"
  // (and the store's own errors); the object is the caller's.
  static std::unique_ptr<persistent> load(persistent_store& store);
  // As load, for stores fed by a peer: only the stored class names in `allowed` (as
  // kStoredName spells them) are created; any other throws "Object Creation Error"
  // before an object exists.
  static std::unique_ptr<persistent> load(persistent_store& store,
                                          std::span<const char* const> allowed);
};
