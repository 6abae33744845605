// Stored forms of the statistics records. Each value goes through the store's own
// operators (little-endian in binary mode, one line in text mode); the truth value has
// no operator of its own, so it is written here as one byte or one "Y"/"N" line.
#include "Qvtdb/tables/statistics.h"

#include <cstring>

#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/persistent_errors.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"

namespace {

dynamic::factory<QVTFileInfo> fileInfoFactory;

}  // namespace

namespace qvtdb {

void SerializeBool(persistent_store& store, bool& value, persistent::direction dir) {
  if (dir == persistent::storing) {
    if (store.IsBinary()) {
      const unsigned char byte = value ? 1 : 0;
      if (store.write(&byte, 1, 1) != 1) throw QVTError(qvtcom::kStoreWriteError);
    } else if (store.printf("%c\n", value ? 'Y' : 'N') < 0) {
      throw QVTError(qvtcom::kStoreWriteError);
    }
    return;
  }
  if (store.IsBinary()) {
    unsigned char byte = 0;
    if (store.read(&byte, 1, 1) != 1) throw QVTError(qvtcom::kReadBeyondEof);
    value = byte != 0;
    return;
  }
  char line[16] = {};
  if (store.gets(line, sizeof line) == nullptr) throw QVTError(qvtcom::kReadBeyondEof);
  value = std::strcmp(line, "Y") == 0;
}

void SerializeFileInfo(persistent_store& store, LFileInfo& info, persistent::direction dir) {
  if (dir == persistent::storing) {
    store << info.slot_size << info.record_length << info.free_head << info.end
          << info.free_count << info.continuation_count << info.slot_count;
    SerializeBool(store, info.share_flag, dir);
    store << info.first_data_position << info.user_block_position << info.user_block_length;
    return;
  }
  store >> info.slot_size >> info.record_length >> info.free_head >> info.end >>
      info.free_count >> info.continuation_count >> info.slot_count;
  SerializeBool(store, info.share_flag, dir);
  store >> info.first_data_position >> info.user_block_position >> info.user_block_length;
}

}  // namespace qvtdb

QVTFileInfo::QVTFileInfo() = default;
QVTFileInfo::~QVTFileInfo() = default;

void QVTFileInfo::serialize(persistent_store& store, direction dir) {
  persistent::serialize(store, dir);
  qvtdb::SerializeFileInfo(store, record_file, dir);
  qvtdb::SerializeFileInfo(store, index_file, dir);
}
