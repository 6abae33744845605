// The first phase of a program update without its window: what the update dialog (139)
// holds and does. The dialog, or a host that takes its sources from elsewhere, sets the
// source and calls CopyDisk for each disk or folder ("Kopieren") or UnpackArchive for a
// ".zip"; it shows the texts the session answers and ends with "OK" when Ended() says
// so or the user chooses it while OkEnabled(). Finish writes what the copier needs.
//
// Files arrive in the update folder "UpdData\" under a temporary name and get theirs
// only when whole; "Files2cp.txt" lists only files that arrived. The copier's own
// program and each list file are also copied to their places at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/export.h"
#include "maintenance/update_list.h"
#include "maintenance/update_texts.h"

namespace qvtserv {

// Reads the volume label of the disk a source lies on; false when the source cannot be
// read. The default reads the label of the source's file system.
using VolumeLabelReader = std::function<bool(const std::string& source, std::string* label)>;

class QVTSERV_API UpdateSession {
 public:
  static constexpr int kOpenDiskCount = 999;  // until a label tells the number of disks

  static constexpr const char* kUnzipLibrary = "QVTUNZIP.DLL";

  // `source`: the drive or folder the dialog starts with. The unzip library (by its name)
  // is loaded here and released with the session.
  explicit UpdateSession(std::string source, const char* unzipLibrary = kUnzipLibrary);
  ~UpdateSession();
  UpdateSession(const UpdateSession&) = delete;
  UpdateSession& operator=(const UpdateSession&) = delete;

  void SetSource(const std::string& source) { source_ = source; }
  const std::string& Source() const { return source_; }
  void SetLabelReader(VolumeLabelReader reader) { label_reader_ = std::move(reader); }

  // "Kopieren": reads the source's label and copies the disk it names.
  void CopyDisk();
  // The zip button: unpacks the archive into the update folder and copies its list's
  // in-place files; false (with the error box shown) when the archive could not be
  // unpacked. The archive is taken only when its name ends in ".zip".
  bool UnpackArchive(const std::string& archive);
  // The zip button is enabled only when the unzip library and its entry were found.
  bool ArchivesAccepted() const;

  const std::string& Instruction() const { return instruction_; }  // field 1035
  const std::string& CurrentFile() const { return current_file_; }  // field 1039
  int DiskNumber() const { return disk_number_; }                    // field 1037
  int DiskCount() const { return disk_count_; }                      // field 1038
  int DisksCopied() const { return disks_copied_; }
  bool OkEnabled() const { return ok_enabled_; }
  // The dialog ends with "OK" by itself: all labelled disks or an archive were copied.
  bool Ended() const { return ended_; }
  const std::vector<UpdateFile>& Files() const { return files_; }
  // The unzip library's report of the member it is at.
  void SetCurrentFileFromUnzip(const char* member);
  // A text of the unzip library, kept (bounded) for the box that reports a failure.
  void AddUnzipText(std::string_view text);

  // After "OK": "UpdDrive.Txt", "Files2cp.txt", "AFTERUPD.DX" deleted, the reload
  // command set to the copier. False (logged) when a file could not be written.
  bool Finish();

 private:
  bool CopyDiskFiles(int disk);
  bool ReadList(const std::string& listPath, std::size_t* firstNew);
  bool StageFile(UpdateFile& file, const std::string& from);
  bool CopyInPlace(UpdateFile& file);
  void Show(UpdateInstruction which);

  std::string source_;
  VolumeLabelReader label_reader_;
  struct Unzip;
  std::unique_ptr<Unzip> unzip_;
  std::string instruction_;
  std::string unzip_text_;
  std::string current_file_;
  int disk_number_ = 1;
  int disk_count_ = kOpenDiskCount;
  int disks_copied_ = 0;
  bool ok_enabled_ = false;
  bool ended_ = false;
  std::vector<UpdateFile> files_;
};

// The source of the last update, from "UpdDrive.Txt"; "A:\" without one.
QVTSERV_API std::string LastUpdateSource();
// The same from the file's text: its first line, "A:\" when that is empty.
QVTSERV_API std::string UpdateSourceOf(std::string_view text);

// Runs the update dialog: answers 1 for "OK", 2 for "Abbruch". The host installs the
// runner that shows the dialog or stands in for it; without one Program_Update cancels.
using UpdateDialogRunner = std::function<int(UpdateSession&)>;
QVTSERV_API void SetUpdateDialogRunner(UpdateDialogRunner runner);

}  // namespace qvtserv
