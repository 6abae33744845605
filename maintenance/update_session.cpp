// The update session: disks and folders are copied by their list files, archives are
// unpacked by the unzip library QVTUNZIP (loaded by name for the session's life). Every
// copy goes to a temporary name first and takes its own name only when whole, so neither
// the update folder nor a file copied in place ever holds part of a file under its name;
// what an update killed on its way left there is deleted when the next session starts.
#include "maintenance/update_session.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtcom/base/sstring.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "maintenance/update_log.h"
#include "platform/files/read_plain_file.h"
#include "platform/files/file_operations.h"
#include "platform/files/folder.h"
#include "platform/files/path_below.h"
#include "platform/files/replace_file.h"
#include "platform/files/volume_label.h"
#include "platform/processes/dynamic_library.h"
#include "platform/processes/program_file.h"
#include "platform/text/case_map.h"
#include "unzip/unzip_interface.h"

namespace qvtserv {
namespace {

constexpr const char* kLastSourceFile = "UpdDrive.Txt";
constexpr const char* kDefaultSource = "A:\\";
// Earlier sessions copied to "<name>.$$$"; a killed one may have left such a file.
constexpr const char* kPartSuffix = ".$$$";
// A list file names the files of one disk; no list comes near this size.
constexpr std::int64_t kMaxListBytes = 4 << 20;
constexpr std::size_t kCopyChunk = 256 * 1024;

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/' || folder.back() == ':')
    return folder + name;
  return folder + "\\" + name;
}

// The whole file read with every other opener kept out; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, platform::ShareMode share) {
  platform::File file;
  if (!file.Open(path, platform::OpenOptions{.share = share, .plain_only = true}).ok()) return std::nullopt;
  std::int64_t size = 0;
  if (!file.Size(&size).ok() || size > kMaxListBytes) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  if (!file.ReadAt(0, text.data(), text.size(), &got).ok() || got != text.size()) return std::nullopt;
  (void)file.Close();
  return text;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  return platform::ReplaceFileContents(path, text).ok();
}

// Copies to a new file beside the target, which takes the target's place when whole.
// The target must stay inside the installation: a link there would lead the copy out.
bool CopyWhole(const std::string& from, const std::string& to) {
  if (!platform::StaysBelow(".", to)) return false;
  platform::File source;
  // Only a plain file of the update is copied: a fifo there would hold the update.
  if (!platform::OpenPlainFile(from, platform::OpenOptions{.share = platform::ShareMode::kDenyWrite}, &source).ok())
    return false;
  platform::FileReplacement copy;
  if (!copy.Begin(to).ok()) return false;
  std::vector<char> buffer(kCopyChunk);
  for (std::int64_t offset = 0;;) {
    std::size_t got = 0;
    if (!source.ReadAt(offset, buffer.data(), buffer.size(), &got).ok()) return false;
    if (got == 0) break;
    if (!copy.Write(std::string_view(buffer.data(), got)).ok()) return false;
    offset += static_cast<std::int64_t>(got);
  }
  return copy.Commit().ok();
}

// Deletes what a killed session left in the update folder: its copies under a temporary
// name, whole or not, never reached the list the copier works from.
void DeleteLeftParts() {
  platform::DeleteLeftoversOfDeadReplacements(kUpdateFolder);
  std::vector<platform::FolderEntry> parts;
  if (!platform::ListFolder(std::string(kUpdateFolder) + "*" + kPartSuffix, &parts).ok()) return;
  for (const platform::FolderEntry& part : parts)
    if (!part.info.is_folder) (void)platform::DeleteFile(kUpdateFolder + part.name);
}

bool EndsWithZip(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string end = name.substr(name.size() - 4);
  platform::UpperInPlace1252(end.data(), end.size());
  return end == ".ZIP";
}

bool DiskOfLabel(const std::string& label, int* disk, int* disks) {
  int n = 0;
  int m = 0;
  char rest = 0;
  if (std::sscanf(label.c_str(), "QVT%dOF%d%c", &n, &m, &rest) != 2 || n == 0) return false;
  *disk = n;
  *disks = m;
  return true;
}

// The session whose archive is being unpacked: the unzip library's call-backs are plain
// functions without a context argument, called on the thread that unpacks.
thread_local UpdateSession* unzipping = nullptr;

// The unzip library's texts (its reasons for a failure among them), for the error box.
int KeepUnzipText(const char* text, unsigned long length) {
  if (unzipping != nullptr) unzipping->AddUnzipText(std::string_view(text, length));
  return static_cast<int>(length);
}
int AnswerOne(const char*) { return 1; }
int PasswordAnswer(char*, int, const char*, const char*) { return 1; }
void IgnoreMessage(unsigned long, unsigned long, unsigned, unsigned, unsigned, unsigned, unsigned, unsigned,
                   char, const char*, const char*, unsigned long, char) {}
