/*
 * Resolves a source file name against QVT_SOURCE_DIR; an absolute path is returned unchanged.
 */
#include "testsupport/source_path.h"

namespace testsupport {

std::filesystem::path SourcePath(const char* file) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  return std::filesystem::path(QVT_SOURCE_DIR) / path;
}

}  // namespace testsupport
