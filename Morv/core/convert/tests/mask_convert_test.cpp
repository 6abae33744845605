// Screen masks: the registration text from the files beside the descriptor, file
// organisation 3 left alone, the request flags of user fields, and the name rules of the
// batch loop.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/canvas/object_stream.h"
#include "Morv/core/convert/batch_convert.h"
#include "Morv/core/convert/mask_convert.h"
#include "Morv/core/morv_app.h"
#include "Morv/tests/morv_test_ui.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/tests/dbd_bytes.h"
#include "platform/draw/recording_dc.h"
#include "testsupport/child_process.h"

namespace {

using dbdtest::DbdBuilder;
using dbdtest::DbdInts;
using dbdtest::DbdTexts;

// A descriptor of one page with a number and a name field.
std::string Descriptor(const char* title, std::int32_t organisation) {
  // The head is 68 bytes: the organisation at offset 0, the title from offset 8, and five numbers
  // from 48 that fill it to the end (48 + 20 = 68). The title has 40 bytes before the numbers
  // begin; a longer one would be partly overwritten by them.
  std::string head(68, '\0');
  std::memcpy(head.data(), DbdInts({organisation}).data(), 4);
  std::memcpy(head.data() + 8, title, std::strlen(title));
  // The third number matches the count of field entries in block 6, here 2. The labels in block 7
  // and the names in block 16 follow the same order as those entries, so a new field needs an
  // addition in all four places.
  std::memcpy(head.data() + 48, DbdInts({1, 0, 2, 40, 1}).data(), 20);
  std::string fields = DbdInts({6, 0, 0, 1, 1, 0, 0, 0}) + DbdInts({30, 8, 0, 2, 1, 0, 0, 0});
  return DbdBuilder()
      .Block(1, head)
      .Block(2, DbdTexts({"QVT1AB00.DAT"}))
      .Block(6, fields)
      .Block(7, DbdTexts({"Nummer:", "Name:"}))
      .Block(16, DbdTexts({"abnr", "abname"}))
      .Block(10, DbdInts({1, 0}))
      .Finish();
}

// Holds one temporary folder per test, so that a descriptor and its companion files lie side by
// side, and the document of the latest conversion for the checks.
class MaskConvertTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a converter opens the path. Binary mode keeps the \r\n of the companion files as
    // written, and an existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  MaskConversion Convert(const std::string& path) {
    // Each call replaces the document, so groups and items fetched from an earlier conversion are
    // no longer valid afterwards. The canvas lives only for the call; the document stays in doc_
    // to be examined.
    doc_ = std::make_unique<CMorvDoc>(app_, MorvDocKind::kMask);
    doc_->OnNewDocument();
    DesignCanvas canvas(*doc_, measure_);
    return ConvertMaskFile(path, canvas);
  }

  testsupport::TempDir dir_;
  morvtest::RecordingUi ui_;
  // Built on ui_ and therefore declared after it. doc_ comes last and is destroyed first, while
  // the application it was made with still exists.
  CMorvApp app_{ui_};
  qvtdraw::RecordingDc measure_;
  std::unique_ptr<CMorvDoc> doc_;
};