// The member's name goes to field 1039; 0 lets the library go on.
int ShowUnzipMember(const char* member, unsigned long) {
  if (unzipping != nullptr) unzipping->SetCurrentFileFromUnzip(member);
  return 0;
}

}  // namespace

struct UpdateSession::Unzip {
  std::optional<platform::DynamicLibrary> library;
  WizSingleEntryUnzipFunction entry = nullptr;
};

UpdateSession::UpdateSession(std::string source, const char* unzipLibrary)
    : source_(std::move(source)), unzip_(std::make_unique<Unzip>()) {
  label_reader_ = [](const std::string& folder, std::string* label) {
    return platform::VolumeLabel(folder, label).ok();
  };
  if (platform::StaysBelow(".", kUpdateFolder)) DeleteLeftParts();
  unzip_->library = platform::DynamicLibrary::Load(unzipLibrary);
  if (unzip_->library)
    unzip_->entry = reinterpret_cast<WizSingleEntryUnzipFunction>(unzip_->library->FindSymbol("Wiz_SingleEntryUnzip"));
  Show(UpdateInstruction::kStart);
}

UpdateSession::~UpdateSession() = default;

bool UpdateSession::ArchivesAccepted() const { return unzip_->entry != nullptr; }

void UpdateSession::Show(UpdateInstruction which) { instruction_ = UpdateInstructionText(which); }

void UpdateSession::CopyDisk() {
  std::string label;
  if (!label_reader_(source_, &label)) {
    Show(UpdateInstruction::kReadError);
    return;
  }
  int disk = 0;
  int disks = 0;
  const bool labelled = DiskOfLabel(label, &disk, &disks);
  if (labelled && disk != disks_copied_ + 1) {
    Show(UpdateInstruction::kOutOfOrder);
  } else {
    disk_number_ = labelled ? disk : disks_copied_ + 1;
    if (labelled) disk_count_ = disks;
    bool copied = false;
    try {
      copied = CopyDiskFiles(disk_number_);
    } catch (const QVTError& error) {
      AppendUpdateLog(sformat("Error : %s\n", error.ErrorText().GetData()).GetData());
    }
    AppendUpdateLog(sformat("Disk %d kopiert, Status : %d\n", disks_copied_, copied ? 1 : 0).GetData());
    if (copied) {
      if (!labelled) ok_enabled_ = true;
      Show(UpdateInstruction::kAfterDisk);
      ++disks_copied_;
      disk_number_ = disks_copied_ + 1;
    } else {
      Show(UpdateInstruction::kReadError);
    }
  }
  if (disks_copied_ == disk_count_) ended_ = true;
}

bool UpdateSession::ReadList(const std::string& listPath, std::size_t* firstNew) {
  const std::optional<std::string> text = ReadWholeFile(listPath, platform::ShareMode::kDenyReadWrite);
  if (!text) return false;
  ListReading reading = ReadUpdateList(*text, ".");
  for (const std::string& line : reading.refused)
    AppendUpdateLog(sformat("Error : %s\n", (Text1252("Zeile außerhalb der Installation abgelehnt : ") +
                                             SString(line.c_str()))
                                                .GetData())
                        .GetData());
  *firstNew = files_.size();
  files_.insert(files_.end(), reading.files.begin(), reading.files.end());
  const std::size_t slash = listPath.find_last_of("\\/");
  files_.push_back(UpdateFile{slash == std::string::npos ? listPath : listPath.substr(slash + 1), ".", true});
  return true;
}

bool UpdateSession::StageFile(UpdateFile& file, const std::string& from) {
  file.staged = CopyWhole(from, kUpdateFolder + file.name);
  return file.staged;
}

bool UpdateSession::CopyInPlace(UpdateFile& file) {
  const std::string target = platform::ProgramFileFor(TargetOf(file));
  return CopyWhole(kUpdateFolder + file.name, target);
}

bool UpdateSession::CopyDiskFiles(int disk) {
  std::size_t first = 0;
  if (!ReadList(Joined(source_, ListFileName(disk)), &first)) return false;
  (void)platform::CreateFolder(kUpdateFolder);
  for (std::size_t i = first; i < files_.size(); ++i) {
    UpdateFile& file = files_[i];
    const std::string from = Joined(source_, file.name);
    current_file_ = from;
    AppendUpdateLog(sformat("Attempt Copy %s to %s,", from.c_str(), kUpdateFolder).GetData());
    if (!StageFile(file, from) || (file.in_place && !CopyInPlace(file))) {
      AppendUpdateLog(sformat("Error, Copy failed, %s\n", TargetOf(file).c_str()).GetData());
      return false;
    }
    AppendUpdateLog("done\n");
  }
  return true;
}

