// The unzip library's one entry, shared by the library and the program update that loads
// it by name ("QVTUNZIP.DLL", libQVTUNZIP.so) and finds Wiz_SingleEntryUnzip in it. The
// option record (17 words) and the call-back record (11 words) keep the places of the
// unzip interface the update was written against; only the fields the update sets have a
// meaning here, the others must be 0. Texts are 1252.
#pragma once

#include <cstdint>

extern "C" {

struct QvtUnzipOptions {
  std::int32_t only_newer;           // must be 0
  std::int32_t spaces_to_underscores;
  std::int32_t ask_before_overwrite;
  std::int32_t quiet;
  std::int32_t convert_line_ends;
  std::int32_t test_only;            // must be 0
  std::int32_t verbose_listing;
  std::int32_t update_only;          // must be 0
  std::int32_t show_comment;
  std::int32_t keep_folders;         // 1: recreate the archive's folders below the target
  std::int32_t overwrite_all;        // 1: replace existing files without asking
  std::int32_t show_info;
  std::int32_t list_only;            // must be 0
  std::int32_t ignore_case;
  std::int32_t restore_rights;
  const char* archive;               // the ".zip" file
  const char* target_folder;         // where the members go; must exist
};

struct QvtUnzipCallbacks {
  // Texts of the library (errors among them); answers how many bytes it took.
  int (*print)(const char* text, unsigned long length);
  void (*sound)();
  // Asked before an existing file is replaced unless overwrite_all is set: 1 replaces.
  int (*replace)(const char* path);
  // Asked for the password of an encrypted member. This library extracts no encrypted
  // member whatever the answer: such an archive fails.
  int (*password)(char* buffer, int size, const char* prompt, const char* member);
  void (*message)(unsigned long size, unsigned long compressed, unsigned ratio, unsigned month,
                  unsigned day, unsigned year, unsigned hour, unsigned minute, char check,
                  const char* member, const char* method, unsigned long crc, char encrypted);
  // Each member's name before it is extracted; non-zero stops the run (a failure).
  int (*service)(const char* member, unsigned long size);
  // Filled by the library at the end.
  std::uint64_t total_compressed;  // as the members' entries give it
  std::uint64_t total_size;        // the bytes really written
  std::int32_t compression_ratio;  // per cent saved
  std::uint32_t member_count;
  std::uint32_t comment_length;
};

// Extracts every member of options->archive below options->target_folder (only the
// whole archive: the member and exclusion lists must be empty). 0 when every member was
// extracted; any failure, refused member or stop gives another number, reported through
// print, and leaves the members before it extracted.
using WizSingleEntryUnzipFunction = int (*)(int memberCount, char** members, int exclusionCount,
                                            char** exclusions, QvtUnzipOptions* options,
                                            QvtUnzipCallbacks* callbacks);

__attribute__((visibility("default"))) int Wiz_SingleEntryUnzip(int memberCount, char** members,
                                                                 int exclusionCount, char** exclusions,
                                                                 QvtUnzipOptions* options,
                                                                 QvtUnzipCallbacks* callbacks);

}  // extern "C"

// Results of Wiz_SingleEntryUnzip.
inline constexpr int kUnzipDone = 0;
inline constexpr int kUnzipBadCall = 10;       // bad options, lists, or no target folder
inline constexpr int kUnzipBadArchive = 11;    // cannot open or read the archive
inline constexpr int kUnzipRefusedMember = 12; // a name leaving the folder, a link, encrypted
inline constexpr int kUnzipWriteFailed = 13;   // a file or folder could not be written
inline constexpr int kUnzipStopped = 14;       // the service call-back asked to stop
inline constexpr int kUnzipRefusedArchive = 15; // unpacked too large or packed too tightly (a bomb)
