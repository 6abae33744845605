// The name of an archive member as the place it is extracted to: folder components and,
// unless the member is a folder, a file name, all below the target folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtunzip {

struct MemberPlace {
  std::vector<std::string> folders;  // the folders on the way, outermost first
  std::string file;                  // empty for a folder member
};

// Splits the member's name (backslashes and slashes both separate; empty and "."
// components drop out). nullopt for a name that would leave the target folder: absolute,
// with a drive letter or ':' anywhere, with a ".." component, or naming nothing.
std::optional<MemberPlace> PlaceOfMember(std::string_view name);

}  // namespace qvtunzip
