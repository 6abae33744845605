// The copier moves files the update has staged onto the host's own files, so every pair
// is checked again here: "Files2cp.txt" is a plain file that anyone could have written.
// Source and target must be relative names that stay inside the installation.
#include "update_copier/copier_run.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/files/file.h"
#include "platform/files/live_mark.h"
#include "platform/files/path_below.h"
#include "platform/files/read_plain_file.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"
#include "update_copier/copy_pairs.h"

namespace qvtcp {
namespace {

constexpr auto kHostEndWait = std::chrono::milliseconds(1000);
// The host that started us holds the update's mark until it has ended.
constexpr auto kMarkWait = std::chrono::seconds(60);
constexpr auto kMarkPoll = std::chrono::milliseconds(20);
// The maintenance's mark (maintenance/interrupted_work.h): "UPDATE COPY ..." while the
// files are put in place, "UPDATE TABLES" once the second phase is due.
constexpr const char* kWorkMarkFile = "WARTUNG.LCK";
constexpr const char* kSecondPhaseStep = "UPDATE TABLES\n";
// Two lines for each file of an update; no list comes near this size.
constexpr std::int64_t kMaxListBytes = 16 << 20;
constexpr const char* kLogFile = "UPDATE.PRO";

std::string Text(const char* utf8) { return platform::FromUtf8(platform::CodePage::k1252, utf8); }

void AppendLog(const std::string& text) {
  platform::File log;
  if (!log.Open(kLogFile, platform::OpenOptions{.write = true, .create = true}).ok()) return;
  std::int64_t end = 0;
  if (log.Size(&end).ok()) (void)log.WriteAt(end, text.data(), text.size());
  (void)log.Close();
}

enum class ListRead { kRead, kMissing, kFailed };

ListRead ReadList(CopierView& view, std::string* text) {
  platform::File list;
  const platform::FileStatus opened = platform::OpenPlainFile(
      kCopyListFile, platform::OpenOptions{.write = true, .share = platform::ShareMode::kDenyReadWrite}, &list,
      kMaxListBytes);
  if (opened.code() == platform::FileCode::kNotFound) {
    view.ShowError(Text("Kopierzwischendatei nicht gefunden"));
    return ListRead::kMissing;
  }
  if (!opened.ok() && opened.sys_error() == 0) {
    // A fifo, a device or a folder by the name, or a list too large: said as such.
    view.ShowError(platform::PlainFileMessage(opened, kCopyListFile, kMaxListBytes));
    return ListRead::kFailed;
  }
  if (!opened.ok()) {
    view.ShowError(Text("Fehler ") + std::to_string(opened.sys_error()) + Text(" bei öffnen Datei ") +
                   kCopyListFile + "\n");
    return ListRead::kFailed;
  }
  std::int64_t size = 0;
  std::size_t got = 0;
  if (!list.Size(&size).ok() || size > kMaxListBytes) {
    view.ShowError(Text("Lesefehler"));
    return ListRead::kFailed;
  }
  text->assign(static_cast<std::size_t>(size), '\0');
  if (!list.ReadAt(0, text->data(), text->size(), &got).ok() || got != text->size()) {
    view.ShowError(Text("Lesefehler"));
    return ListRead::kFailed;
  }
  (void)list.Close();
  return ListRead::kRead;
}

bool SourceExists(const std::string& source) {
  platform::File file;
  // Only a plain file is copied: a fifo by the name would hold the copier.
  if (!platform::OpenPlainFile(source, platform::OpenOptions{}, &file).ok()) return false;
  (void)file.Close();
  return true;
}

// Takes the update's mark over from the host once it has ended, so that a kill of the
// copier leaves the mark for the next start of the Service program, which runs the copier
// again. Without a mark (an update of an older host) waits a moment for the host's end.
void TakeOverMark(platform::LiveMark& mark) {
  std::string line;
  if (platform::ReadMark(kWorkMarkFile, &line) == platform::MarkState::kNone) {
    std::this_thread::sleep_for(kHostEndWait);
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + kMarkWait;
  while (!mark.Take(kWorkMarkFile, line + "\n").ok() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kMarkPoll);
}

void CopyListed(CopierView& view) {
  std::string text;
  switch (ReadList(view, &text)) {
    case ListRead::kRead:
      break;
    case ListRead::kMissing:
      return;
    case ListRead::kFailed:
      view.Close();
      return;
  }
  for (const CopyPair& pair : ReadCopyPairs(text)) {
    const std::string target = CopierTarget(pair.target);
    view.ShowPair(pair.source, target);
    if (!platform::StaysBelow(".", pair.source) || !platform::StaysBelow(".", target)) {
      AppendLog(Text("Error : Zeile außerhalb der Installation abgelehnt : ") + pair.source + " -> " +
                pair.target + "\n");
      view.ShowError(Text("Fehler beim kopieren der Datei ") + platform::ShownFileName(pair.target));
      continue;
    }
    if (!SourceExists(pair.source)) continue;  // moved by an earlier run, or never staged
    if (!platform::ReplaceFile(pair.source, target).ok())
      view.ShowError(Text("Fehler beim kopieren der Datei ") + platform::ShownFileName(target));
    view.Pump();
  }
}

}  // namespace

void CopyStagedFiles(CopierView& view) {
  platform::LiveMark mark;
  TakeOverMark(mark);
  CopyListed(view);
  // The Service program is started for the second phase in every case.
  if (mark.taken()) (void)mark.Note(kSecondPhaseStep);
}

}  // namespace qvtcp
