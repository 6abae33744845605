// The design canvas's editing steps on large documents: 2,000 database fields inserted
// into one group with their labels lined up, and a stream of 2,000 items pasted and
// placed, each beside building the same items directly in the document (the items made,
// bound, measured and appended, or loaded from the same stream and appended, without the
// canvas's symbols, alignment and group growth). Times and the ratio canvas / direct.
// Usage: canvas_bench [rounds]   (default 5)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/canvas/object_stream.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/form_classes.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/tools/tools_store.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/persistent_stream.h"
#include "platform/draw/recording_dc.h"

namespace {

// Sets the size of both workloads: MakeFields makes this many fields, and StreamOfItems turns each
// of them into items for the paste runs.
constexpr int kFields = 2000;

// Answers yes to every question and drops messages, so no run waits for a user. An error the
// application reports through it leaves no trace in the output.
class QuietUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return true; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Varies the fields by index: i = 7 gives symbol "feld7", label "Feld 7 :", 8 + 7 % 5 = 10 and, as
// 7 % 3 is not 0, the value 8. The inserts and the stream all use this one list, so both sides
// work on equal input.
std::vector<std::unique_ptr<DField>> MakeFields() {
  std::vector<std::unique_ptr<DField>> fields;
  for (int i = 0; i < kFields; ++i) {
    const std::string symbol = "feld" + std::to_string(i);
    const std::string label = "Feld " + std::to_string(i) + " :";
    fields.push_back(std::make_unique<DField>(nullptr, label.c_str(), nullptr, nullptr, nullptr, 8 + i % 5,
                                              i % 3 == 0 ? 2 : 8, 0, 0, 0, nullptr, 0, symbol.c_str()));
  }
  return fields;
}

// Gives each measurement a fresh document, so items from one round never slow the next.
// InsertDirectly and LoadDirectly take the front group straight away and rely on OnNewDocument
// having left at least one.
std::unique_ptr<CMorvDoc> NewForm(CMorvApp& app) {
  auto doc = std::make_unique<CMorvDoc>(app, MorvDocKind::kForm);
  doc->OnNewDocument();
  doc->SetShortName("kd");
  doc->SetLayoutValue(1, 100);
  doc->SetLayoutValue(3, 200);
  return doc;
}

// The document, canvas and group are made before the clock starts. The return value is computed
// before the locals are destroyed, so tearing them down is not counted, while constructing the
// symbol batch is.
double InsertThroughCanvas(CMorvApp& app, const std::vector<std::unique_ptr<DField>>& fields) {
  auto doc = NewForm(app);
  qvtdraw::RecordingDc dc;
  DesignCanvas canvas(*doc, dc);
  canvas.NewGroup(kGroupFree);
  canvas.Locate(1, 1);
  const auto start = Clock::now();
  const SymbolBatch batch(*doc);
  for (const auto& field : fields) canvas.InsertField(*field, 0);
  return Seconds(start);
}

double InsertDirectly(CMorvApp& app, const std::vector<std::unique_ptr<DField>>& fields) {
  auto doc = NewForm(app);
  qvtdraw::RecordingDc dc;
  // No canvas is built here, so the map mode is set by hand, before CalcSize measures anything on
  // this context.
  dc.SetMapMode(doc->MapMode());
  CPrintGroup& group = *doc->GetGroups().front();
  const auto start = Clock::now();
  std::int32_t y = 0;
  int n = 0;
  for (const auto& field : fields) {
    auto label = std::make_unique<CPrintText>();
    label->SetText(field->GetBezeichnung());
    label->SetSymbol("zztext" + std::to_string(n));
    label->Frame().SetRect({0, 0, 0, y});
    label->GetCharFormat() = doc->GetDefaultFormat();
    label->CalcSize(dc);
    auto suffix = std::make_unique<CPrintText>();
    suffix->SetText(":");
    suffix->SetSymbol("zztexts" + std::to_string(n));
    // Each part starts at the right edge of the one before it, which is why CalcSize has to run on
    // the label before the suffix is placed, and on the suffix before the data item.
    suffix->Frame().SetRect({label->Frame().GetRight(), 0, 0, y});
    suffix->GetCharFormat() = doc->GetDefaultFormat();
    suffix->CalcSize(dc);
    auto item = std::make_unique<CPrintData>();
    item->Init(*field, "zz" + std::string(field->Symbol().GetData(), static_cast<std::size_t>(field->Symbol().Len())));
    item->Frame().SetRect({suffix->Frame().GetRight(), 0, 0, y});
    item->GetCharFormat() = doc->GetDefaultFormat();
    item->CalcSize(dc);
    // Rows run towards negative y: with items 40 high they lie at 0, -40, -80. The height is read
    // before the item is moved into the group, since the pointer is null afterwards.
    y -= item->Frame().GetHeight();
    group.AddItem(std::move(label));
    group.AddItem(std::move(suffix));
    group.AddItem(std::move(item));
    ++n;
  }
  return Seconds(start);
}

// Runs once, outside the timing, and both paste measurements read the resulting bytes. The
// pointers handed to CopyObjects are only borrowed: the group owns the items, so the copy is made
// while the document still lives.
std::vector<std::uint8_t> StreamOfItems(CMorvApp& app, const std::vector<std::unique_ptr<DField>>& fields) {
  auto doc = NewForm(app);
  qvtdraw::RecordingDc dc;
  DesignCanvas canvas(*doc, dc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  canvas.Locate(1, 1);
  for (int i = 0; i < kFields; ++i) canvas.CreateItem(*fields[static_cast<std::size_t>(i)], 0);
  std::vector<CPrintItem*> items;
  for (const auto& item : group.GetItemList()) items.push_back(item.get());
  return CopyObjects(*doc, items);
}

double PasteThroughCanvas(CMorvApp& app, const std::vector<std::uint8_t>& stream) {
  auto doc = NewForm(app);
  qvtdraw::RecordingDc dc;
  DesignCanvas canvas(*doc, dc);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  const auto start = Clock::now();
  PasteObjects(stream, canvas);
  // The group's bottom is read after PasteObjects has run. A refused placement ends the program,
  // because its time would not stand for a full paste.
  if (!canvas.PlacePasted({0, group.GetBottom()})) std::abort();
  return Seconds(start);
}

double LoadDirectly(CMorvApp& app, const std::vector<std::uint8_t>& stream) {
  auto doc = NewForm(app);
  CPrintGroup& group = *doc->GetGroups().front();
  const auto start = Clock::now();
  QVTMemFile file;
  file.Write(stream.data(), static_cast<std::uint32_t>(stream.size()));
  persistent_QVTMemFile store(file);
  std::int32_t mapMode = 0;
  std::int32_t count = 0;
  CString shortName;
  // These three values precede the objects and must be read in this order to reach them. Only the
  // count is used further; the other two are read to move past them.
  store >> mapMode >> shortName >> count;
  // Stays in force until the function returns, so it covers every load in the loop.
  const qvtprint::ItemLoadScope designer(true);
  for (std::int32_t i = 0; i < count; ++i) {
    std::unique_ptr<persistent> object = persistent::load(store, qvtforms::FormStoredClasses());
    // Ownership passes from the loaded object to the group. The cast is unchecked and holds
    // because the stream was made from CPrintItem pointers alone.
    group.AddItem(std::unique_ptr<CPrintItem>(static_cast<CPrintItem*>(object.release())));
  }
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  QuietUi ui;
  CMorvApp app(ui);
  const auto fields = MakeFields();
  const std::vector<std::uint8_t> stream = StreamOfItems(app, fields);
  // Starting values in seconds, far above a real run, so the first round replaces them and the
  // minimum of the rounds remains.
  double canvasInsert = 1e9, directInsert = 1e9, canvasPaste = 1e9, directPaste = 1e9;
  for (int round = 0; round < rounds; ++round) {
    canvasInsert = std::min(canvasInsert, InsertThroughCanvas(app, fields));
    directInsert = std::min(directInsert, InsertDirectly(app, fields));
    canvasPaste = std::min(canvasPaste, PasteThroughCanvas(app, stream));
    directPaste = std::min(directPaste, LoadDirectly(app, stream));
  }
  std::printf("canvas_bench: %d fields, %zu stream bytes, best of %d rounds\n", kFields, stream.size(), rounds);
  // Seconds become milliseconds by the factor 1e3. A ratio above 1 means the canvas is slower: 30
  // ms against 10 ms prints 3.00.
  std::printf("  insert fields   canvas %8.2f ms   direct %8.2f ms   ratio %.2f\n", canvasInsert * 1e3,
              directInsert * 1e3, canvasInsert / directInsert);
  std::printf("  paste stream    canvas %8.2f ms   direct %8.2f ms   ratio %.2f\n", canvasPaste * 1e3,
              directPaste * 1e3, canvasPaste / directPaste);
  return 0;
}
