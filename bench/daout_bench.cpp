// Speed of the data output's writer: 200,000 records of four fields (text, number, date,
// yes/no) made ahead in memory in the delimited and the dBase kind, beside writing the
// same bytes from an in-memory array with one fwrite per record through an 8192-byte
// buffer, as the writer puts one record at a time into its 8192-byte buffer.
// Prints records per second and the ratio writer / bare write (aim: at most 2). The read
// of the records through a run over a table is not part of this figure: the loop bench
// measures it. Usage: daout_bench [records]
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
  }
  int MaskFieldCount() const override { return 4; }
  const DataOutField* MaskField(int index) override {
    return &records_[static_cast<std::size_t>(record % kDistinct)][static_cast<std::size_t>(index - 1)];
  }
  const DataOutField* FieldByNumber(int number) override { return MaskField(number); }
  std::vector<RivoPosition> PositionRecords() override { return {}; }
  long record = 0;

 private:
  static constexpr int kDistinct = 1000;
  std::vector<std::vector<DataOutField>> records_;
};

void Measure(const char* label, int kind, long records, const fs::path& folder) {
  PreparedSource source;
  const fs::path written = folder / "writer.out";
  const auto start = std::chrono::steady_clock::now();
  {
    DataOutWriter writer(source, kind, -1, nullptr, "14.12.2026");
    writer.OpenOutput(written.string());
    for (source.record = 0; source.record < records; ++source.record) writer.WriteOutputRecord();
    writer.CloseOutput();
  }
  const double writerSeconds = Seconds(start);

  // The same bytes cut into the same records, each written by one fwrite through an
  // 8192-byte stdio buffer.
  const std::string bytes = ReadAll(written);
  std::vector<std::string_view> chunks;
  const std::string_view all(bytes);
  if (kind == kDataOutDBase) {
    const std::size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    const std::size_t length = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
    chunks.push_back(all.substr(0, header));
    for (std::size_t at = header; at + length <= bytes.size(); at += length) chunks.push_back(all.substr(at, length));
    chunks.push_back(all.substr(bytes.size() - 1));
  } else {
    for (std::size_t at = 0; at < bytes.size();) {
      const std::size_t end = std::min(bytes.size(), bytes.find("\r\n", at) + 2);
      chunks.push_back(all.substr(at, end - at));
      at = end;
    }
  }
  const fs::path bare = folder / "bare.out";
  const auto bareStart = std::chrono::steady_clock::now();
  std::FILE* out = std::fopen(bare.string().c_str(), "wb");
  if (out == nullptr) return;
  std::setvbuf(out, nullptr, _IOFBF, DataOutWriter::kBufferSize);
  for (const std::string_view chunk : chunks) std::fwrite(chunk.data(), 1, chunk.size(), out);
  std::fclose(out);
  const double bareSeconds = Seconds(bareStart);

  std::printf("%-10s %8ld records %9zu bytes  writer %7.3f s (%10.0f rec/s)  fwrite %7.3f s (%10.0f rec/s)  ratio %.2f\n",
              label, records, bytes.size(), writerSeconds, records / writerSeconds, bareSeconds, records / bareSeconds,
              writerSeconds / bareSeconds);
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
  Measure("delimited", kDataOutDelimited, records, folder);
  Measure("dBase", kDataOutDBase, records, folder);
  fs::remove_all(folder);
  return 0;
}
