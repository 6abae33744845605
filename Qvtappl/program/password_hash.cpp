// Password hashes over libsodium. The library is opened at the first hash or check, not
// when a program starts: only a log-on or a password change needs it. sodium_init runs
// once, right after the library is opened.
#include "Qvtappl/program/password_hash.h"

#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Qvtcom/store/qvterror.h"
#include "platform/base/system_library.h"

namespace {

constexpr char kHashMark[] = "$argon2id$";
constexpr char kSodiumLibrary[] = "Kennwort-Bibliothek libsodium";

struct SodiumFunctions {
  decltype(&crypto_pwhash_str) hash = nullptr;
  decltype(&crypto_pwhash_str_verify) verify = nullptr;
  decltype(&sodium_memzero) wipe = nullptr;
  decltype(&sodium_memcmp) compare = nullptr;
  bool ready = false;  // sodium_init succeeded
};

// The library stays loaded for the rest of the process. A failed load throws a QVTError
// naming the library and the loader's reason, and is tried again at the next use.
const SodiumFunctions& Sodium() {
  static const SodiumFunctions functions = [] {
    try {
      void* library = platform::OpenSystemLibrary(QVT_SODIUM_LIBRARY, kSodiumLibrary);
      SodiumFunctions f;
      decltype(&sodium_init) init = nullptr;
      platform::BindSystemCall(library, "sodium_init", &init, kSodiumLibrary);
      platform::BindSystemCall(library, "crypto_pwhash_str", &f.hash, kSodiumLibrary);
      platform::BindSystemCall(library, "crypto_pwhash_str_verify", &f.verify, kSodiumLibrary);
      platform::BindSystemCall(library, "sodium_memzero", &f.wipe, kSodiumLibrary);
      platform::BindSystemCall(library, "sodium_memcmp", &f.compare, kSodiumLibrary);
      f.ready = init() >= 0;
      return f;
    } catch (const std::runtime_error& error) {
      throw QVTError(error.what());
    }
  }();
  return functions;
}

// The cost a stored hash asks for, read from its text ("$argon2id$v=19$m=<KiB>,t=<passes>,
// p=<lanes>$<salt>$<hash>"): whoever could write the user table could ask any cost, and a
// check spends what the record asks. Up to four times the limits the hashes are made with
// are taken; a hash that asks more, or cannot say, is no password's.
bool HashCostFits(const std::string& stored) {
  const auto number = [&](const char* key, std::uint64_t* value) {
    const std::size_t at = stored.find(key);
    if (at == std::string::npos) return false;
    std::size_t i = at + std::strlen(key);
    std::uint64_t n = 0;
    std::size_t digits = 0;
    for (; i < stored.size() && stored[i] >= '0' && stored[i] <= '9' && digits < 12; ++i, ++digits)
      n = n * 10 + static_cast<std::uint64_t>(stored[i] - '0');
    *value = n;
    return digits > 0 && digits < 12;
  };
  std::uint64_t kib = 0;
  std::uint64_t passes = 0;
  std::uint64_t lanes = 0;
  if (!number("$m=", &kib) || !number(",t=", &passes) || !number(",p=", &lanes)) return false;
  return kib <= 4 * (crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) && passes <= 4 * crypto_pwhash_OPSLIMIT_INTERACTIVE &&
         lanes == 1;
}

}  // namespace

bool IsPasswordHash(const std::string& stored) { return stored.rfind(kHashMark, 0) == 0; }

std::optional<std::string> HashPassword(const std::string& password) {
  const SodiumFunctions& sodium = Sodium();
  if (!sodium.ready) return std::nullopt;
  char hash[crypto_pwhash_STRBYTES];
  if (sodium.hash(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                  crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  std::string result(hash);
  sodium.wipe(hash, sizeof hash);
  return result;
}

bool PasswordMatches(const std::string& stored, const std::string& typed) {
  const SodiumFunctions& sodium = Sodium();
  if (!sodium.ready) return false;
  if (IsPasswordHash(stored))
    return HashCostFits(stored) && sodium.verify(stored.c_str(), typed.data(), typed.size()) == 0;
  // A clear password of an earlier version: the comparison takes the same time wherever
  // the texts differ.
  if (stored.size() != typed.size()) return false;
  return stored.empty() || sodium.compare(stored.data(), typed.data(), stored.size()) == 0;
}
