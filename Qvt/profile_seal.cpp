// The installation secret and the seals made with it. The secret file holds 64
// hexadecimal digits (32 random bytes); a shorter or damaged file counts as no secret,
// so nothing is believed until an administrator removes it and it is made again.
#include "Qvt/profile_seal.h"

#include <cstdint>

#include "Qvtdb/qvt_paths.h"
#include "platform/files/file.h"
#include "platform/comm/message_auth.h"
#include "platform/files/native_path.h"

namespace {

constexpr int kSecretBytes = 32;
constexpr std::size_t kSecretDigits = 2 * kSecretBytes;

std::string SecretFilePath() { return std::string(QVTMainPath().View()) + kProfileKeyFileName; }

bool IsHexSecret(std::string_view text) {
  if (text.size() != kSecretDigits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The secret in the file; empty when the file is missing, unreadable or damaged.
std::string ReadSecretFile(const std::string& native) {
  platform::File file;
  if (!file.Open(native, platform::OpenOptions{}).ok()) return {};
  char digits[kSecretDigits + 2] = {};
  std::size_t got = 0;
  if (!file.ReadAt(0, digits, sizeof digits, &got).ok()) return {};
  (void)file.Close();  // a read-only close loses nothing
  std::string_view text(digits, got);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return IsHexSecret(text) ? std::string(text) : std::string();
}

// Makes the file with a new secret unless it exists; false when it cannot be made.
bool MakeSecretFile(const std::string& native) {
  platform::File file;
  platform::OpenOptions options;
  options.write = true;
  options.create = true;
  options.exclusive = true;
  if (!file.Open(native, options).ok()) return false;  // taken meanwhile, or not writable
  const std::string secret = platform::RandomHex(kSecretBytes);
  const bool written = file.WriteAt(0, secret.data(), secret.size()).ok() && file.Sync().ok();
  return file.Close().ok() && written;
}

}  // namespace

std::string InstallationSecret(bool create) {
  std::string native;
  if (!platform::NativePath(SecretFilePath(), &native).ok()) return {};
  std::string secret = ReadSecretFile(native);
  if (secret.empty() && create) {
    (void)MakeSecretFile(native);  // whoever made it, the file now holds the secret
    secret = ReadSecretFile(native);
  }
  return secret;
}

std::string SealValues(const std::string& secret, std::string_view purpose,
                       std::initializer_list<std::string_view> values) {
  if (secret.empty()) return {};
  std::string message(purpose);
  for (std::string_view value : values) {
    message += '\n';
    message += std::to_string(value.size());
    message += ':';
    message += value;
  }
  return platform::HmacSha256Hex(secret, message);
}

bool SealMatches(const std::string& secret, std::string_view purpose,
                 std::initializer_list<std::string_view> values, std::string_view seal) {
  if (secret.empty() || seal.empty()) return false;
  return platform::ConstantTimeEqual(SealValues(secret, purpose, values), seal);
}
