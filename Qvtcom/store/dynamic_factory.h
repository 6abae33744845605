// Class factories of the object store: one process-wide registry that creates an object
// from its stored class name. A library holds one static dynamic::factory<T> per
// storable class T; it enters the registry while the library loads (at the head, so a
// later factory is asked first) and leaves it when the library unloads.
//   namespace { dynamic::factory<QVTError> errorFactory; }
#pragma once

#include <cstring>
#include <memory>
#include <typeinfo>

#include "Qvtcom/export.h"
#include "Qvtcom/store/persistent.h"

namespace dynamic {

class QVTCOM_API abstract_factory {
 public:
  virtual ~abstract_factory();
  // A new object when name is the stored name of this factory's class, else null.
  virtual std::unique_ptr<persistent> create_obj(const char* name) = 0;
  // The stored name and the class of the objects this factory creates.
  virtual const char* stored_name() const = 0;
  virtual const std::type_info& type() const = 0;
};

// One element of the registry's singly linked list.
class QVTCOM_API factory_list_ele {
 public:
  // Puts a new element for factory at the head of the registry.
  explicit factory_list_ele(abstract_factory* factory);
  // Unlinks the element from the registry.
  virtual ~factory_list_ele();
  factory_list_ele(const factory_list_ele&) = delete;
  factory_list_ele& operator=(const factory_list_ele&) = delete;

 private:
  friend QVTCOM_API std::unique_ptr<persistent> create(const char* name);
  friend QVTCOM_API const std::type_info* registered_type(const char* name);
  factory_list_ele* next_ = nullptr;
  abstract_factory* factory_;
};

template <typename T>
class factory final : public abstract_factory {
 public:
  factory() : element_(this) {}
  std::unique_ptr<persistent> create_obj(const char* name) override {
    if (std::strcmp(name, T::kStoredName) != 0) return nullptr;
    return std::make_unique<T>();
  }
  const char* stored_name() const override { return T::kStoredName; }
  const std::type_info& type() const override { return typeid(T); }

 private:
  factory_list_ele element_;
};

// Asks the factories from the registry's head on; the first object created is returned,
// null when no factory knows the name.
QVTCOM_API std::unique_ptr<persistent> create(const char* name);

// The class that the first factory answering name creates, null when none does.
QVTCOM_API const std::type_info* registered_type(const char* name);

}  // namespace dynamic
