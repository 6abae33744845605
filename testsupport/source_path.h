// Files that tests keep beside their sources (golden files, fuzz seeds), found from the
// test's own __FILE__. The build names sources relative to the project's folder, so that
// the compiler cache serves clones in other folders; this puts the folder back in front.
//
//   testsupport::SourcePath(__FILE__).parent_path() / "golden"
#pragma once

#include <filesystem>

namespace testsupport {

std::filesystem::path SourcePath(const char* file);

}  // namespace testsupport
