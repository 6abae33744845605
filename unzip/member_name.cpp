// Member names are checked by the platform's rule for paths named by outside data before
// they are split, so a member can never name a place outside the target folder.
#include "unzip/member_name.h"

#include "platform/files/path_below.h"

namespace qvtunzip {

std::optional<MemberPlace> PlaceOfMember(std::string_view name) {
  if (!platform::IsPlainRelativePath(name)) return std::nullopt;
  MemberPlace place;
  std::string component;
  for (char c : name) {
    if (c != '\\' && c != '/') {
      component += c;
      continue;
    }
    if (!component.empty() && component != ".") place.folders.push_back(component);
    component.clear();
  }
  if (!component.empty() && component != ".") place.file = component;
  return place;
}

}  // namespace qvtunzip
