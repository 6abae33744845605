// Speed of the data output's writer: 200,000 records of four fields (text, number, date,
// yes/no) made ahead in memory in the delimited and the dBase kind, beside writing the
// same bytes from an in-memory array with one fwrite per record through an 8192-byte
// buffer, as the writer puts one record at a time into its 8192-byte buffer.
// Each side runs five times after one that warms up; the best time counts. Prints records
// per second and the ratio writer / bare write (aim: at most 2). The read of the records
// through a run over a table is not part of this figure: the loop bench measures it.
// Usage: daout_bench [records]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Qvt/reports/daout/data_out_writer.h"

namespace {

namespace fs = std::filesystem;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records of four fields made ahead, so that the figure holds the writer's own work:
// 1,000 different records, taken in turn.
class PreparedSource final : public DataOutSource {
 public:
  PreparedSource() {
    records_.reserve(kDistinct);
    for (int n = 0; n < kDistinct; ++n) {
      std::string name = "Kunde " + std::to_string(n);
      name.resize(20, ' ');
      char amount[16];
      std::snprintf(amount, sizeof amount, "%10.2f", n * 0.37);
      records_.push_back({{"name", name, kTypeFixedText, 20, false, false},
                          {"betrag", amount, 2, 10, false, false},
                          {"datum", "01.02.2003", kTypeDate, 10, false, false},
                          {"ok", n % 2 != 0 ? "1" : "0", kTypeYesNo, 1, false, false}});
    }
    Select(0);
  }
  int MaskFieldCount() const override { return 4; }
  const DataOutField* MaskField(int index) override { return &current_[index - 1]; }
  const DataOutField* FieldByNumber(int number) override { return MaskField(number); }
  std::vector<RivoPosition> PositionRecords() override { return {}; }
  // Makes record number n (taken in turn from the distinct ones) the current record.
  void Select(long n) { current_ = records_[static_cast<std::size_t>(n % kDistinct)].data(); }

 private:
  static constexpr int kDistinct = 1000;
  std::vector<std::vector<DataOutField>> records_;
  const DataOutField* current_ = nullptr;
};

struct Times {
  double writer = 1e30;
  double bare = 1e30;
  std::size_t bytes = 0;
};

// The writer's file, timed; its bytes are left in written.
double TimeWriter(int kind, long records, const fs::path& written) {
  PreparedSource source;
  const auto start = std::chrono::steady_clock::now();
  {
    DataOutWriter writer(source, kind, -1, nullptr, "14.12.2026");
    writer.OpenOutput(written.string());
    for (long n = 0; n < records; ++n) {
      source.Select(n);
      writer.WriteOutputRecord();
    }
    writer.CloseOutput();
  }
  return Seconds(start);
}

// The writer's bytes cut into its records (the dBase header and end mark on their own).
std::vector<std::string_view> Records(int kind, std::string_view all) {
  std::vector<std::string_view> chunks;
  if (kind == kDataOutDBase) {
    const std::size_t header = static_cast<unsigned char>(all[8]) | static_cast<unsigned char>(all[9]) << 8;
    const std::size_t length = static_cast<unsigned char>(all[10]) | static_cast<unsigned char>(all[11]) << 8;
    chunks.push_back(all.substr(0, header));
    for (std::size_t at = header; at + length <= all.size(); at += length) chunks.push_back(all.substr(at, length));
    chunks.push_back(all.substr(all.size() - 1));
  } else {
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = std::min(all.size(), all.find("\r\n", at) + 2);
      chunks.push_back(all.substr(at, end - at));
      at = end;
    }
  }
  return chunks;
}

// The same records, each written by one fwrite through an 8192-byte stdio buffer.
double TimeBare(const std::vector<std::string_view>& chunks, const fs::path& bare) {
  const auto start = std::chrono::steady_clock::now();
  std::FILE* out = std::fopen(bare.string().c_str(), "wb");
  if (out == nullptr) return 0;
  std::setvbuf(out, nullptr, _IOFBF, DataOutWriter::kBufferSize);
  for (const std::string_view chunk : chunks) std::fwrite(chunk.data(), 1, chunk.size(), out);
  std::fclose(out);
  return Seconds(start);
}

// Each side runs several times in turn; the best time of each counts (the machine is
// shared, and a file system's write-back makes single runs uneven).
void Measure(const char* label, int kind, long records, int rounds, const fs::path& folder) {
  Times best;
  const fs::path written = folder / "writer.out";
  const fs::path bare = folder / "bare.out";
  // Round 0 warms the caches and the file system up and is not counted.
  for (int round = 0; round <= rounds; ++round) {
    fs::remove(written);
    fs::remove(bare);
    const double writer = TimeWriter(kind, records, written);
    const std::string bytes = ReadAll(written);
    best.bytes = bytes.size();
    const std::vector<std::string_view> chunks = Records(kind, bytes);
    const double bareWrite = TimeBare(chunks, bare);
    if (round == 0) continue;
    best.writer = std::min(best.writer, writer);
    best.bare = std::min(best.bare, bareWrite);
  }
  std::printf("%-10s %8ld records %9zu bytes  writer %7.3f s (%10.0f rec/s)  fwrite %7.3f s (%10.0f rec/s)  ratio %.2f\n",
              label, records, best.bytes, best.writer, records / best.writer, best.bare, records / best.bare,
              best.writer / best.bare);
}

}  // namespace

int main(int argc, char** argv) {
  long records = 200000;
  if (argc > 1) {
    if (std::string(argv[1]) == "--help") {
      std::printf("Usage: daout_bench [records]\n");
      return 0;
    }
    records = std::atol(argv[1]);
  }
  const fs::path folder = fs::temp_directory_path() / ("daout_bench_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  constexpr int kRounds = 5;
  Measure("delimited", kDataOutDelimited, records, kRounds, folder);
  Measure("dBase", kDataOutDBase, records, kRounds, folder);
  fs::remove_all(folder);
  return 0;
}
