// TextOrEmpty: a C text that may be null, read as the empty text. Interfaces of the
// system that take a const char* count null as "", and this is the one spelling of that
// rule for every floor.
#pragma once

namespace platform {

constexpr const char* TextOrEmpty(const char* text) noexcept { return text != nullptr ? text : ""; }

}  // namespace platform
