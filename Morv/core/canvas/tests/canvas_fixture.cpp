// The canvas tests' fixture (canvas_fixture.h).
#include "Morv/core/canvas/tests/canvas_fixture.h"

namespace canvastest {

// OnNewDocument runs first and the fixture's values are set on top of it. Grid steps and layout
// values 1 and 3 use the same two constants, so tests can work out positions as multiples of 100
// and 200.
std::unique_ptr<CMorvDoc> CanvasFixture::NewDoc(MorvDocKind kind, const char* shortName) {
  auto doc = std::make_unique<CMorvDoc>(app_, kind);
  doc->OnNewDocument();
  doc->SetShortName(shortName);
  doc->SetGridShown(true);
  doc->GetGrid().hStep = kCharWidth;
  doc->GetGrid().vStep = kLineHeight;
  doc->SetLayoutValue(1, kCharWidth);
  doc->SetLayoutValue(3, kLineHeight);
  return doc;
}

// The vector holds pointers, so a reference returned earlier stays valid when a further canvas is
// added.
DesignCanvas& CanvasFixture::CanvasOf(CMorvDoc& doc) {
  canvases_.push_back(std::make_unique<DesignCanvas>(doc, measure_));
  return *canvases_.back();
}

DField& CanvasFixture::Field(const char* symbol, const char* label, std::int32_t length, std::int32_t type,
                             std::uint32_t flags, const char* plausibility) {
  // Kept by pointer for the same reason: tests hold several descriptors at once.
  fields_.push_back(std::make_unique<DField>(nullptr, label, nullptr, nullptr, plausibility, length, type, flags, 0, 0,
                                             nullptr, 0, symbol));
  return *fields_.back();
}

std::vector<std::int32_t> CanvasFixture::Kinds(const CMorvDoc& doc) {
  std::vector<std::int32_t> kinds;
  for (const auto& group : doc.GetGroups()) kinds.push_back(group->ID());
  return kinds;
}

}  // namespace canvastest
