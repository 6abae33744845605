// A mask over a table of customers beside the bare table object, in one run:
//   scan     every record in the order of key 1, from the first key on
//   lookup   keyed reads of every record by key 1 in a random order
// Each is timed on the table object alone and through a mask (which copies every record
// into its fields); the per-record costs and the ratio mask / bare are printed.
// Usage: mask_bench [folder] [records]   (defaults: a new folder in the system's
// temporary one, 200000 records)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Qvtappl/docs/db_doc.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/data_layer.h"
#include "Qvtdb/qvt_paths.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The definition "BE": NR text 8 (key 1), NAME text 20, ORT text 20, UMSATZ number 10.
void WriteDefinition(const std::filesystem::path& folder) {
  auto table = std::make_unique<QVTFile>();
  table->Definition().SetNames("Messung", "BE", "");
  table->Definition().SetFileType(QVTFile::kIsam);
  table->Definition().SetAccessMode(QVTFile::kAccessFixed);
  table->Definition().SetIndexNodeLength(1024);
  table->Buffer().AllocDBFields(0, 4);
  DBField* fields = table->Buffer().GetDBFields();
  fields[1] = DBField("NR", 8, 8);
  fields[2] = DBField("NAME", 20, 8);
  fields[3] = DBField("ORT", 20, 8);
  fields[4] = DBField("UMSATZ", 10, 2);
  const std::int32_t length = 1 + 9 + 21 + 21 + 11;
  table->Definition().SetBufferLength(length);
  table->Definition().SetRecordLength(length);
  table->Keys().AllocKeys(1);
  table->Keys().Key(1).Alloc(1, 0);
  table->Keys().Key(1).SetFieldNumber(0, 1);
  table->Keys().Key(1).SetKeyLength(8);

  QVTDBDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetTable(std::move(table));
  doc.SetShortName("be");
  doc.SetTableName("be");
  doc.SetTitle("Messung");
  doc.Setup().SetFileType(QVTFile::kIsam);
  doc.Setup().SetRecordLength(length);
  doc.Setup().SetFileCount(1);
  doc.Setup().SetKeys(1, 1, "benr");
  doc.AllocFields(0, 4);
  doc.Field(1).SetAll(nullptr, "Nr", nullptr, nullptr, nullptr, 8, 8, 0, 1, 1, nullptr, 0, "benr");
  doc.Field(2).SetAll(nullptr, "Name", nullptr, nullptr, nullptr, 20, 8, 0, 1, 2, nullptr, 0, "bename");
  doc.Field(3).SetAll(nullptr, "Ort", nullptr, nullptr, nullptr, 20, 8, 0, 1, 3, nullptr, 0, "beort");
  doc.Field(4).SetAll(nullptr, "Umsatz", nullptr, nullptr, nullptr, 10, 2, 0, 1, 4, nullptr, 0, "beumsatz");
  doc.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  std::ofstream out(folder / "BE.DB", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
}

std::string Number(long n) {
  char text[24];
  std::snprintf(text, sizeof text, "%08ld", n);
  return text;
}

void Report(const char* what, double bare, double mask, long records) {
  const double bareMicros = bare * 1e6 / static_cast<double>(records);
  const double maskMicros = mask * 1e6 / static_cast<double>(records);
  std::printf("%-7s bare %8.3f us/record   mask %8.3f us/record   mask/bare %5.2f\n", what, bareMicros,
              maskMicros, maskMicros / bareMicros);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: mask_bench [folder] [records]\n"
                "Times a key-order scan and keyed lookups through a mask and on the bare table.\n");
    return 0;
  }
  std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1])
                                          : std::filesystem::temp_directory_path() / "qvt_mask_bench";
  const long records = argc > 2 ? std::max(1L, std::atol(argv[2])) : 200000L;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  try {
    const SString path = SString((folder.string() + "/").c_str());
    for (qvtdb::InstallPath which : {qvtdb::InstallPath::kMain, qvtdb::InstallPath::kData,
                                     qvtdb::InstallPath::kForm, qvtdb::InstallPath::kTemp})
      qvtdb::SetInstallPath(which, path);
    WriteDefinition(folder);

    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(records));
    auto start = Clock::now();
    {
      // The records are written by a table object of their own that is closed before the
      // two measured ones open the table.
      QVTFile writer;
      writer.Open("BE");
      for (long n = 0; n < records; ++n) {
        if (n % 1000 == 0) writer.Locks().d_trans_on();
        writer.clearbuf();
        writer.Invalidate();
        DBField* fields = writer.Buffer().GetDBFields();
        fields[1] = Number(n * 7 + 1).c_str();
        fields[2] = ("Kunde " + std::to_string(n)).c_str();
        fields[3] = "Bonn";
        fields[4] = static_cast<int>(n % 100000);
        writer.Write(nullptr);
        keys.emplace_back(writer.Keys().BuildKey(1), 8);
        if (n % 1000 == 999 || n == records - 1) writer.Locks().d_trans_off();
      }
    }
    std::printf("%ld records written in %.2f s\n", records, SecondsSince(start));

    QVTFile bare;
    bare.Open("BE");
    QVTMask mask(0, nullptr);
    mask.Open("be", "", false);
    const std::string first(8, '\0');

    // Each scan runs twice, alternating, and the second runs count: the first warms the
    // caches for both.
    long seen = 0;
    long seenMask = 0;
    double bareScan = 0;
    double maskScan = 0;
    for (int round = 0; round < 2; ++round) {
      seen = 0;
      start = Clock::now();
      for (int r = bare.Read(1, first.data(), 0, true); r == 0; r = bare.ReadNext()) ++seen;
      bareScan = SecondsSince(start);
      seenMask = 0;
      start = Clock::now();
      for (int r = mask.Read(1, static_cast<const void*>(first.data()), 0, true); r == 0; r = mask.ReadNext())
        ++seenMask;
      maskScan = SecondsSince(start);
    }
    if (seen != records || seenMask != records) {
      std::fprintf(stderr, "scan saw %ld and %ld of %ld records\n", seen, seenMask, records);
      return 1;
    }
    Report("scan", bareScan, maskScan, records);

    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    long found = 0;
    start = Clock::now();
    for (std::size_t i : order) found += bare.Read(1, keys[i].data(), 0, false) == 0 ? 1 : 0;
    const double bareLookup = SecondsSince(start);
    long foundMask = 0;
    start = Clock::now();
    for (std::size_t i : order)
      foundMask += mask.Read(1, static_cast<const void*>(keys[i].data()), 0, false) == 0 ? 1 : 0;
    const double maskLookup = SecondsSince(start);
    if (found != records || foundMask != records) {
      std::fprintf(stderr, "lookups found %ld and %ld of %ld records\n", found, foundMask, records);
      return 1;
    }
    Report("lookup", bareLookup, maskLookup, records);
  } catch (const QVTError& error) {
    std::fprintf(stderr, "mask_bench: %s\n", error.what());
    return 1;
  }
  std::filesystem::remove_all(folder);
  return 0;
}

