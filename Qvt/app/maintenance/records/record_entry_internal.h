// What the files of the record entry share: the hooks they run and the small readings of
// fields and document parameters.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Qvt/app/qvt_verw.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtcom/text/trim_split.h"

namespace recordentry {

inline constexpr std::int32_t kHookAfterLoad = 1;
inline constexpr std::int32_t kHookBeforeDelete = 2;
inline constexpr std::int32_t kHookBeforeSave = 3;
inline constexpr std::int32_t kHookOnInitRecord = 11;
inline constexpr std::int32_t kHookOnDuplicate = 69;
inline constexpr std::int32_t kHookOnDuplicateAuto = 70;   // the designer's generated part
inline constexpr std::int32_t kHookBeforeLinesSaved = 48;  // @OnBelegAkt
inline constexpr std::int32_t kCopyOnRead = 384;
inline constexpr std::int32_t kLinesHookFlag = 2;  // of "panabere"

inline constexpr const char* kTextCannotSave = "Speichern nicht m\xF6glich !";
inline constexpr const char* kTextAutomatic = "AUTOMATISCH";

// A field's text without its trailing blanks.
inline CString Trimmed(const char* text) { return CString(qvttext::TrimRight(text != nullptr ? text : "")); }

// A document parameter as a whole number; 0 when the application has none.
inline long ParameterNumber(const AppParameters& parameters, const char* symbol) {
  const DField* field = parameters.DocumentParameter(symbol);
  return field != nullptr && field->GetData() != nullptr ? std::atol(field->GetData()) : 0;
}

}  // namespace recordentry
