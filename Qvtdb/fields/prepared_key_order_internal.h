// PreparedKeyOrder: a typed key value made ready for the many comparisons of one index
// operation (a descent compares the same request with a score of entries). The request's
// side of each field's comparison is done once: a number checked for its right-aligned
// digits and taken as words, a date read into its calendar date or its time, a text or
// flag checked for the highest value, the fields' classes, lengths and offsets looked up;
// each comparison then does only the entry's side. The order is exactly that of the typed
// walk over the fields (QVTDBKey::CompareTypedKeys) for the prepared key bytes.
// Sibling-only (Qvtdb/fields); used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Qvtcom/time/qvttime.h"
#include "Qvtdb/fields/key_field_compare_internal.h"
#include "Qvtdb/index/dbkey_request.h"
#include "Qvtdb/index/key_limits.h"
#include "platform/text/collation.h"

class QVTKey;

class PreparedKeyOrder {
 public:
  // Takes a copy of the key bytes mine (keyLength of them) and the steps of the linked
  // definition's fields that lie within the key length. False, preparing nothing, where
  // the typed walk must decide each comparison itself: a key longer than kMaxKeyLength,
  // a field without bytes, fields that are not linked.
  bool Prepare(const QVTKey& definition, std::int32_t keyLength, const char* mine);
  // The order of the key bytes entryKey (keyLength of them) relative to the prepared key:
  // -1, 0 or 1, turned round for a descending definition. REQUIRES: Prepare returned true.
  // In line, with a number of one word in the loop itself: a descent makes a score of
  // these calls, and most numeric keys are such numbers.
  int Compare(const char* entryKey) const {
    int result = 0;
    for (const Step& step : steps_) {
      const char* entry = entryKey + step.offset;
      if (step.kind == Kind::kNumberWord) {
        bool blanksEnded = false;
        const std::uint64_t word =
            qvtdb::key_fields::DigitsOfWord(qvtdb::key_fields::NumberWord(entry, step.length),
                                            &blanksEnded);
        result = word == 0 ? CompareStep(step, entry) : (word < step.high ? -1 : (word > step.high ? 1 : 0));
      } else {
        result = CompareStep(step, entry);
      }
      if (result != 0) break;
    }
    return descending_ ? -result : result;
  }
  // The first step as the index's lead word (DBKeyRequest::PreparedLead): a number of one
  // word that leads an ascending order, whose entry side is the word Compare takes (0 where
  // the entry's value has another form). None for any other first step.
  DBKeyRequest::LeadWord Lead() const;

 private:
  enum class Kind : std::uint8_t {
    kNumberWord,   // up to 8 bytes of right-aligned digits: one word
    kNumberWords,  // 9 to 15 bytes of them: two words
    kNumber,       // another form: each comparison reads both values
    kFullDate,     // "DD.MM.YYYY" of a date the calendar has: year, month, day
    kDateTime,     // another form: its time value
    kText,         // a text that is not the highest value
    kOtherText,    // the highest value, or a text compared with it
    kFlag,
  };
  struct Step {
    Kind kind;
    std::int32_t offset;  // of the field in the key
    std::int32_t length;
    std::uint64_t high;   // the number's words, the packed date or the time
    std::uint64_t low;
  };

  // A step's comparison where Compare's loop does not decide it. Kept out of line, so
  // that the loop saves no registers for it.
  [[gnu::noinline]] int CompareStep(const Step& step, const char* entry) const;

  std::vector<Step> steps_;
  std::array<char, kMaxKeyLength + 1> mine_{};
  std::uint32_t textFlags_ = 0;
  platform::TextCase textCase_ = platform::TextCase::kSensitive;
  bool descending_ = false;
};
