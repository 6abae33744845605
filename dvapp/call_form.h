// The argument kinds of the exports as C++ sees them. A text by value arrives as the two
// words of an SString whose reference the export owns: OwnedText adopts it, so it is
// released on every path out of the export, an exception included. A text out is the
// address of the caller's SString variable (null refused). Objects arrive as registry
// ids (live_objects.h); a field arrives as the field object the run time's proxy names
// (null for a value the script owns itself).
#pragma once

#include <cstdint>

#include "Qvtcom/base/sstring.h"
#include "dvapp/live_objects.h"

class DBFieldBase;
class DField;
class QVTBaseApp;
class QVTMask;

#define DVAPP_EXPORT extern "C" __attribute__((visibility("default")))

namespace dvapp {

// A text passed by value: the export's own reference, released at scope end.
class OwnedText {
 public:
  explicit OwnedText(DVStrArg arg) noexcept : text_(SString::Adopt(arg)) {}
  const SString& Get() const noexcept { return text_; }
  // A second reference for an operation that takes its text by value and releases it.
  SString Copy() const noexcept { return text_; }
  const char* CStr() const noexcept { return text_.GetData() != nullptr ? text_.GetData() : ""; }

 private:
  SString text_;
};

// The error answer of a number-result export whose object is unknown or of another kind.
inline constexpr std::int32_t kNoObject = -1;

// The application and the mask an id names, or null.
inline QVTBaseApp* App(std::int32_t id) { return ResolveAs<QVTBaseApp>(id, Kind::kApplication); }
inline QVTMask* Mask(std::int32_t id) { return ResolveAs<QVTMask>(id, Kind::kMask); }

// A field argument as a DField, or null for another kind of field (or none).
DField* AsDField(DBFieldBase* field);

}  // namespace dvapp