TEST_F(MaskConvertTest, RegistrationLineWithoutTitleFileAndClientFirmConfig) {
  Write("CONFIG.TIT", "9,CONFIG\r\n");
  const MaskConversion ab = Convert(Write("AB00.DBD", Descriptor("Kunden", 0)));
  EXPECT_TRUE(ab.converted) << ab.error;
  // With no AB00.TIT yet, the line is made from the file name and the descriptor's title: AB00.DBD
  // with "Kunden" gives AB, AB.ms and AB.fr. CONFIG.TIT is already in the folder but must not show
  // up for AB.
  EXPECT_EQ(doc_->Properties().GetRegistration(), "1,AB,AB.ms,1,Kunden,AB.fr\r\n");
  EXPECT_NE(doc_->FindGroup(kGroupScreenPage), nullptr);
  EXPECT_NE(doc_->FindSymbol("zzabname"), nullptr);

  EXPECT_TRUE(Convert(Write("FI00.DBD", Descriptor("Firma", 0))).converted);
  // The same CONFIG.TIT is now appended, because the descriptor is FI.
  EXPECT_EQ(doc_->Properties().GetRegistration(), "1,FI,FI.ms,1,Firma,FI.fr\r\n9,CONFIG\r\n");

  Write("AB00.TIT", "1,AB,AB.ms,1,Adressen,AB.fr\r\n");
  Write("AB.TIT", "2,AB,ABL.fr,1,Liste,\r\n");
  Write("ab.def", "INT zaehler;\r\n");
  EXPECT_TRUE(Convert(dir_.path() + "/AB00.DBD").converted);
  // The descriptor still says "Kunden", so "Adressen" proves that AB00.TIT takes the place of the
  // derived line. The text of AB.TIT follows it, and ab.def becomes the globals unchanged.
  EXPECT_EQ(doc_->Properties().GetRegistration(), "1,AB,AB.ms,1,Adressen,AB.fr\r\n2,AB,ABL.fr,1,Liste,\r\n");
  EXPECT_EQ(doc_->GetGlobals(), "INT zaehler;\r\n");
}

TEST_F(MaskConvertTest, OrganisationThreeLeavesTheDocumentEmptyAndUnmarked) {
  // OnNewDocument may create groups of its own, so the expected count comes from a fresh document
  // instead of a fixed number.
  const std::size_t groups = [&] {
    CMorvDoc fresh(app_, MorvDocKind::kMask);
    fresh.OnNewDocument();
    return fresh.GetGroups().size();
  }();
  const MaskConversion result = Convert(Write("AB00.DBD", Descriptor("Kunden", 3)));
  EXPECT_FALSE(result.converted);
  // A false result with an empty error means the file was passed by on purpose; a damaged one
  // gives false with a text.
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(doc_->GetGroups().size(), groups);
  EXPECT_TRUE(doc_->Properties().GetRegistration().empty());
}

TEST_F(MaskConvertTest, DamagedDescriptorsAreReportedNotFatal) {
  std::string damaged = Descriptor("Kunden", 0);
  // Cutting 20 bytes off the end leaves the head whole but the file incomplete.
  damaged.resize(damaged.size() - 20);
  const MaskConversion result = Convert(Write("AB00.DBD", damaged));
  EXPECT_FALSE(result.converted);
  EXPECT_FALSE(result.error.empty());
  // CD00.DBD was never written, so this is the case of a file that cannot be read.
  EXPECT_FALSE(Convert(dir_.path() + "/CD00.DBD").converted);

  // A field longer than any item, or placed beyond any screen, is damage too.
  std::string head(68, '\0');
  std::memcpy(head.data() + 48, DbdInts({1, 0, 1, 50000, 1}).data(), 20);
  for (const std::string& entry : {DbdInts({40000, 8, 0, 1, 1, 0, 0, 0}), DbdInts({6, 8, 0, 1, 90000, 0, 0, 0})}) {
    const MaskConversion wide =
        Convert(Write("AB00.DBD", DbdBuilder().Block(1, head).Block(6, entry).Block(10, DbdInts({1, 0})).Finish()));
    EXPECT_FALSE(wide.converted);
    EXPECT_EQ(wide.error, "Ungueltiges DBD-File AB00.DBD: Feldlaenge oder Position");
  }
}

