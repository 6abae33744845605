// LFileInfo, the statistics of one record file as LFile::FileInfo fills them: the header's
// numbers plus the slot count and the share flag. Storing it (object store, table-server
// connection) belongs to the statistics records; this is the plain record.
#pragma once

#include <cstdint>

struct LFileInfo {
  std::int32_t slot_size = 0;
  std::int32_t record_length = 0;
  std::int64_t free_head = 0;
  std::int64_t end = 0;
  std::int64_t free_count = 0;
  std::int64_t continuation_count = 0;
  std::int64_t slot_count = 0;  // slots from the first data position to the end
  bool share_flag = false;      // record locks are also taken in the operating system
  std::int64_t first_data_position = 0;
  std::int64_t user_block_position = 0;
  std::int32_t user_block_length = 0;
};
