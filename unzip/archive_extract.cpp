// Wiz_SingleEntryUnzip over minizip: members are read in the archive's order, each name
// checked before anything is written (PlaceOfMember), and written through a
// ConfinedFolder, so no member and no link already below the target leads out of it.
// Links and encrypted members are refused rather than extracted; a member is written
// under a temporary name and replaces the old file only once it is whole and its
// checksum is right. Before anything is written the archive's directory is summed up: an
// archive that would unpack to more than a program update ever holds, or that is packed
// far tighter than program files pack (a "zip bomb"), is refused as a whole, and so is one
// whose members share or overlap their data. The directory can lie, so the same limits
// hold again for the bytes really written against the bytes really read from the
// archive: the write that crosses one ends the run.
#include <unzip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/confined_folder.h"
#include "platform/files/native_path.h"
#include "platform/text/codepage.h"
#include "unzip/member_name.h"
#include "unzip/unzip_interface.h"

namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;
constexpr unsigned long kEncryptedFlag = 1u;
constexpr unsigned long kMadeOnUnix = 3;
constexpr unsigned long kUnixTypeMask = 0170000;
constexpr unsigned long kUnixLink = 0120000;
constexpr std::size_t kMaxNameBytes = 1024;
constexpr std::size_t kReadChunk = 64 * 1024;
// No file of a program update comes near this; a member claiming more is refused before
// it fills the disk.
constexpr std::uint64_t kMaxMemberBytes = std::uint64_t{4} << 30;
// The same for the whole archive, its member count, and the ratio of unpacked to packed
// bytes: program files pack to a half or a tenth, a bomb to a thousandth. Small archives
// may pack tighter (a file of blanks), they cannot fill a disk.
constexpr std::uint64_t kMaxArchiveBytes = std::uint64_t{2} << 30;
constexpr std::uint64_t kMaxMembers = 100000;
constexpr std::uint64_t kMaxPackRatio = 100;
constexpr std::uint64_t kRatioCheckedAbove = std::uint64_t{16} << 20;
// The fixed part of a member's local header, before its name and extra field: the least
// room between one member's data and the next's.
constexpr std::uint64_t kLocalHeaderBytes = 30;

// minizip's file functions with a count of the bytes they read from the archive, so that
// what a member unpacks to is weighed against what it really took from the file.
struct CountingIo {
  zlib_filefunc64_def inner{};
  std::uint64_t bytes_read = 0;
};

CountingIo& Io(voidpf opaque) { return *static_cast<CountingIo*>(opaque); }

voidpf ZCALLBACK CountedOpen(voidpf opaque, const void* name, int mode) {
  return Io(opaque).inner.zopen64_file(Io(opaque).inner.opaque, name, mode);
}
uLong ZCALLBACK CountedRead(voidpf opaque, voidpf stream, void* buffer, uLong size) {
  const uLong got = Io(opaque).inner.zread_file(Io(opaque).inner.opaque, stream, buffer, size);
  Io(opaque).bytes_read += got;
  return got;
}
uLong ZCALLBACK RefusedWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK CountedTell(voidpf opaque, voidpf stream) {
  return Io(opaque).inner.ztell64_file(Io(opaque).inner.opaque, stream);
}
long ZCALLBACK CountedSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
  return Io(opaque).inner.zseek64_file(Io(opaque).inner.opaque, stream, offset, origin);
}
int ZCALLBACK CountedClose(voidpf opaque, voidpf stream) {
  return Io(opaque).inner.zclose_file(Io(opaque).inner.opaque, stream);
}
int ZCALLBACK CountedError(voidpf opaque, voidpf stream) {
  return Io(opaque).inner.zerror_file(Io(opaque).inner.opaque, stream);
}

zlib_filefunc64_def CountingFunctions(CountingIo* io) {
  fill_fopen64_filefunc(&io->inner);
  zlib_filefunc64_def functions{};
  functions.zopen64_file = CountedOpen;
  functions.zread_file = CountedRead;
  functions.zwrite_file = RefusedWrite;
  functions.ztell64_file = CountedTell;
  functions.zseek64_file = CountedSeek;
  functions.zclose_file = CountedClose;
  functions.zerror_file = CountedError;
  functions.opaque = io;
  return functions;
}

