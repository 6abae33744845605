/*
 * Writes waiting macro steps as bytes and reads them back. The reader shortens its view with every
 * value taken, so each length is checked against the bytes still unread. It returns either the
 * full list or nothing; the key data of a key stroke comes from parsing its text again.
 */
#include "Qvt/makro/makro_continuation.h"

#include <cstdint>

#include "Qvt/makro/makro_parser.h"
#include "Qvtcom/base/byte_order.h"

namespace {

void PutInt(std::string& out, std::uint32_t value) {
  unsigned char bytes[4];
  qvtcom::PutU32(bytes, value);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

// On failure neither the view nor the value is changed.
bool GetInt(std::string_view& in, std::uint32_t* value) {
  if (in.size() < 4) return false;
  *value = qvtcom::GetU32(reinterpret_cast<const unsigned char*>(in.data()));
  in.remove_prefix(4);
  return true;
}

}  // namespace

// One step with a text of 3 bytes gives 4 + 8 + 3 = 15 bytes. Kinds are written unchecked, while
// the decoder refuses comments and unknown kinds.
std::string EncodeMakroContinuation(const std::vector<MakroMessage>& steps) {
  std::string out;
  PutInt(out, static_cast<std::uint32_t>(steps.size()));
  for (const MakroMessage& step : steps) {
    PutInt(out, static_cast<std::uint32_t>(step.kind));
    PutInt(out, static_cast<std::uint32_t>(step.text.size()));
    out += step.text;
  }
  return out;
}

std::optional<std::vector<MakroMessage>> DecodeMakroContinuation(std::string_view bytes) {
  std::uint32_t count = 0;
  if (!GetInt(bytes, &count)) return std::nullopt;
  // Every step takes at least 8 bytes: a larger count cannot be true.
  if (count > bytes.size() / 8) return std::nullopt;
  std::vector<MakroMessage> steps;
  // The count is already bounded by the input size, so a damaged count cannot ask for a huge
  // reservation.
  steps.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t kind = 0;
    std::uint32_t length = 0;
    if (!GetInt(bytes, &kind) || !GetInt(bytes, &length)) return std::nullopt;
    if (kind < kMakroKeyStroke || kind > kMakroEmpty || kind == kMakroComment) return std::nullopt;
    if (length > bytes.size() || length > kMakroMaxLine) return std::nullopt;
    MakroMessage step;
    step.kind = static_cast<int>(kind);
    step.text = std::string(bytes.substr(0, length));
    bytes.remove_prefix(length);
    if (step.kind == kMakroKeyStroke) {
      std::optional<MakroMessage> key = ParseKeyText(step.text);
      if (!key) return std::nullopt;
      // The text as read is put back over the parser's, so encoding again gives the same bytes.
      key->text = std::move(step.text);
      step = std::move(*key);
    }
    steps.push_back(std::move(step));
  }
  // Bytes left after the last step also mean damage.
  if (!bytes.empty()) return std::nullopt;
  return steps;
}
