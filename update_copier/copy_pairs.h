// "Files2cp.txt", the list the first phase of a program update leaves for the copier:
// pairs of lines, each ended by CR LF, the staged source file and its target path.
#pragma once

#include <string>
#include <vector>

namespace qvtcp {

inline constexpr const char* kCopyListFile = "Files2cp.txt";

struct CopyPair {
  std::string source;
  std::string target;
};

// The pairs of the list's text; a line without CR LF at its end is not taken, and a
// source without a complete target line after it is left out.
std::vector<CopyPair> ReadCopyPairs(const std::string& text);

// The target as the copier writes it: the first "QVT.EXE" (any letter case) becomes
// "QVT.X", the name the runtime program has while the update holds the lock; any other
// program named "NAME.EXE" is the executable of that name.
std::string CopierTarget(const std::string& target);

}  // namespace qvtcp
