// The file side of the rule converters: the short name from the file name, the file read
// whole, the title file beside it.
#include "Morv/core/convert/rules_tables/rule_file_convert.h"

#include <filesystem>

#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"

namespace morvconvert {

namespace {

// Characters from (1-based) and the next one of the file name, as far as it has them.
CString TwoCharacters(const std::string& fileName, std::size_t from) {
  return fileName.size() >= from ? fileName.substr(from - 1, 2) : CString();
}

ConvertFailure Unreadable(const std::string& path) { return {"cannot read file " + FileNameOf(path)}; }

// The title file of that name in the source's folder, appended to the document's
// registration text when it exists.
void AppendTitle(QVTDataDoc& doc, const std::string& path, const std::string& titleName) {
  const std::filesystem::path title = std::filesystem::path(path).parent_path() / titleName;
  if (const auto text = ReadWholeFile(title.string())) doc.Properties().SetRegistration(doc.Properties().GetRegistration() + *text);
}

}  // namespace

ConvertOutcome ConvertBUFile(CMorvBUDoc& doc, const std::string& path) {
  doc.SetShortName(TwoCharacters(FileNameOf(path), 5));
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return Unreadable(path);
  return ConvertBUBytes(doc, *bytes, FileNameOf(path));
}

ConvertOutcome ConvertPSFile(CMorvBUDoc& doc, const std::string& path) {
  const std::string name = FileNameOf(path);
  doc.SetShortName(TwoCharacters(name, 5));
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return Unreadable(path);
  if (auto failure = ConvertPSBytes(doc, *bytes, name)) return failure;
  // The title file is named as the previous generation wrote it, not by the document's
  // lower-case short name.
  AppendTitle(doc, path,
              "PS" + name.substr(name.empty() ? 0 : name.size() - 1) + "1" + TwoCharacters(name, 5) + "00.TIT");
  return std::nullopt;
}

ConvertOutcome ConvertUPFile(CMorvUPDoc& doc, const std::string& path) {
  const std::string name = FileNameOf(path);
  doc.SetShortName(TwoCharacters(name, 4));
  const auto text = ReadWholeFile(path);
  if (!text) return Unreadable(path);
  ConvertUPText(doc, *text);
  AppendTitle(doc, path, name.substr(0, 7) + ".TIT");
  return std::nullopt;
}

}  // namespace morvconvert
