// QVTDVKey: building a script key from a field chain, a symbol list or a mask's key
// text, mounting the fields' values and comparing keys. Comparisons read the other key
// through a zero-padded copy when it is shorter than this one, so keys of different
// definitions never read past their bytes.
#include "Qvtappl/mask/dv_key.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/docs/doc_application.h"
#include "Qvtappl/mask/key_mask.h"
#include "Qvtappl/mask/mask_key_chain.h"
#include "Qvtappl/mask/mask_key_table.h"
#include "Qvtappl/mask/mask_key_text.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/field_compare.h"

namespace {

constexpr char kDvKeyUnknownSymbol[] = "Symbol nicht gefunden";

int DvKeySign(int value) { return (value > 0) - (value < 0); }

// The first n bytes of the key bytes, zero-padded when the key has fewer.
std::vector<char> DvKeyPadded(const std::vector<char>& bytes, std::size_t n) {
  // The copy is cut or filled to n bytes plus a closing zero: 3 bytes with n = 5 give those 3 and
  // then 3 zeros.
  std::vector<char> padded(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), n)));
  padded.resize(n + 1, '\0');
  return padded;
}

// The sign tells how a sorts against b; a field of another type yields 0, so it never decides the
// order of two keys.
int CompareFieldPart(const DField& field, const char* a, const char* b) {
  const std::int32_t length = field.GetLa();
  switch (field.GetType()) {
    case kFieldNumeric:
      return DoubleCompare(a, b, length);
    case kFieldDate:
      return DateCompare(a, b, length);
    case kFieldText:
      return AlphaCompare(a, b, length, kAlphaStringSort);
    case kFieldYesNo:
      return BoolCompare(a, b);
    default:
      return 0;
  }
}

}  // namespace

QVTDVKey::QVTDVKey() = default;
QVTDVKey::QVTDVKey(const QVTDVKey& other) = default;
QVTDVKey& QVTDVKey::operator=(const QVTDVKey& other) = default;
QVTDVKey::~QVTDVKey() = default;

QVTDVKey::QVTDVKey(const KeyMask& layout, DField* start, std::uint32_t flagMask) {
  SetFields(FieldChain(layout, start, flagMask, KeyChainRule::kWhilePreviousCarries, kMaxFields),
            start->Symbol().GetData());
  bytes_.assign(static_cast<std::size_t>(keyLength_) + 1, '\0');
}

QVTDVKey::QVTDVKey(DocApplication& application, const char* description) {
  std::vector<DField*> fields;
  // A null or empty description skips the loop and gives a key without fields.
  CString rest = description == nullptr ? CString() : CString(description);
  while (!rest.empty()) {
    // BreakString takes the next symbol off the front of rest, which is what brings the loop to
    // its end.
    DField* field = application.FindSymbol(BreakString(rest, ","), 0).maskField;
    if (field == nullptr) throw QVTError(kDvKeyUnknownSymbol);
    fields.push_back(field);
  }
  SetFields(fields, description);
  bytes_.assign(static_cast<std::size_t>(keyLength_) + 1, '\0');
}

QVTDVKey::QVTDVKey(KeyMask& mask, std::int32_t n) {
  // The flag has to be set before Mount at the end, which chooses the form of the bytes by it.
  previousGeneration_ = mask.IsPreviousGeneration() ? 1 : 0;
  mask.KeyFieldTable().GetKeyField(mask, n);
  // FieldLink searches the selected record type, so the selection must come before the symbols are
  // looked up; the mask stays on type 0 afterwards.
  mask.SelectRecordType(0);
  const KeyTextLine line = KeyTextLineAt(mask.KeyText(), n);
  std::vector<DField*> fields;
  if (!line.IsExcluded()) {
    for (const CString& symbol : line.Symbols()) {
      DField* field = mask.FieldLink(symbol.c_str());
      if (field == nullptr) throw QVTError(kDvKeyUnknownSymbol);
      fields.push_back(field);
    }
  }
  SetFields(fields, line.symbols.c_str());
  bytes_.assign(static_cast<std::size_t>(keyLength_) + 1, '\0');
  Mount();
}