// The positions of a mask with line items: a second descriptor beside the first, its head
// fields on lines 1 to 3, its line fields on line 4, the text line of job code 301 under
// the item of job code 103, and the object file with the heading of the positions.
TEST_F(MaskConvertTest, PositionDescriptorGivesHeadLinesAndTextLines) {
  std::string head(68, '\0');
  std::memcpy(head.data() + 8, "Auftrag", 7);
  std::memcpy(head.data() + 48, DbdInts({2, 0, 1, 40, 1}).data(), 20);
  // The second name in block 2, QVT1AU01.DAT, is what leads to the descriptor AU01.DBD, as the
  // error at the end of the test shows.
  const std::string main = DbdBuilder()
                               .Block(1, head)
                               .Block(2, DbdTexts({"QVT1AU00.DAT", "QVT1AU01.DAT"}))
                               .Block(6, DbdInts({6, 0, 0, 1, 1, 0, 0, 0}))
                               .Block(7, DbdTexts({"Auftrag:"}))
                               .Block(16, DbdTexts({"aunr"}))
                               .Block(10, DbdInts({1, 0}))
                               .Finish();
  std::string positionHead(68, '\0');
  std::memcpy(positionHead.data() + 48, DbdInts({1, 0, 3, 80, 0}).data(), 20);
  // Blocks 6, 7 and 16 occur twice. The first set describes the three fields counted in the head,
  // the set after block 17 the single text line field, so the order of the blocks carries meaning.
  const std::string positions =
      DbdBuilder()
          .Block(1, positionHead)
          .Block(6, DbdInts({8, 8, 0, 1, 1, 0, 0, 0}) + DbdInts({10, 8, 0, 4, 1, 0, 0, 0}) +
                        DbdInts({6, 0, 0, 4, 20, 0, 0, 0}))
          .Block(7, DbdTexts({"Artikel", "", "Menge"}))
          .Block(16, DbdTexts({"apkopf", "apartikel", "apmenge"}))
          .Block(17, DbdInts({1, 1}))
          .Block(6, DbdInts({60, 8, 0, 4, 1, 0, 0, 0}))
          .Block(7, DbdTexts({""}))
          .Block(16, DbdTexts({"aptext"}))
          .Finish();
  Write("AU01.DBD", positions);
  Write("AU00.JOB", "103,apartikel\r\n301,aptext\r\n");
  {
    // The object file is produced by the real export from a throwaway document, which is gone
    // before the conversion starts.
    CMorvDoc source(app_, MorvDocKind::kMask);
    source.OnNewDocument();
    DesignCanvas sourceCanvas(source, measure_);
    sourceCanvas.NewGroup(kGroupScreenPage);
    sourceCanvas.Locate(1, 1);
    CPrintText* text = sourceCanvas.CommitText("Positionen");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(ExportObjectFile(dir_.path() + "/poshead.cpo", source, {text}));
  }
  doc_ = std::make_unique<CMorvDoc>(app_, MorvDocKind::kMask);
  doc_->OnNewDocument();
  // Convert() is not used here because its canvas ends with the call, and the pasted items are
  // checked on the canvas below.
  DesignCanvas canvas(*doc_, measure_);
  const MaskConversion result = ConvertMaskFile(Write("AU00.DBD", main), canvas);
  ASSERT_TRUE(result.converted) << result.error;
  EXPECT_TRUE(result.error.empty()) << result.error;
  for (PrintGroupID kind : {kGroupScreenPage, kGroupPositionHead, kGroupTitle, kGroupPositions, kGroupTextLine}) {
    EXPECT_NE(doc_->FindGroup(kind), nullptr) << kind;
  }
  ASSERT_NE(doc_->FindSymbol("zzapkopf"), nullptr);
  ASSERT_NE(doc_->FindSymbol("zzapartikel"), nullptr);
  EXPECT_EQ(doc_->FindGroup(doc_->FindSymbol("zzapkopf")), doc_->FindGroup(kGroupPositionHead));
  EXPECT_EQ(doc_->FindGroup(doc_->FindSymbol("zzapartikel")), doc_->FindGroup(kGroupPositions));
  const CPrintItem* line = doc_->FindSymbol("zzaptext");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(doc_->FindGroup(line), doc_->FindGroup(kGroupTextLine));
  // The text field is also described at column 1, like the article field, so both must begin at
  // the same left edge.
  EXPECT_EQ(line->Frame().GetBounds().left, doc_->FindSymbol("zzapartikel")->Frame().GetBounds().left);
  // The one pasted item is the text "Positionen" from poshead.cpo.
  EXPECT_EQ(canvas.Pasted().size(), 1u);

  // Without the position descriptor the mask is refused whole.
  std::filesystem::remove(dir_.path() + "/AU01.DBD");
  // This replaces doc_, so the item pointer taken above must not be used after it.
  const MaskConversion missing = Convert(dir_.path() + "/AU00.DBD");
  EXPECT_FALSE(missing.converted);
  EXPECT_EQ(missing.error, "Kann Descriptorfile AU01.DBD nicht laden");
}

