// The stored form of passwords in the user table: libsodium's crypto_pwhash_str (Argon2id
// with its own random salt and the interactive limits), whose text begins with the mark
// "$argon2id$". A stored value without the mark is a password an earlier version wrote in
// clear. No function here keeps, logs or shows a password or a hash. Thread-safe.
// The library is opened at the first hash or check; HashPassword and PasswordMatches throw
// a QVTError naming the library and the loader's reason when it cannot be loaded.
#pragma once

#include <optional>
#include <string>

#include "Qvtappl/export.h"

// True when stored carries the hash mark.
QVTAPPL_API bool IsPasswordHash(const std::string& stored);
// The marked salted hash of password; nullopt when the library cannot make one (out of
// memory).
QVTAPPL_API std::optional<std::string> HashPassword(const std::string& password);
// Whether typed is the password of stored: a hash is verified by the library with the
// parameters written in it, and refused unchecked when they ask more than four times the
// memory or passes hashes are made with, or another lane count than 1; a clear value is
// compared in constant time for texts of its length.
QVTAPPL_API bool PasswordMatches(const std::string& stored, const std::string& typed);
