// Logon proofs over the system's crypto library (libcrypto): the keyed hash, the random
// generator and the comparison that does not leak where two proofs differ. The library is
// opened when a proof is first needed, not when a program starts: most programs never log
// on, and loading and relocating it was the largest part of every program's start.
#include "platform/comm/message_auth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/system_library.h"

namespace platform {

namespace {

struct CryptoFunctions {
  decltype(&HMAC) hmac = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&RAND_bytes) random_bytes = nullptr;
  decltype(&CRYPTO_memcmp) compare = nullptr;
};

constexpr char kCryptoLibrary[] = "Krypto-Bibliothek";

// The library stays loaded for the rest of the process. A failed load throws and is
// tried again on the next use.
const CryptoFunctions& Crypto() {
  static const CryptoFunctions functions = [] {
    void* library = OpenSystemLibrary(QVT_CRYPTO_LIBRARY, kCryptoLibrary);
    CryptoFunctions f;
    BindSystemCall(library, "HMAC", &f.hmac, kCryptoLibrary);
    BindSystemCall(library, "EVP_sha256", &f.sha256, kCryptoLibrary);
    BindSystemCall(library, "RAND_bytes", &f.random_bytes, kCryptoLibrary);
    BindSystemCall(library, "CRYPTO_memcmp", &f.compare, kCryptoLibrary);
    return f;
  }();
  return functions;
}

std::string AuthHexOf(const unsigned char* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 15]);
  }
  return text;
}

}  // namespace

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const CryptoFunctions& crypto = Crypto();
  if (crypto.hmac(crypto.sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
           &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA-256 failed");
  }
  return AuthHexOf(digest, length);
}

std::string RandomHex(int n) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(n));
  if (n > 0 && Crypto().random_bytes(bytes.data(), n) != 1) throw std::runtime_error("no random bytes");
  return AuthHexOf(bytes.data(), bytes.size());
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Crypto().compare(a.data(), b.data(), a.size()) == 0;
}

}  // namespace platform
