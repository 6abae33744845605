// QVTMaskKey: the script key's bytes hold the prefix first, so every operation here
// offsets the key part by the prefix length; the byte vector is copied whole, prefix and
// key part alike.
#include "Qvtappl/mask/mask_key.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/key_mask.h"
#include "Qvtappl/mask/mask_key_chain.h"

namespace {

DField* MaskKeyFirstField(const QVTDVKey& key) {
  return key.FieldCount() > 0 ? key.Field(0) : nullptr;
}

// The field after `field` among the mask's fields; null at the end or outside them.
DField* MaskKeyNextField(const KeyMask* layout, const DField* field) {
  if (layout == nullptr) return nullptr;
  const std::int32_t count = layout->FieldCount();
  // Fields count from 1 and the loop stops before the last one, so no field beyond the count is
  // asked for: with 5 fields the highest request is FieldAt(5), and field 5 itself has no
  // successor.
  for (std::int32_t i = 1; i < count; ++i)
    if (layout->FieldAt(i) == field) return layout->FieldAt(i + 1);
  return nullptr;
}

// The first n bytes of a key, zero-padded when it has fewer, and a zero.
std::vector<char> MaskKeyPadded(const std::vector<char>& bytes, std::size_t n) {
  // The smaller of both lengths keeps the range inside the source. Three bytes padded to n = 5
  // give six: the three, then three zeros.
  std::vector<char> padded(bytes.begin(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), n)));
  padded.resize(n + 1, '\0');
  return padded;
}

// A negative length counts as 0, since the cast to an unsigned size would turn it into a huge one.
std::size_t MaskKeyFieldBytes(const DField* field) {
  return static_cast<std::size_t>(std::max(field->GetLa(), 0));
}

}  // namespace

QVTMaskKey::QVTMaskKey() = default;

QVTMaskKey::QVTMaskKey(const QVTDVKey& scriptKey)
    : key_(scriptKey),
      firstField_(MaskKeyFirstField(scriptKey)),
      currentField_(firstField_) {}

QVTMaskKey::QVTMaskKey(KeyMask& mask, std::int32_t n)
    : key_(mask, n),
      firstField_(MaskKeyFirstField(key_)),
      currentField_(firstField_),
      layout_(&mask) {}

QVTMaskKey::QVTMaskKey(const KeyMask& mask, DField* start, std::uint32_t flagMask,
                       const QVTMaskKey* previous)
    : layout_(&mask) {
  // Must come before Set, which hands this setting on to MountAt.
  key_.SetPreviousGeneration(mask.IsPreviousGeneration());
  Set(start, flagMask, previous);
}

QVTMaskKey::QVTMaskKey(const QVTMaskKey& other) = default;
QVTMaskKey& QVTMaskKey::operator=(const QVTMaskKey& other) = default;
QVTMaskKey::~QVTMaskKey() = default;

// Start must not be null, as its symbol is read below. The prefix is a copy of the previous key's
// bytes, so a later change to that key does not reach this one until Set runs again.
void QVTMaskKey::Set(DField* start, std::uint32_t flagMask, const QVTMaskKey* previous) {
  // The previous key may be this key: take its value before the bytes change.
  const std::vector<char> prefix =
      previous == nullptr || previous->GetKey() == nullptr
          ? std::vector<char>()
          : std::vector<char>(previous->GetKey(), previous->GetKey() + previous->GetLen());
  // Without a mask layout there is nothing to follow, and the key consists of the start field
  // alone.
  std::vector<DField*> chain{start};
  if (layout_ != nullptr)
    chain = FieldChain(*layout_, start, flagMask, KeyChainRule::kWhilePreviousCarries,
                       QVTDVKey::kMaxFields);
  key_.SetFields(chain, start->Symbol().GetData());
  position_ = 0;
  firstField_ = currentField_ = start;
  previous_ = previous;
  flagMask_ = flagMask;
  prefixLength_ = static_cast<std::int32_t>(prefix.size());
  // Prefix, key part and a closing zero: a prefix of 4 and a key part of 10 make 15 bytes, with
  // the key part mounted at offset 4.
  key_.bytes_.assign(prefix.size() + static_cast<std::size_t>(key_.keyLength_) + 1, '\0');
  std::copy(prefix.begin(), prefix.end(), key_.bytes_.begin());
  key_.MountAt(prefix.size(), key_.IsPreviousGeneration());
}

