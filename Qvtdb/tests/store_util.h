// Test helpers of the engine's field and key tests: 1252 texts from UTF-8 sources, and
// an object's serialize run over a binary memory store or a text file store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Qvtcom/store/persistent.h"

namespace fieldtest {

using Bytes = std::vector<unsigned char>;

// The 1252 bytes of a UTF-8 text.
std::string Ansi(std::string_view utf8);

// The bytes that object.serialize writes in binary mode (no class header).
Bytes StoreBinary(persistent& object);
// object.serialize reading bytes in binary mode; returns the bytes left unread.
std::size_t LoadBinary(persistent& object, const Bytes& bytes);

// The same in text mode, over a file in a scratch folder.
std::string StoreText(persistent& object);
void LoadText(persistent& object, const std::string& text);

}  // namespace fieldtest
