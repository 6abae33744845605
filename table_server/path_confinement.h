// Confining what clients name to the server's data root. Clients send folders in the
// system's Windows form ("Mandant0\", "\Formular\") and table names; the server serves
// only folders inside its root: no drive letters, no "..", and no symbolic link that
// leads out of the root (checked on the real path of the folder, after the case-blind
// name matching that file access itself does).
#pragma once

#include <string>

namespace tblserver {

class PathConfinement {
 public:
  // REQUIRES: root is an existing folder.
  explicit PathConfinement(const std::string& root);

  // The native folder (ending in "/") for a client folder, or false with the reason.
  bool Folder(const std::string& clientPath, std::string* native, std::string* why) const;
  // A table name is 1 to 8 letters, digits or underscores.
  static bool IsTableName(const std::string& name);

  const std::string& Root() const { return root_; }

 private:
  bool InsideRoot(const std::string& real) const;

  std::string root_;  // the real path of the root, without a trailing "/"
};

}  // namespace tblserver
