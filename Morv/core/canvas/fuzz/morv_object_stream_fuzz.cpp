// Fuzz target of the canvas's object stream: the input is read as clipboard bytes (binary
// form) into a form and as an object file (text form) into a mask of another unit and
// application. A read either fails with "Fehlerhafte Daten" (or a used-up symbol
// number) and leaves the document as it was, or inserts objects whose symbols are all
// distinct and which can be copied and pasted again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <span>
#include <string>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/canvas/object_stream.h"
#include "Morv/core/morv_app.h"
#include "Qvtcom/fuzz/fuzz_scratch.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/draw/recording_dc.h"

namespace {

class QuietUi : public MorvUserInterface {
 public:
  bool AskYesNo(const CString&) override { return true; }
  void ShowError(const CString&) override {}
  void ShowErrorList(const std::string&) override {}
  void SetWindowTitle(const CString&) override {}
};

std::vector<CPrintItem*> AllGroups(CMorvDoc& doc) {
  std::vector<CPrintItem*> groups;
  for (const auto& group : doc.GetGroups()) groups.push_back(group.get());
  return groups;
}

void CheckDistinctSymbols(CMorvDoc& doc) {
  std::set<CString> seen;
  for (const auto& group : doc.GetGroups()) {
    if (!seen.insert(group->GetSymbol()).second) std::abort();
    for (const auto& item : group->GetItemList()) {
      if (!seen.insert(item->GetSymbol()).second) std::abort();
    }
  }
}

void ReadInto(CMorvApp& app, MorvDocKind kind, int mapMode, const char* shortName, bool text,
              std::span<const std::uint8_t> input, const std::string& file) {
  CMorvDoc doc(app, kind);
  doc.OnNewDocument();
  doc.SetShortName(shortName);
  doc.SetMapMode(mapMode);
  qvtdraw::RecordingDc dc;
  DesignCanvas canvas(doc, dc);
  CPrintGroup& group = canvas.NewGroup(kind == MorvDocKind::kMask ? kGroupScreenPage : kGroupFree);
  canvas.CommitText("Kunde");
  const std::vector<std::uint8_t> before = CopyObjects(doc, AllGroups(doc));
  try {
    if (text) {
      ImportObjectFile(file, canvas);
    } else {
      PasteObjects(input, canvas);
    }
  } catch (const QVTError&) {
    if (CopyObjects(doc, AllGroups(doc)) != before || !canvas.Pasted().empty()) std::abort();
    return;
  }
  if (!canvas.Pasted().empty()) {
    canvas.SetCurrentGroup(&group);
    canvas.PlacePasted({0, group.GetBottom()});
  }
  CheckDistinctSymbols(doc);
  // What the designer holds it can copy again; pasted elsewhere, the copy keeps its
  // symbols distinct too (or is refused as a whole, when it would not fit there).
  const std::vector<std::uint8_t> again = CopyObjects(doc, AllGroups(doc));
  CMorvDoc other(app, kind);
  other.OnNewDocument();
  DesignCanvas otherCanvas(other, dc);
  try {
    PasteObjects(again, otherCanvas);
  } catch (const QVTError&) {
    return;
  }
  CheckDistinctSymbols(other);
}

// In the process's scratch folder, removed when the process ends.
const std::string& InputFile() {
  static const std::string path = (qvtfuzz::ScratchFolder() / "INPUT.cpo").string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(InputFile().c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  QuietUi ui;
  CMorvApp app(ui);
  const std::span<const std::uint8_t> input(data, size);
  ReadInto(app, MorvDocKind::kForm, 5, "kd", false, input, InputFile());
  ReadInto(app, MorvDocKind::kMask, 4, "li", true, input, InputFile());
  return 0;
}
