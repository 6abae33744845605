// Booking a document through a booking rule beside the same table writes done directly
// on the masks, in one run. The rule has three groups answering item lines; each reads
// its head record of the demo's document table by its key (with the record's lock),
// calculates its data items, copies the booked name back and writes the record. The
// direct side reads each of the three heads with its lock, sets the name, writes and
// unlocks, for every line. The costs per line and their ratio are printed.
// Usage: rule_booking_bench [folder] [lines] [rounds]   (defaults: a new folder in the
// system's temporary one, 1000 lines, 5 rounds)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/dx_output.h"
#include "Qvt/rules/app_booking.h"
#include "Qvt/rules/rule_file.h"
#include "Qvt/rules/rule_host.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/mask/mask_cache.h"
#include "Qvtappl/mask/mask_line_store.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/program/fatal_error.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"
#include "examples/demo_installation/demo_installation.h"
#include "platform/files/native_path.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Shared by WriteRule, the head records and the direct loop, so both sides book the same number of
// heads per line: with 3 these are H1, H2 and H3.
constexpr int kGroups = 3;

// Gives AppBooking fixed answers: an ordinary booking with lines, no reversal and no copy. It
// keeps only a reference to the application, so the application must outlive it; Run declares app
// before host, and host before booking, for that reason.
class BenchHost : public RuleRunHost {
 public:
  explicit BenchHost(QVTBaseApp& app) : app_(app) {}
  QVTBaseApp& BaseApp() override { return app_; }
  // The same short name that WriteRule gives the rule document.
  CString ScreenMaskShortName() override { return "bk"; }
  bool CopyForBookingOn() override { return false; }
  bool IsReversal() override { return false; }
  bool NoLines() override { return false; }
  // Messages go to stderr, apart from the timings on stdout.
  void ShowError(const CString& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }

 private:
  QVTBaseApp& app_;
};

// Compiles a script held in memory and returns its image, or throws. The compiler's error count
// and error file are globals, so the count is zeroed before and after, and both are tidied up
// before the throw; a failed script leaves no count behind.
std::vector<std::uint8_t> Compile(const std::string& source) {
  dvclib::Compiler().total_errors = 0;
  // Compiler messages land in an unnamed temporary file that vanishes when closed, so a failure
  // shows only as the exception.
  dvclib::ErrorFile = std::tmpfile();
  std::vector<std::uint8_t> image;
  const bool ok = dvclib::CompileSourceText("BENCH.BU", source.c_str(), &image);
  dvclib::CloseErrorFile();
  dvclib::Compiler().total_errors = 0;
  if (!ok) throw std::runtime_error("the rule's script does not compile");
  return image;
}

// "bk01.bu": groups g1 to g3 over "bk", keyed by k<g> ("H<g>"), booking n<g> into the
// head's name.
void WriteRule() {
  QVTBUDoc doc;
  doc.SetDesignerDocument(true);
  doc.SetShortName("bk");
  doc.SetTableName("bk");
  std::string script;
  // Each pass adds a group, its key item and its name item, then the script lines for them. For g
  // = 2 the symbols are g2, k2 and n2, and the handlers set k2 to "H2" and n2 to "Gebucht". The
  // script must use exactly the symbols set on the items.
  for (int g = 1; g <= kGroups; ++g) {
    const std::string n = std::to_string(g);
    auto group = std::make_unique<CBUGroup>();
    group->SetSymbol("g" + n);
    // Every slot is switched off first, so the group ends up with just the five listed below,
    // whatever a new group starts with.
    for (int slot = 0; slot < CBUGroup::kSlots; ++slot) group->SetTriggerOn(slot, false);
    for (int slot : {0, 1, 3, 4, 6}) group->SetTriggerOn(slot, true);
    group->SetGroupFlags(2);
    group->SetTargetTables("bk");
    group->SetKeys("k" + n);
    doc.AddItem(std::move(group));
    auto key = std::make_unique<CBUData>();
    key->SetSymbol("k" + n);
    key->GetValue().SetLaTy(8, 8);
    doc.AddItem(std::move(key));
    auto name = std::make_unique<CBUData>();
    name->SetSymbol("n" + n);
    name->SetVerweis("bkname");
    name->GetValue().SetLaTy(30, 8);
    doc.AddItem(std::move(name));
    script += "EXTERN DBFIELD k" + n + ";\r\nEXTERN DBFIELD n" + n + ";\r\n";
    script += "INT k" + n + "@ONDATA() { k" + n + " = \"H" + n + "\"; RETURN 0; }\r\n";
    script += "INT n" + n + "@ONDATA() { n" + n + " = \"Gebucht\"; RETURN 0; }\r\n";
  }
  doc.Compilation().SetImage(Compile(script));
  doc.Compilation().SetCompiled(true);
  QVTMemFile image;
  {
    // The store lives in its own block, so it is destroyed before the image's data and size are
    // read for the file.
    persistent_QVTMemFile store(image);
    doc.serialize(store, persistent::storing);
  }
  std::string path;
  if (!platform::NativePath(qvtrules::RulePath("bk01.bu"), &path).ok()) throw std::runtime_error("no form folder");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.Data()), static_cast<std::streamsize>(image.Size()));
  if (!out.good()) throw std::runtime_error("cannot write " + path);
}

