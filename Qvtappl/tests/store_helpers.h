// Test helpers of the document model: run store writes and reads over a binary memory
// store or a text file store, and 1252 texts from UTF-8 sources.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Qvtcom/store/persistent_store.h"

namespace appltest {

using Bytes = std::vector<unsigned char>;
using StoreAction = std::function<void(persistent_store&)>;

// The bytes that write puts into a binary memory store.
Bytes WriteBinary(const StoreAction& write);
// The text that write puts into a text-mode file store.
std::string WriteText(const StoreAction& write);
// read over a binary store holding bytes; answers the number of bytes left unread.
std::int64_t ReadBinary(const Bytes& bytes, const StoreAction& read);
// read over a text-mode store holding text; answers the number of bytes left unread.
std::int64_t ReadText(const std::string& text, const StoreAction& read);

// The 1252 bytes of a UTF-8 text.
std::string Ansi(std::string_view utf8);

}  // namespace appltest
