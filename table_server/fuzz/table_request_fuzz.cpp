// Fuzz target for the server's reading of client requests: the input is a stream of
// requests as they arrive after the logon, served by one connection of a server over a
// scratch data root that holds the customer table "AA" (made anew for each input).
// Serving must end in answers, a refused request (ProtocolViolation) or a QVTError;
// anything else is a finding, and so is a scratch folder that takes more disk than the
// table can need (a write far behind a file's end, or the writes after it, reserving disk
// for the whole distance; the seed far_positions.bin sends such positions with every
// command that takes one). The seed combined_in_transaction.bin sends clears in the frames
// of the requests after them, inside a transaction that the input leaves open: the
// connection's end rolls it back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/tests/table_fixture.h"
#include "table_server/server_shared.h"
#include "table_server/table_connection.h"

namespace {

// Disk blocks of the files below the folder, in bytes.
std::int64_t FuzzDiskUsage(const std::string& folder) {
  std::int64_t bytes = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    struct stat st = {};
    if (::lstat(entry.path().c_str(), &st) == 0) bytes += static_cast<std::int64_t>(st.st_blocks) * 512;
  }
  return bytes;
}

// What the scratch table may take after any input: far more than a fuzzing input can write.
constexpr std::int64_t kFuzzDiskBound = std::int64_t{256} << 20;

// The data root in the scratch folder, made anew for each input: the customer table's
// definition and nothing else, so that an input does not depend on the ones before.
std::string FreshDataRoot() {
  static const std::vector<unsigned char> definition = [] {
    QVTFile design;
    tabletest::BuildCustomerDefinition(design);
    return tabletest::DefinitionFile(tabletest::DefinitionImage(design));
  }();
  qvtfuzz::EmptyScratchFolder();
  const std::string root = (qvtfuzz::ScratchFolder() / "root").string();
  std::filesystem::create_directories(root);
  tabletest::WriteFile(root + "/AA.DB", definition);
  return root;
}

tblserver::ServerShared& FuzzServer() {
  static tblserver::ServerShared* shared = [] {
    SetQVTDBServerFlag();
    ld_init(0, nullptr, nullptr, nullptr, 0, 250);
    tblserver::ServerConfig config;
    config.data_root = FreshDataRoot();
    config.secret = "fuzz";
    return new tblserver::ServerShared(config);
  }();
  FreshDataRoot();
  return *shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tblserver::ServerShared& shared = FuzzServer();
  QVTMemFile file;
  void* copy = std::malloc(size == 0 ? 1 : size);
  if (size != 0) std::memcpy(copy, data, size);
  file.Attach(copy, static_cast<std::uint32_t>(size));
  persistent_QVTMemFile in(file);
  tblserver::TableConnection connection(shared, nullptr);
  try {
    while (in.BytesLeft() > 0 && connection.Serve(in)) {
    }
  } catch (const tblserver::ProtocolViolation&) {
  } catch (const QVTError&) {
  }
  if (FuzzDiskUsage(shared.paths.Root()) > kFuzzDiskBound) {
    std::fprintf(stderr, "the scratch data root takes more than %lld bytes of disk\n",
                 static_cast<long long>(kFuzzDiskBound));
    std::abort();
  }
  return 0;
}
