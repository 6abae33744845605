// Character classes that several parts of the platform layer share. Internal.
#pragma once

namespace platform {

// A blank inside a command line or a profile line.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Either separator of a path, the Windows one or ours.
inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace platform
