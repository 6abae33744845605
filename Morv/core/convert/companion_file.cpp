/*
 * Splits paths and reads the text files that lie beside a source file. ReadCompanion has
 * BesideSource build the path and passes it to ReadWholeFile; a refused name and a failed read
 * both come back as an empty optional.
 */
#include "Morv/core/convert/companion_file.h"

#include <cstdio>

#include "Qvtappl/tools/tools_memfile.h"
#include "platform/files/read_plain_file.h"
#include "platform/text/case_map.h"

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> BesideSource(const std::string& source, const CString& name) {
  // Refusing separators, drive colons and the two dot names keeps the joined path in the source's
  // folder.
  if (name.empty() || name.find_first_of("\\/:") != CString::npos || name == "." || name == "..") return std::nullopt;
  return FolderOf(source) + name;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // A document names the file: only a plain file of a document's size is read.
  std::string bytes;
  if (!platform::ReadPlainFile(path, CQVTMemFile::kLongestDocumentFile, &bytes).ok()) return std::nullopt;
  return bytes;
}

std::optional<CString> ReadCompanion(const std::string& source, const CString& name) {
  const std::optional<std::string> path = BesideSource(source, name);
  if (!path) return std::nullopt;
  return ReadWholeFile(*path);
}

CString UpperName(CString text) {
  // Letters above 0x7F can be negative as plain char, so they are made unsigned before the lookup.
  for (char& c : text) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return text;
}

CString LowerName(CString text) {
  for (char& c : text) c = static_cast<char>(platform::ToLower1252(static_cast<unsigned char>(c)));
  return text;
}
