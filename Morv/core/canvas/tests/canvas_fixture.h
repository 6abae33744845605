// Fixture of the canvas tests: a designer without windows, new documents with a known
// grid and layout values, a recording context to measure texts on, and field
// descriptors as the field selection hands them over.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/fields/dfield.h"
#include "platform/draw/recording_dc.h"

namespace canvastest {

// The grid and layout values of the fixture's documents.
inline constexpr std::int32_t kCharWidth = 100;
inline constexpr std::int32_t kLineHeight = 200;

class CanvasFixture : public ::testing::Test {
 protected:
  // A new document of the kind (only the end group, or the mask's), grid shown with
  // steps of one character and one line.
  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind, const char* shortName = "kd");
  DesignCanvas& CanvasOf(CMorvDoc& doc);
  // A field descriptor; the fixture keeps it.
  DField& Field(const char* symbol, const char* label, std::int32_t length, std::int32_t type,
                std::uint32_t flags = 0, const char* plausibility = nullptr);
  // The kinds of the document's groups in order.
  static std::vector<std::int32_t> Kinds(const CMorvDoc& doc);

  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  qvtdraw::RecordingDc measure_;
  std::vector<std::unique_ptr<DesignCanvas>> canvases_;
  std::vector<std::unique_ptr<DField>> fields_;
};

}  // namespace canvastest