void UpdateSession::SetCurrentFileFromUnzip(const char* member) { current_file_ = member; }

void UpdateSession::AddUnzipText(std::string_view text) {
  constexpr std::size_t kKeptText = 4096;
  if (unzip_text_.size() < kKeptText) unzip_text_.append(text.substr(0, kKeptText - unzip_text_.size()));
}

bool UpdateSession::UnpackArchive(const std::string& archive) {
  if (!EndsWithZip(archive) || unzip_->entry == nullptr) return false;
  (void)platform::CreateFolder(kUpdateFolder);
  // The members go below the update folder only when it lies in the installation: a link
  // in its place would take them anywhere.
  if (!platform::StaysBelow(".", kUpdateFolder)) {
    const std::string text = std::string("Der Ordner ") + kUpdateFolder +
                             " ist ein Verweis aus der Installation hinaus. Das Archiv " + archive +
                             " wird nicht entpackt.";
    AppendUpdateLog(sformat("Error : %s\n", text.c_str()).GetData());
    QVTMessageBox(text.c_str(), kMbOk | kMbIconStop, GetQVTMainWnd());
    return false;
  }
  unzip_text_.clear();
  QvtUnzipOptions options{};
  options.keep_folders = 1;
  options.overwrite_all = 1;
  options.archive = archive.c_str();
  options.target_folder = kUpdateFolder;
  QvtUnzipCallbacks callbacks{};
  callbacks.print = KeepUnzipText;
  callbacks.replace = AnswerOne;
  callbacks.password = PasswordAnswer;
  callbacks.message = IgnoreMessage;
  callbacks.service = ShowUnzipMember;
  unzipping = this;
  const int result = unzip_->entry(0, nullptr, 0, nullptr, &options, &callbacks);
  unzipping = nullptr;
  if (result != 0) {
    std::string text = "Fehler beim entpacken des Archivs " + archive;
    if (!unzip_text_.empty()) text += "\n" + unzip_text_;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    AppendUpdateLog(sformat("Error : %s\n", text.c_str()).GetData());
    QVTMessageBox(text.c_str(), kMbOk | kMbIconStop, GetQVTMainWnd());
    return false;
  }
  std::size_t first = 0;
  if (ReadList(std::string(kUpdateFolder) + ListFileName(1), &first)) {
    for (std::size_t i = first; i < files_.size(); ++i) {
      UpdateFile& file = files_[i];
      file.staged = platform::IsFile(kUpdateFolder + file.name);
      if (!file.in_place) continue;
      current_file_ = kUpdateFolder + file.name;
      AppendUpdateLog(sformat("Attempt Copy %s to %s,", current_file_.c_str(), TargetOf(file).c_str()).GetData());
      if (!file.staged || !CopyInPlace(file)) {
        AppendUpdateLog(sformat("Error, Copy failed, %s\n", TargetOf(file).c_str()).GetData());
        return true;  // the dialog stays open
      }
      AppendUpdateLog("done\n");
    }
  }
  ended_ = true;
  return true;
}

bool UpdateSession::Finish() {
  bool written = WriteWholeFile(kLastSourceFile, source_ + "\r\n");
  for (const UpdateFile& file : files_)
    if (!file.staged)
      AppendUpdateLog(sformat("Error : %s\n", (Text1252("Datei nicht bereitgestellt, nicht kopiert : ") +
                                               SString(TargetOf(file).c_str()))
                                                  .GetData())
                          .GetData());
  if (!WriteWholeFile(kCopyListFile, CopyListText(files_))) {
    AppendUpdateLog(sformat("Error : %s\n", "Files2cp.txt").GetData());
    written = false;
  }
  (void)platform::DeleteFile(kAfterUpdateProgram);
  std::string reload = kCopierProgram;
  if (const std::string previous = GetReload(); !previous.empty()) reload += " /RL:" + previous;
  SetReload(reload.c_str());
  return written;
}

std::string UpdateSourceOf(std::string_view text) {
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  return line.empty() ? kDefaultSource : std::string(line);
}

std::string LastUpdateSource() {
  const std::optional<std::string> text = ReadWholeFile(kLastSourceFile, platform::ShareMode::kDenyNone);
  return text ? UpdateSourceOf(*text) : kDefaultSource;
}

}  // namespace qvtserv