TEST(MaskFieldRequestTest, UserFieldsLoseTheirLabelOnlyForTheLowerCaseName) {
  DField lower(nullptr, "Benutzer", nullptr, nullptr, nullptr, 3, 8, 0, 1, 1, nullptr, 0, "xxuser");
  // The call returns the request bits and also changes the field: the label becomes a single
  // blank, not an empty text. "xxUSER" below gets neither the bit nor the change.
  EXPECT_EQ(MaskFieldBaseRequest(lower, nullptr), 0x2u);
  EXPECT_EQ(lower.GetBezeichnung(), " ");
  DField upper(nullptr, "Benutzer", nullptr, nullptr, nullptr, 3, 8, 0, 1, 1, nullptr, 0, "xxUSER");
  EXPECT_EQ(MaskFieldBaseRequest(upper, nullptr), 0u);
  EXPECT_EQ(upper.GetBezeichnung(), "Benutzer");
  DField date(nullptr, "Datum", nullptr, nullptr, nullptr, 8, 10, 0, 1, 1, nullptr, 0, "datum");
  EXPECT_EQ(MaskFieldBaseRequest(date, &upper), 0x10u);
  EXPECT_EQ(date.GetLa(), 10);
  DField joined(nullptr, "", nullptr, nullptr, nullptr, 4, 8, 0x2000, 1, 1, nullptr, 0, "a");
  // The field already lost its label in the first call; a second call, now with a predecessor
  // carrying 0x2000, still gives 0x2.
  EXPECT_EQ(MaskFieldBaseRequest(lower, &joined), 0x2u);
}

TEST(ConvertNameTest, TargetNamesByKind) {
  struct Case {
    ConvertKind kind;
    const char* path;
    const char* target;
  };
  // An empty target means the kind does not take the file. S490AB.GFL is refused as a form but
  // gives AB.br as an info list, from the last two letters of its stem. S49.GFL is refused as a
  // form too, while S4.GFL lacks the full prefix and passes. Forms keep the letter case of the
  // stem; masks take its first two letters in upper case, so ab00.dbd gives AB.ms.
  const Case cases[] = {
      {ConvertKind::kForms, "/x/S490AB.GFL", ""},
      {ConvertKind::kInfoLists, "/x/S490AB.GFL", "AB.br"},
      {ConvertKind::kForms, "/x/KU01RE.GFL", "KU01RE.fr"},
      {ConvertKind::kForms, "C:\\ALT\\ku01re.frm", "ku01re.fr"},
      {ConvertKind::kForms, "/x/S49.GFL", ""},
      {ConvertKind::kForms, "/x/S4.GFL", "S4.fr"},
      {ConvertKind::kForms, "/x/KU01RE.TXT", ""},
      {ConvertKind::kMasks, "/x/ab00.dbd", "AB.ms"},
      {ConvertKind::kMasks, "/x/A", ""},
      {ConvertKind::kInfoLists, "/x/S49A", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetName(c.kind, c.path), c.target) << c.path;
}

}  // namespace