// Replaces prefix and key part together. The copy takes GetLen() bytes and does not stop at a
// zero, so raw must hold that many. It must not point into this key's own bytes, which are
// overwritten before the copy.
void QVTMaskKey::Set(const char* raw) {
  position_ = 0;
  const auto n = static_cast<std::size_t>(GetLen());
  key_.bytes_.assign(n + 1, '\0');
  std::memcpy(key_.bytes_.data(), raw, n);
}

// This key's length sets how much is compared: a shorter other key is padded with zeros, and what
// a longer one has beyond it is ignored. With fields on both sides the prefix is compared as raw
// bytes and the key part is left to CompareParts; otherwise the whole is compared byte by byte.
int QVTMaskKey::Compare(const QVTMaskKey& other) const {
  const auto n = static_cast<std::size_t>(GetLen());
  const std::vector<char> mine = MaskKeyPadded(key_.bytes_, n);
  const std::vector<char> others = MaskKeyPadded(other.key_.bytes_, n);
  if (key_.FieldCount() > 0 && other.key_.FieldCount() > 0) {
    const auto prefix = static_cast<std::size_t>(prefixLength_);
    const int prefixOrder = std::memcmp(others.data(), mine.data(), prefix);
    if (prefixOrder != 0) return prefixOrder < 0 ? -1 : 1;
    return key_.CompareParts(mine.data() + prefix, others.data() + prefix);
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that a byte such as 0xE4 counts as 228 and not as a negative number where char
    // is signed.
    const auto a = static_cast<unsigned char>(mine[i]);
    const auto b = static_cast<unsigned char>(others[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// Spreads the key part over fields, leaving out the prefix, and answers the field it began with,
// not the last one filled. A key without bytes changes no field and only sets the current one.
DField* QVTMaskKey::Key2Fields(DField* start, std::uint32_t flagMask) {
  if (key_.bytes_.empty()) return currentField_ = start != nullptr ? start : firstField_;
  const char* part = key_.bytes_.data() + prefixLength_;
  const auto keyLength = static_cast<std::size_t>(key_.keyLength_);
  const bool previousGeneration = key_.IsPreviousGeneration();
  std::size_t taken = 0;
  // Without a start field the key's own fields take their parts in key order; the flag mask plays
  // no role here.
  if (start == nullptr) {
    currentField_ = MaskKeyFirstField(key_);
    for (std::int32_t i = 0; i < key_.FieldCount(); ++i) {
      DField* field = key_.Field(i);
      TakeKeyPart(field, part + taken, previousGeneration);
      taken += MaskKeyFieldBytes(field);
    }
    return currentField_;
  }
  currentField_ = start;
  // From a start field the walk follows the mask's field order instead of the key's chain. Without
  // a layout there is no next field, so only the start field is filled.
  for (DField* field = start; field != nullptr; field = MaskKeyNextField(layout_, field)) {
    // A field is taken whole or not at all: with a key part of 10 bytes and two fields of 6, the
    // second would end at 12 and keeps its value.
    if (taken + MaskKeyFieldBytes(field) > keyLength) break;
    TakeKeyPart(field, part + taken, previousGeneration);
    taken += MaskKeyFieldBytes(field);
    // Tested after the field has taken its part, so the first field without the flag is still
    // filled and ends the walk.
    if (!field->Is(flagMask) || taken >= keyLength) break;
  }
  return currentField_;
}
