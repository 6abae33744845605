// Fuzz target for the client's reading of table-server answers: the input's first byte
// picks the answer form (status with a server error object, open with a table definition,
// statistics, a read with position and record, a text), the rest is the answer as it
// arrives. Reading must end in values or a QVTError; anything else is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "Qvtdb/tables/table_server_session.h"

namespace {

void ReadAnswer(int form, persistent_store& in) {
  std::int32_t status = 0;
  in >> status;
  if (status == 0) qvtdb::ThrowServerError(in);
  switch (form % 4) {
    case 0: {  // open: handle and definition, then the record buffer as an open lays it out
      std::int32_t handle = 0;
      in >> handle;
      QVTFile table;
      table.serialize(in, persistent::loading);
      table.AllocRecordBuffer(table.Definition().HasRecordLink() ? 1 : 0);
      table.Keys().LinkKeyFields();
      break;
    }
    case 1: {
      QVTFileInfo info;
      info.serialize(in, persistent::loading);
      break;
    }
    case 2: {  // a read: result, position, a record of 63 bytes
      std::int32_t result = 0;
      std::int64_t position = 0;
      char record[63];
      in >> result >> position;
      if (in.read(record, sizeof record, 1) != 1) throw QVTError("short record");
      break;
    }
    default: {
      SString text;
      in >> text;
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int form = data[0];
  QVTMemFile file;
  void* copy = std::malloc(size);
  std::memcpy(copy, data + 1, size - 1);
  file.Attach(copy, static_cast<std::uint32_t>(size - 1));
  persistent_QVTMemFile store(file);
  try {
    ReadAnswer(form, store);
  } catch (const QVTError&) {
    // A refused answer: the expected outcome for most inputs.
  }
  return 0;
}