class Extraction {
 public:
  Extraction(const QvtUnzipOptions& options, QvtUnzipCallbacks* callbacks)
      : options_(options), callbacks_(callbacks) {}

  int Run();

 private:
  int Fail(int result, const std::string& text1252);
  int CheckSizes(unzFile archive);
  int CheckWritten(std::uint64_t memberWritten, const std::string& shown);
  int ExtractCurrent(unzFile archive);
  int WriteMember(unzFile archive, const qvtunzip::MemberPlace& place, const std::string& shown);

  const QvtUnzipOptions& options_;
  QvtUnzipCallbacks* callbacks_;
  platform::ConfinedFolder target_;
  CountingIo io_;
  std::uint64_t archive_bytes_ = 0;
  std::uint64_t total_compressed_ = 0;
  std::uint64_t total_size_ = 0;  // bytes really written
  std::uint64_t packed_read_ = 0;  // bytes read from the archive while unpacking
  std::uint32_t members_ = 0;
};

// A text of this file (UTF-8 in the source) as 1252.
std::string UnzipText(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

int Extraction::Fail(int result, const std::string& text1252) {
  if (callbacks_ != nullptr && callbacks_->print != nullptr) {
    const std::string line = text1252 + "\n";
    callbacks_->print(line.c_str(), static_cast<unsigned long>(line.size()));
  }
  return result;
}

// The member's name as the file system takes it (UTF-8): names without the UTF-8 flag
// are in the DOS code page of the archive's maker.
std::string NativeName(const std::string& raw, unsigned long flags) {
  if ((flags & kUtf8NameFlag) != 0) return raw;
  return platform::ToUtf8(platform::CodePage::k850, raw);
}

// Sums the sizes the directory gives for every member and refuses the archive beyond the
// limits; refuses members whose data would share bytes with another member's (one block
// unpacked many times over) or run past the archive's end.
int Extraction::CheckSizes(unzFile archive) {
  std::uint64_t packed = 0;
  std::uint64_t unpacked = 0;
  std::uint64_t members = 0;
  std::map<std::uint64_t, std::uint64_t> dataEnds;  // where a member's data starts -> ends
  int step = unzGoToFirstFile(archive);
  for (; step == UNZ_OK; step = unzGoToNextFile(archive)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return Fail(kUnzipBadArchive, UnzipText("Archiv beschädigt"));
    if (++members > kMaxMembers) return Fail(kUnzipRefusedArchive, UnzipText("Archiv abgelehnt: zu viele Dateien"));
    // Only the local header tells where a member's data begins.
    if (unzOpenCurrentFile2(archive, nullptr, nullptr, 1) != UNZ_OK)
      return Fail(kUnzipBadArchive, UnzipText("Archiv beschädigt"));
    const std::uint64_t start = unzGetCurrentFileZStreamPos64(archive);
    unzCloseCurrentFile(archive);
    if (!dataEnds.emplace(start, start + info.compressed_size).second)
      return Fail(kUnzipRefusedArchive, UnzipText("Archiv abgelehnt: Dateien teilen sich ihre Daten"));
    packed += info.compressed_size;
    unpacked += std::min<std::uint64_t>(info.uncompressed_size, kMaxArchiveBytes + 1);
    if (unpacked > kMaxArchiveBytes)
      return Fail(kUnzipRefusedArchive, UnzipText("Archiv abgelehnt: entpackt größer als 2 GB"));
  }
  if (step != UNZ_END_OF_LIST_OF_FILE) return Fail(kUnzipBadArchive, UnzipText("Archiv beschädigt"));
  // Each member's data ends before the next member's local header begins.
  for (auto member = dataEnds.begin(); member != dataEnds.end(); ++member) {
    const auto next = std::next(member);
    const std::uint64_t limit = next == dataEnds.end() ? archive_bytes_ : next->first - kLocalHeaderBytes;
    if (member->second > limit)
      return Fail(kUnzipRefusedArchive, UnzipText("Archiv abgelehnt: Dateien überlappen sich"));
  }
  if (unpacked > kRatioCheckedAbove && unpacked / std::max<std::uint64_t>(packed, 1) > kMaxPackRatio)
    return Fail(kUnzipRefusedArchive,
                UnzipText("Archiv abgelehnt: ungewöhnlich stark gepackt (") + std::to_string(packed) + " Bytes zu " +
                    std::to_string(unpacked) + " Bytes)");
  return kUnzipDone;
}

// The limits of CheckSizes for what was really written: the member's bytes so far, all
// members' together, and their ratio to the bytes read from the archive.
int Extraction::CheckWritten(std::uint64_t memberWritten, const std::string& shown) {
  if (memberWritten > kMaxMemberBytes) return Fail(kUnzipRefusedMember, UnzipText("Datei zu groß: ") + shown);
  if (total_size_ > kMaxArchiveBytes)
    return Fail(kUnzipRefusedArchive, UnzipText("Archiv abgelehnt: entpackt größer als 2 GB"));
  if (total_size_ > kRatioCheckedAbove && total_size_ / std::max<std::uint64_t>(packed_read_, 1) > kMaxPackRatio)
    return Fail(kUnzipRefusedArchive, UnzipText("Archiv abgelehnt: ungewöhnlich stark gepackt (") +
                                          std::to_string(packed_read_) + " Bytes zu mehr als " +
                                          std::to_string(total_size_) + " Bytes)");
  return kUnzipDone;
}

int Extraction::ExtractCurrent(unzFile archive) {
  unz_file_info64 info{};
  char name[kMaxNameBytes + 1] = {};
  if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
    return Fail(kUnzipBadArchive, UnzipText("Archiv beschädigt"));
  if (info.size_filename > kMaxNameBytes) return Fail(kUnzipRefusedMember, UnzipText("Name zu lang"));
  const std::string native = NativeName(std::string(name, info.size_filename), info.flag);
  const std::string shown = platform::FromUtf8(platform::CodePage::k1252, native);
  const auto place = qvtunzip::PlaceOfMember(native);
  if (!place) return Fail(kUnzipRefusedMember, UnzipText("Name verlässt den Zielordner: ") + shown);
  if ((info.version >> 8) == kMadeOnUnix && ((info.external_fa >> 16) & kUnixTypeMask) == kUnixLink)
    return Fail(kUnzipRefusedMember, UnzipText("Verweise werden nicht entpackt: ") + shown);
  if ((info.flag & kEncryptedFlag) != 0)
    return Fail(kUnzipRefusedMember, UnzipText("Verschlüsselte Dateien werden nicht entpackt: ") + shown);
  if (info.uncompressed_size > kMaxMemberBytes)
    return Fail(kUnzipRefusedMember, UnzipText("Datei zu groß: ") + shown);
  if (callbacks_ != nullptr && callbacks_->service != nullptr &&
      callbacks_->service(shown.c_str(), static_cast<unsigned long>(info.uncompressed_size)) != 0)
    return Fail(kUnzipStopped, UnzipText("Abgebrochen"));
  ++members_;
  total_compressed_ += info.compressed_size;
  if (place->file.empty()) {  // a folder member
    if (options_.keep_folders == 0) return kUnzipDone;
    const platform::FileStatus made = target_.MakeFolders(place->folders);
    return made.ok() ? kUnzipDone : Fail(kUnzipWriteFailed, made.text());
  }
  return WriteMember(archive, *place, shown);
}

int Extraction::WriteMember(unzFile archive, const qvtunzip::MemberPlace& place, const std::string& shown) {
  const std::vector<std::string> folders =
      options_.keep_folders != 0 ? place.folders : std::vector<std::string>{};
  if (options_.overwrite_all == 0 && target_.Exists(folders, place.file)) {
    const bool replace = callbacks_ != nullptr && callbacks_->replace != nullptr &&
                         callbacks_->replace(shown.c_str()) == 1;
    if (!replace) return kUnzipDone;
  }
  if (unzOpenCurrentFile(archive) != UNZ_OK) return Fail(kUnzipBadArchive, UnzipText("Kann nicht lesen: ") + shown);
  bool readFailed = false;
  int refused = kUnzipDone;
  const platform::FileStatus written =
      target_.WriteFile(folders, place.file, [&](const platform::ConfinedFolder::Writer& write) {
        std::vector<char> buffer(kReadChunk);
        std::uint64_t memberWritten = 0;
        for (;;) {
          const std::uint64_t readBefore = io_.bytes_read;
          const int got = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
          packed_read_ += io_.bytes_read - readBefore;
          if (got < 0) {
            readFailed = true;
            return platform::FileStatus(platform::FileCode::kIoError, 0, "read " + shown);
          }
          if (got == 0) break;
          memberWritten += static_cast<std::uint64_t>(got);
          total_size_ += static_cast<std::uint64_t>(got);
          refused = CheckWritten(memberWritten, shown);
          if (refused != kUnzipDone) return platform::FileStatus(platform::FileCode::kIoError, 0, "refused " + shown);
          if (platform::FileStatus status = write(buffer.data(), static_cast<std::size_t>(got)); !status.ok())
            return status;
        }
        // A wrong checksum shows at the close of the member.
        if (unzCloseCurrentFile(archive) != UNZ_OK) {
          readFailed = true;
          return platform::FileStatus(platform::FileCode::kIoError, 0, "checksum " + shown);
        }
        return platform::FileStatus::Ok();
      });
  if (!written.ok()) {
    unzCloseCurrentFile(archive);
    if (refused != kUnzipDone) return refused;
    return readFailed ? Fail(kUnzipBadArchive, UnzipText("Archiv beschädigt: ") + shown)
                      : Fail(kUnzipWriteFailed, written.text());
  }
  return kUnzipDone;
}

int Extraction::Run() {
  if (options_.archive == nullptr || options_.target_folder == nullptr || options_.test_only != 0 ||
      options_.list_only != 0 || options_.only_newer != 0 || options_.update_only != 0)
    return Fail(kUnzipBadCall, UnzipText("Falscher Aufruf"));
  if (platform::FileStatus opened = target_.Open(options_.target_folder); !opened.ok())
    return Fail(kUnzipBadCall, opened.text());
  std::string archivePath;
  if (platform::FileStatus status = platform::NativePath(options_.archive, &archivePath); !status.ok())
    return Fail(kUnzipBadArchive, status.text());
  std::error_code sizeError;
  archive_bytes_ = std::filesystem::file_size(archivePath, sizeError);
  if (sizeError) return Fail(kUnzipBadArchive, UnzipText("Kann Archiv nicht öffnen: ") + options_.archive);
  zlib_filefunc64_def functions = CountingFunctions(&io_);
  unzFile archive = unzOpen2_64(archivePath.c_str(), &functions);
  if (archive == nullptr) return Fail(kUnzipBadArchive, UnzipText("Kann Archiv nicht öffnen: ") + options_.archive);
  int result = CheckSizes(archive);
  int step = result == kUnzipDone ? unzGoToFirstFile(archive) : UNZ_OK;
  while (step == UNZ_OK && result == kUnzipDone) {
    result = ExtractCurrent(archive);
    if (result == kUnzipDone) step = unzGoToNextFile(archive);
  }
  if (result == kUnzipDone && step != UNZ_END_OF_LIST_OF_FILE) result = Fail(kUnzipBadArchive, UnzipText("Archiv beschädigt"));
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive, &global) == UNZ_OK && callbacks_ != nullptr)
    callbacks_->comment_length = static_cast<std::uint32_t>(global.size_comment);
  unzClose(archive);
  if (callbacks_ != nullptr) {
    callbacks_->total_compressed = total_compressed_;
    callbacks_->total_size = total_size_;
    callbacks_->member_count = members_;
    callbacks_->compression_ratio =
        total_size_ == 0 ? 0
                         : static_cast<std::int32_t>(100 - static_cast<std::int64_t>(total_compressed_ * 100 / total_size_));
  }
  return result;
}

}  // namespace

int Wiz_SingleEntryUnzip(int memberCount, char** /*members*/, int exclusionCount, char** /*exclusions*/,
                         QvtUnzipOptions* options, QvtUnzipCallbacks* callbacks) {
  if (options == nullptr || memberCount != 0 || exclusionCount != 0) return kUnzipBadCall;
  try {
    return Extraction(*options, callbacks).Run();
  } catch (...) {  // no exception crosses the C interface (out of memory)
    return kUnzipWriteFailed;
  }
}
