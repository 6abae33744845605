// Password hashes over libsodium. sodium_init runs once, before the first use.
#include "Qvtappl/program/password_hash.h"

#include <sodium.h>

namespace {

constexpr char kHashMark[] = "$argon2id$";

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

bool IsPasswordHash(const std::string& stored) { return stored.rfind(kHashMark, 0) == 0; }

std::optional<std::string> HashPassword(const std::string& password) {
  if (!SodiumReady()) return std::nullopt;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  std::string result(hash);
  sodium_memzero(hash, sizeof hash);
  return result;
}

bool PasswordMatches(const std::string& stored, const std::string& typed) {
  if (!SodiumReady()) return false;
  if (IsPasswordHash(stored))
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
  // A clear password of an earlier version: the comparison takes the same time wherever
  // the texts differ.
  if (stored.size() != typed.size()) return false;
  return stored.empty() || sodium_memcmp(stored.data(), typed.data(), stored.size()) == 0;
}