void QVTDVKey::SetFields(const std::vector<DField*>& fields, const char* what) {
  // The check comes before the copy because fields_ has a fixed size; with 21 fields it throws and
  // the key is still unchanged.
  if (fields.size() > static_cast<std::size_t>(kMaxFields))
    throw QVTError(("Schluessel " + std::string(what == nullptr ? "" : what) + " hat mehr als " +
                    std::to_string(kMaxFields) + " Felder")
                       .c_str());
  // Clearing first leaves no pointers of an earlier, longer field list behind the new ones.
  fields_.fill(nullptr);
  std::copy(fields.begin(), fields.end(), fields_.begin());
  fieldCount_ = static_cast<std::int32_t>(fields.size());
  keyLength_ = ChainLength(fields);
}

void QVTDVKey::Mount() {
  if (IsPreviousGeneration()) {
    Mount511();
    return;
  }
  MountAt(0, false);
}

void QVTDVKey::Mount511() { MountAt(0, true); }

void QVTDVKey::MountAt(std::size_t offset, bool previousGeneration) {
  // The buffer only grows: offset 4 with a key length of 10 needs at least 15 bytes, the last for
  // the closing zero. Bytes before the offset keep their content.
  bytes_.resize(std::max(bytes_.size(), offset + static_cast<std::size_t>(keyLength_) + 1), '\0');
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), bytes_.end(), '\0');
  // Taken after the resize, which may move the buffer.
  char* at = bytes_.data() + offset;
  for (std::int32_t i = 0; i < fieldCount_; ++i) {
    DField* field = fields_[static_cast<std::size_t>(i)];
    PutKeyPart(field, at, previousGeneration, i + 1 < fieldCount_);
    // Fields of lengths 3 and 5 start at offsets 0 and 3. A negative length counts as 0, so the
    // position never moves backwards; CompareParts steps the same way and must stay in line with
    // this.
    at += std::max(field->GetLa(), 0);
  }
}

// The other key is the left operand throughout, so the result is positive when the other key sorts
// after this one.
int QVTDVKey::CompareParts(const char* mine, const char* others) const {
  if (IsPreviousGeneration()) {
    if (keyLength_ == 0) return DvKeySign(std::strcmp(others, mine));
    return DvKeySign(std::memcmp(others, mine, static_cast<std::size_t>(keyLength_)));
  }
  std::size_t offset = 0;
  for (std::int32_t i = 0; i < fieldCount_; ++i) {
    const DField& field = *fields_[static_cast<std::size_t>(i)];
    const int result = CompareFieldPart(field, others + offset, mine + offset);
    // The first differing field decides, and its comparison result is passed on as it is, not
    // reduced to -1 or 1.
    if (result != 0) return result;
    offset += static_cast<std::size_t>(std::max(field.GetLa(), 0));
  }
  return 0;
}

int QVTDVKey::Compare(const QVTDVKey& other) const {
  // This key's length and fields govern both sides: with length 5 against a key of 8 bytes, the
  // other's last 3 bytes are ignored.
  const std::size_t n = static_cast<std::size_t>(keyLength_);
  return CompareParts(DvKeyPadded(bytes_, n).data(), DvKeyPadded(other.bytes_, n).data());
}

std::int32_t QVTDVKey::GetKeyData(SString& value) const {
  value = bytes_.empty() ? SString() : SString(bytes_.data(), keyLength_);
  return keyLength_;
}

void QVTDVKey::SetKeyData(const SString& value) {
  if (bytes_.empty()) return;
  // At most the key length is copied, so the closing zero survives. A shorter value replaces only
  // the front: "AB" in a key of length 8 changes bytes 0 and 1 and leaves the other six.
  const auto n = static_cast<std::size_t>(std::clamp(value.Len(), 0, keyLength_));
  std::memcpy(bytes_.data(), value.GetData(), n);
}
