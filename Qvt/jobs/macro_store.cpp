// Macro files in the general and the user's folder.
#include "Qvt/jobs/macro_store.h"

#include <algorithm>
#include <cctype>

#include "Qvt/jobs/job_paths.h"
#include "Qvtcom/text/config_line.h"
#include "Qvtcom/text/exported_text.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/file_operations.h"
#include "platform/files/folder.h"
#include "platform/files/native_path.h"
#include "platform/files/read_plain_file.h"
#include "platform/files/replace_file.h"

namespace {

// Finds, reads, writes and deletes macro files in two folders. Listing goes folder by folder: each
// ".MAC" file gives an entry whose base name also leads to its ".MAD" description. Saving and
// deleting build their paths from folder plus name, so both refuse a name that is no plain file
// name first. No state is kept between calls; the disk is read anew each time.
CString Upper(CString text) {
  // The cast matters: 1252 umlauts are negative where char is signed, and toupper is undefined for
  // such values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void AppendFolder(const CString& folder, int userRelated, std::vector<MacroEntry>& entries) {
  std::vector<platform::FolderEntry> files;
  // A missing or unreadable folder adds no entries, and the other folder is still listed.
  if (!platform::ListFolder(folder + "*", &files).ok()) return;
  for (const platform::FolderEntry& file : files) {
    if (file.info.is_folder || !Upper(file.name).ends_with(".MAC")) continue;
    MacroEntry entry;
    entry.name = MacroNameOfFile(file.name);
    entry.userRelated = userRelated;
    entry.description = ReadTextFile(folder + entry.name + ".MAD");
    entries.push_back(std::move(entry));
  }
}

}  // namespace

MacroFolders CurrentMacroFolders() {
  // The user's folder is the one of every file the user keeps (presets, shortcut texts,
  // spool files): the data folder and the short user id.
  return {CString(QVTMainPath().GetData()) + "Makros\\",
          CString(QVTDataPath().GetData()) + CString(ExportedTextOf(UserID)) + "\\"};
}

bool EnsureMacroFolder(const CString& folder) {
  if (platform::IsFolder(folder)) return true;
  return platform::CreateFolder(folder).ok();
}

CString MacroNameOfFile(const CString& fileName) {
  // Upper keeps the length, so a position found in it fits the original: "Test.mac" is found at 4
  // and gives "Test". Without ".MAC" the whole name comes back.
  return fileName.substr(0, Upper(fileName).find(".MAC"));
}

std::vector<MacroEntry> ListMacros(const MacroFolders& folders) {
  std::vector<MacroEntry> entries;
  AppendFolder(folders.general, 0, entries);
  AppendFolder(folders.user, 1, entries);
  return entries;
}

CString ReadTextFile(const CString& path) {
  std::string text;
  if (!platform::ReadPlainFile(path, kMaxMacroFileBytes, &text).ok()) return {};
  return text;
}

bool WriteTextFile(const CString& path, const CString& text) {
  return platform::ReplaceFileContents(path, text).ok();
}

bool SaveMacro(const CString& folder, const CString& name, const CString& text,
               const CString& description) {
  if (!IsPlainFileName(name)) return false;
  bool written = true;
  if (!text.empty()) written = WriteTextFile(folder + name + ".MAC", text);
  // The write stands before "&& written" so that the description is still tried after the text
  // failed; the result is true only if no write failed.
  if (!description.empty()) written = WriteTextFile(folder + name + ".MAD", description) && written;
  return written;
}

bool DeleteMacro(const CString& folder, const CString& name) {
  if (!IsPlainFileName(name)) return false;
  (void)platform::DeleteFile(folder + name + ".MAC");
  (void)platform::DeleteFile(folder + name + ".MAD");
  // True means the name was acceptable, not that files existed or were deleted.
  return true;
}
