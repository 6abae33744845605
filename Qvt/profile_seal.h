// Seals of the user identities the profile carries (the hand-over to a started program
// and the remembered user). The profile is a file the user may edit, so a user id found
// there is only believed with a seal that the profile alone cannot make: a keyed hash
// (HMAC-SHA-256) of the sealed values under the installation's secret, a random key kept
// in the file "PROFILE.KEY" of the installation's main folder, never in the profile.
// The secret is made on first need. Thread-safe.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Qvt/export.h"

inline constexpr const char* kProfileKeyFileName = "PROFILE.KEY";

// The installation's secret from the main folder (QVTMainPath); empty when it is missing
// or unreadable. With create, a missing one is made (exclusively, so two programs that
// start together agree on one) and the one in the file is answered.
QVT_SHELL_API std::string InstallationSecret(bool create);

// The seal of values for a purpose ("handover", "remembered") under secret: each value
// is framed by its length, so no two lists of values share a seal. Empty with an empty
// secret.
QVT_SHELL_API std::string SealValues(const std::string& secret, std::string_view purpose,
                                     std::initializer_list<std::string_view> values);
// True when seal is the seal of the values under a non-empty secret (compared in
// constant time).
QVT_SHELL_API bool SealMatches(const std::string& secret, std::string_view purpose,
                               std::initializer_list<std::string_view> values, std::string_view seal);
