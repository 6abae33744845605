// The fuzz targets' seeds (written by fuzz/make_seeds.py) are the files the converters
// take: the form seed builds every group kind it names, the kind-5 list is passed by, and
// the mask seed converts while its organisation-3 copy is left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/convert/companion_file.h"
#include "Morv/core/convert/gfl_reader.h"
#include "Morv/core/convert/mask_convert.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/forms/print_group.h"
#include "platform/draw/recording_dc.h"
#include "testsupport/source_path.h"

namespace {

std::string Seed(const char* target, const char* name) {
  // Two steps up from this source file lead out of the tests folder to the one that holds
  // fuzz/seeds, so the working directory of the test run does not matter.
  const std::filesystem::path path =
      testsupport::SourcePath(__FILE__).parent_path().parent_path() / "fuzz" / "seeds" / target / name;
  // A seed that cannot be read comes back as an empty string.
  return ReadWholeFile(path.string()).value_or("");
}

class SeedsTest : public ::testing::Test {
 protected:
  // The document is initialised before it is handed out. The caller must keep it longer than the
  // canvas that draws into it.
  std::unique_ptr<CMorvDoc> NewDoc(MorvDocKind kind) {
    auto doc = std::make_unique<CMorvDoc>(app_, kind);
    doc->OnNewDocument();
    return doc;
  }
  morvtest::RecordingUi ui_;
  CMorvApp app_{ui_};
  qvtdraw::RecordingDc measure_;
};

TEST_F(SeedsTest, ListSeedsLoadAndBuildTheirGroups) {
  GflReader reader;
  // Asserted, not just expected, because ConvertToForm works on what this load left in the reader.
  ASSERT_TRUE(reader.LoadBytes(Seed("morv_gfl_reader_fuzz", "form.gfl"), "form.gfl")) << reader.LastError();
  auto doc = NewDoc(MorvDocKind::kForm);
  DesignCanvas canvas(*doc, measure_);
  reader.ConvertToForm(canvas);
  for (PrintGroupID kind : {kGroupFormHead, kGroupPositions, kGroupLastFormFoot, kGroupFormFoot, kGroupFree, kGroupTitle}) {
    EXPECT_NE(doc->FindGroup(kind), nullptr) << kind;
  }
  EXPECT_EQ(doc->GetGlobals(), "INT i;");
  EXPECT_EQ(doc->dateQueryField, "datum");
  EXPECT_EQ(doc->sortField, "bkname");

  EXPECT_FALSE(reader.LoadBytes(Seed("morv_gfl_reader_fuzz", "kind5.gfl"), "kind5.gfl"));
  // Refused without an error text: a list of this kind is passed by, not reported as damaged. The
  // same reader then loads the next seed, so the refusal must not spoil it.
  EXPECT_TRUE(reader.LastError().empty());
  EXPECT_TRUE(reader.LoadBytes(Seed("morv_gfl_reader_fuzz", "jobs.gfl"), "jobs.gfl"));
  // Loading succeeds although the list gives a warning; warnings do not make LoadBytes fail.
  EXPECT_EQ(reader.Warnings().size(), 1u);
}

TEST_F(SeedsTest, MaskSeedsConvertOrAreLeftAlone) {
  auto doc = NewDoc(MorvDocKind::kMask);
  DesignCanvas canvas(*doc, measure_);
  // The bytes come from memory and the path only supplies the name AB00. Its folder is not meant
  // to exist, so no companion files take part.
  const MaskConversion mask = ConvertMaskBytes(Seed("morv_mask_convert_fuzz", "mask.dbd"), "/nowhere/AB00.DBD", canvas);
  EXPECT_TRUE(mask.converted) << mask.error;
  EXPECT_NE(doc->FindGroup(kGroupScreenPage), nullptr);
  EXPECT_NE(doc->FindGroup(kGroupKeyEditor), nullptr);
  EXPECT_NE(doc->FindSymbol("zzabuser"), nullptr);

  // A second document keeps the groups of the first conversion out of this one.
  auto other = NewDoc(MorvDocKind::kMask);
  DesignCanvas otherCanvas(*other, measure_);
  EXPECT_FALSE(ConvertMaskBytes(Seed("morv_mask_convert_fuzz", "organisation3.dbd"), "/nowhere/AB00.DBD", otherCanvas)
                   .converted);
}

}  // namespace
