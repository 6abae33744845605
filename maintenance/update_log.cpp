// The log is opened for each text, so every line is on the disk before the next step:
// the host may be closed or ended between the steps of an update.
#include "maintenance/update_log.h"

#include "maintenance/serv_state.h"
#include "platform/files/file.h"
#include "platform/files/file_operations.h"

namespace qvtserv {

void ClearUpdateLog() { (void)platform::DeleteFile(kUpdateLogFile); }

void AppendUpdateLog(const std::string& text) {
  platform::File log;
  if (!log.Open(kUpdateLogFile, platform::OpenOptions{.write = true, .create = true}).ok()) return;
  std::int64_t end = 0;
  if (log.Size(&end).ok()) (void)log.WriteAt(end, text.data(), text.size());
  (void)log.Close();
}

}  // namespace qvtserv
