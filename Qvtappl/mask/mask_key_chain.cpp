// Field chains and the mount/unmount of key bytes. The chain is found by the start
// field's place among the mask's fields, so it never walks past the record layout even
// when the last field still carries a chain flag. The previous generation's key text of
// one field is the table object's (TableKeys::buildkeyfield), converted to OEM here.
#include "Qvtappl/mask/mask_key_chain.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/key_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "platform/text/codepage.h"

namespace {

// Index of the field among the mask's fields, 0 when it is not one of them.
std::int32_t ChainFieldIndex(const KeyMask& mask, const DField* field) {
  const std::int32_t count = mask.FieldCount();
  for (std::int32_t i = 1; i <= count; ++i)
    if (mask.FieldAt(i) == field) return i;
  return 0;
}

std::size_t ChainFieldBytes(const DField* field) {
  return static_cast<std::size_t>(std::max(field->GetLa(), 0));
}

// The chain of a key buffer: refused when its bytes and a zero exceed the buffer.
std::vector<DField*> MountChain(const KeyMask& mask, DField* start, std::uint32_t flagMask,
                                KeyChainRule rule) {
  std::vector<DField*> chain = FieldChain(mask, start, flagMask, rule, kMaskKeyBufferSize);
  if (ChainLength(chain) + 1 > kMaskKeyBufferSize)
    throw QVTError(("Schluesselfelder laenger als " + std::to_string(kMaskKeyBufferSize - 1) +
                    " Bytes ab Feld " + std::string(start->Symbol().GetData()))
                       .c_str());
  return chain;
}

char* MountChainInto(const KeyMask& mask, DField* start, char* buffer, std::uint32_t flagMask,
                     KeyChainRule rule) {
  const std::vector<DField*> chain = MountChain(mask, start, flagMask, rule);
  std::memset(buffer, 0, kMaskKeyBufferSize);
  const bool previousGeneration = mask.IsPreviousGeneration();
  char* at = buffer;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    PutKeyPart(chain[i], at, previousGeneration, i + 1 < chain.size());
    at += ChainFieldBytes(chain[i]);
  }
  return buffer;
}

}  // namespace

std::vector<DField*> FieldChain(const KeyMask& mask, DField* start, std::uint32_t flagMask,
                                KeyChainRule rule, std::int32_t maxFields) {
  std::vector<DField*> chain{start};
  std::int32_t index = ChainFieldIndex(mask, start);
  if (index == 0) return chain;
  const std::int32_t count = mask.FieldCount();
  while (index < count) {
    DField* next = mask.FieldAt(index + 1);
    const DField* decides = rule == KeyChainRule::kWhilePreviousCarries ? chain.back() : next;
    if (!decides->Is(flagMask)) break;
    if (static_cast<std::int32_t>(chain.size()) == maxFields)
      throw QVTError(("Schluessel ab Feld " + std::string(start->Symbol().GetData()) +
                      " hat mehr als " + std::to_string(maxFields) + " Felder")
                         .c_str());
    chain.push_back(next);
    ++index;
  }
  return chain;
}

std::int32_t ChainLength(const std::vector<DField*>& chain) {
  std::int64_t length = 0;
  for (const DField* field : chain) length += ChainFieldBytes(field);
  return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX));
}

const char* MaskKeyFieldText(DField* field, bool pad) {
  char* text = TableKeys::buildkeyfield(field, pad ? 1 : 0);
  platform::Cp1252ToCp850InPlace(text, std::strlen(text));
  return text;
}

void PutKeyPart(DField* field, char* at, bool previousGeneration, bool pad) {
  const std::size_t width = ChainFieldBytes(field);
  const char* text = previousGeneration ? MaskKeyFieldText(field, pad) : field->GetData();
  if (text == nullptr) return;
  std::memcpy(at, text, strnlen(text, width));
}

void TakeKeyPart(DField* field, const char* part, bool previousGeneration) {
  if (!previousGeneration) {
    field->Copy(part);
    return;
  }
  const std::size_t width = ChainFieldBytes(field);
  std::string text(part, strnlen(part, width));
  text.erase(text.find_last_not_of(' ') + 1);
  text = platform::Cp850ToCp1252(text);
  text.resize(std::max(text.size(), width), '\0');  // Copy may take the whole width
  field->Copy(text.c_str());
}

char* mountkey(const KeyMask& mask, DField* start, char* buffer) {
  return MountChainInto(mask, start, buffer, kFieldFlagKeyChain,
                        KeyChainRule::kWhilePreviousCarries);
}

char* mount_vkey(const KeyMask& mask, DField* start, char* buffer) {
  return MountChainInto(mask, start, buffer, kFieldFlagVKeyChain, KeyChainRule::kWhileNextCarries);
}

DField* unmountkey(const KeyMask& mask, DField* start, const char* key) {
  const std::vector<DField*> chain =
      MountChain(mask, start, kFieldFlagKeyChain, KeyChainRule::kWhilePreviousCarries);
  const bool previousGeneration = mask.IsPreviousGeneration();
  for (DField* field : chain) {
    TakeKeyPart(field, key, previousGeneration);
    key += ChainFieldBytes(field);
  }
  const std::int32_t last = ChainFieldIndex(mask, chain.back());
  return last != 0 && last < mask.FieldCount() ? mask.FieldAt(last + 1) : nullptr;
}