// Returns 0 after printing the results, 1 when the application does not open, 2 when the rule is
// not loaded and 3 when a head cannot be read; main passes this on as the exit code.
int Run(const std::filesystem::path& folder, int count, int rounds) {
  std::filesystem::create_directories(folder);
  demo::WriteDemoInstallation(folder.string());
  WriteRule();
  // Lines are numbered from 1 to count, so the limit must lie above count: 1000 lines need at
  // least 1001. A larger limit is left alone.
  if (maxcachepos <= count) maxcachepos = count + 1;
  QVTBaseApp app;
  app.Create(9, false);
  app.SetMode(QVTBaseApp::kModeDocument);
  if (!app.OpenApp("BK", false)) return 1;
  QVTMask* main = app.Files().MaskAt(1);
  QVTMask* lines = app.Files().RoleMask(kRolePositions);
  // The heads H1 to H3 must exist before timing starts, because the direct side looks them up by
  // key and gives up if one is not found.
  for (int g = 1; g <= kGroups; ++g) {
    main->Invalidate();
    *main->FieldLink("bknr") = ("H" + std::to_string(g)).c_str();
    main->Write();
    main->UnLockCurrent();
  }
  main->Invalidate();
  lines->Lines().Clear();
  for (int i = 1; i <= count; ++i) {
    lines->Lines().Insert(i);
    // Empties the buffer so that no field of the line before carries over.
    lines->clearbuf();
    lines->SetRecType(0);
    *lines->FieldLink("bpart") = "a";
    *lines->FieldLink("bpname") = ("Artikel " + std::to_string(i)).c_str();
    lines->Lines().Write(i);
  }

  BenchHost host(app);
  AppBooking booking(host);
  // Loaded once, outside the timed part, so the rule's figure covers booking alone.
  booking.LoadBookingRule(1, false);
  if (booking.Rule() == nullptr) return 2;
  double rule = 0;
  double direct = 0;
  // Both sides run in each round, so a slow spell of the machine tends to reach both. The times
  // are summed, not reduced to a median.
  for (int round = 0; round < rounds; ++round) {
    Clock::time_point start = Clock::now();
    booking.RunDocumentBooking(1);
    rule += SecondsSince(start);

    start = Clock::now();
    for (int i = 1; i <= count; ++i) {
      // No field of the line is used here; the read puts the cost of fetching it into the direct
      // figure as well.
      lines->Lines().Read(i);
      for (int g = 1; g <= kGroups; ++g) {
        main->Invalidate();
        *main->FieldLink("bknr") = ("H" + std::to_string(g)).c_str();
        // The key field must be filled before this read, which takes its value from there.
        if (main->ReadNet(1, main->FieldLink("bknr"), 0) != 0) return 3;
        *main->FieldLink("bkname") = "Direkt";
        main->Write();
        main->UnLockCurrent();
      }
    }
    direct += SecondsSince(start);
  }
  // Lines booked per side, 1000 * 5 = 5000 by default. A total of 0.5 s then prints as 100
  // us/line, which covers all three heads of a line; a ratio above 1 means the rule is slower.
  const double n = static_cast<double>(count) * rounds;
  std::printf("lines %d, groups %d, rounds %d\n", count, kGroups, rounds);
  std::printf("booking rule %8.2f us/line  direct mask writes %8.2f us/line  ratio %.2f\n", rule / n * 1e6,
              direct / n * 1e6, rule / direct);
  app.CloseAll();
  ClearQVTMaskCache();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("usage: rule_booking_bench [folder] [lines] [rounds]\n");
    return 0;
  }
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "rule_booking_bench";
  const int count = argc > 2 ? std::stoi(argv[2]) : 1000;
  const int rounds = argc > 3 ? std::stoi(argv[3]) : 5;
  try {
    FatalErrorCatcher fatal;
    const int result = Run(folder, count, rounds);
    // Only the default folder is removed; one named on the command line keeps its files.
    if (argc <= 1) std::filesystem::remove_all(folder);
    return result;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
