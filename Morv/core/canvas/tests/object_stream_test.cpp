// The object stream: items copied from a form and pasted into a mask are converted and
// renamed, formulas follow the rename, the application prefix is swapped, exported groups
// start at y = 0, both forms round-trip, and damaged streams insert nothing.
#include "Morv/core/canvas/tests/canvas_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Morv/core/canvas/object_stream.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtappl/print/print_font.h"
#include "Qvtcom/store/qvterror.h"
#include "testsupport/child_process.h"
#include "testsupport/source_path.h"

namespace {

// SourceForm builds the document that the tests copy from and leaves plain pointers to its two
// items in data_ and text_. The document's group owns those items, so the pointers hold only while
// the returned document lives; each test therefore keeps it in a local variable.
class ObjectStreamTest : public canvastest::CanvasFixture {
 protected:
  // A form "kd" with a free group holding a data item KUNR (reference "kdnr", its formula
  // naming itself) and a text.
  std::unique_ptr<CMorvDoc> SourceForm() {
    auto doc = NewDoc(MorvDocKind::kForm, "kd");
    DesignCanvas& canvas = CanvasOf(*doc);
    CPrintGroup& group = canvas.NewGroup(kGroupFree);
    auto data = std::make_unique<CPrintData>();
    data->SetSymbol("KUNR");
    data->Binding().SetReference("kdnr");
    data->Binding().SetDataScript("KUNR = KUNR + 1;");
    data->Frame().SetRect({1000, group.GetBottom() - 400, 3000, group.GetBottom() - 200});
    // The pointer is taken before the unique_ptr is moved away. Moving hands over ownership but
    // leaves the object at its address, so data_ stays usable.
    data_ = data.get();
    group.AddItem(std::move(data));
    auto text = std::make_unique<CPrintText>();
    text->SetSymbol("zztext");
    text->SetText("Kunde");
    text->Frame().SetRect({100, group.GetBottom() - 400, 900, group.GetBottom() - 200});
    text_ = text.get();
    group.AddItem(std::move(text));
    return doc;
  }
  std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The default-constructed second iterator marks the end of the stream, so the whole file is
    // read unchanged, line ends included. That exactness matters where files are compared byte for
    // byte.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  CPrintData* data_ = nullptr;
  CPrintText* text_ = nullptr;
  testsupport::TempDir dir_;
};

TEST_F(ObjectStreamTest, ItemsPastedIntoAMaskAreConvertedAndRenamed) {
  auto form = SourceForm();
  const std::vector<std::uint8_t> bytes = CopyObjects(*form, {data_, text_});

  auto mask = NewDoc(MorvDocKind::kMask, "kd");
  // The mask measures in a coarser unit than the form, so pasting has to scale: the data item's
  // width of 3000 - 1000 = 2000 must arrive as 200.
  mask->SetMapMode(4);
  DesignCanvas& canvas = CanvasOf(*mask);
  CPrintGroup& page = canvas.NewGroup(kGroupScreenPage);
  // The symbols are taken in the mask already.
  canvas.Place(canvas.NewItemOfKind(1, nullptr, 0), {0, page.GetBottom()})->SetSymbol("KUNR");

  // Loose items do not go into a group at once. They wait in Pasted(), already scaled, until
  // PlacePasted names a point.
  const ReadObjectsResult read = PasteObjects(bytes, canvas);
  EXPECT_EQ(read.items, 2);
  EXPECT_EQ(read.groups, 0);
  ASSERT_EQ(canvas.Pasted().size(), 2u);
  EXPECT_EQ(canvas.Pasted()[0]->Frame().GetWidth(), 200) << "1/1000 inch became 1/100 inch";
  ASSERT_TRUE(canvas.PlacePasted({50, page.GetBottom()}));
  ASSERT_EQ(canvas.Selection().size(), 2u);
  // The selection keeps the order of the copy call, so index 0 is the data item and index 1 the
  // text. The static_cast relies on that.
  auto* pasted = static_cast<CPrintData*>(canvas.Selection()[0]);
  EXPECT_NE(pasted->GetSymbol(), "KUNR");
  // The source formula names the item twice, as "KUNR = KUNR + 1;". Both places must carry the new
  // symbol, or the formula would refer to the item that was in the mask before.
  EXPECT_EQ(pasted->Binding().GetDataScript(), pasted->GetSymbol() + " = " + pasted->GetSymbol() + " + 1;");
  // In the form the text starts at 100 and the data item at 1000, so the text is the leftmost and
  // lands on the clicked x of 50.
  EXPECT_EQ(canvas.Selection()[1]->Frame().GetLeft(), 50) << "the leftmost item goes to the click";
  // One item placed beforehand plus the two pasted ones.
  EXPECT_EQ(page.GetItemList().size(), 3u);
  // The source stays as it was.
  EXPECT_EQ(data_->GetSymbol(), "KUNR");
  EXPECT_EQ(data_->Frame().GetWidth(), 2000);
}

TEST_F(ObjectStreamTest, AnotherApplicationsPrefixIsSwapped) {
  auto form = SourceForm();
  const std::vector<std::uint8_t> bytes = CopyObjects(*form, {data_});
  auto other = NewDoc(MorvDocKind::kForm, "li");
  DesignCanvas& canvas = CanvasOf(*other);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  PasteObjects(bytes, canvas);
  ASSERT_TRUE(canvas.PlacePasted({0, group.GetBottom()}));
  // The source form has the short name "kd" and the target "li", so only the leading two letters
  // of "kdnr" change and "nr" stays.
  EXPECT_EQ(static_cast<CPrintData*>(canvas.Selection()[0])->Binding().GetReference(), "linr");
  EXPECT_EQ(canvas.Selection()[0]->GetSymbol(), "KUNR") << "free in this document";
}

TEST_F(ObjectStreamTest, LooseItemsNeedAGroupUnderTheClick) {
  auto form = SourceForm();
  const std::vector<std::uint8_t> bytes = CopyObjects(*form, {data_});
  auto other = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*other);
  canvas.NewGroup(kGroupFree);
  PasteObjects(bytes, canvas);
  // No group lies at this height. The failed placement also discards the waiting items, so a later
  // click cannot place them.
  EXPECT_FALSE(canvas.PlacePasted({0, 100000}));
  EXPECT_TRUE(canvas.Pasted().empty());
}

TEST_F(ObjectStreamTest, ExportedGroupsStartAtZeroAndInsertByKind) {
  auto form = SourceForm();
  // The head group goes in front of the free group, which moves to index 1 and away from y = 0.
  // Without that, the shift made for the export could not be told from no shift at all.
  CanvasOf(*form).NewGroup(kGroupFormHead);
  CPrintGroup& free = *form->GetGroups()[1];
  ASSERT_EQ(free.ID(), kGroupFree);
  const CRect before = free.GetBounds();
  const CRect itemBefore = data_->Frame().GetBounds();
  ASSERT_NE(before.bottom, 0);
  const std::string path = dir_.path() + "/gruppe.cpo";
  ASSERT_TRUE(ExportObjectFile(path, *form, {&free}));
  // The export writes shifted coordinates, but the group and its items in the source document must
  // keep theirs.
  EXPECT_EQ(free.GetBounds(), before);
  EXPECT_EQ(data_->Frame().GetBounds(), itemBefore);

  auto target = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*target);
  canvas.NewGroup(kGroupFormFoot);
  const ReadObjectsResult read = ImportObjectFile(path, canvas);
  EXPECT_EQ(read.groups, 1);
  // A new form already reports kind 21, the foot group adds 11, and the imported free group (10)
  // is sorted in before both instead of being appended.
  EXPECT_EQ(Kinds(*target), (std::vector<std::int32_t>{10, 11, 21}));
  const CPrintGroup& pasted = *target->GetGroups()[0];
  EXPECT_EQ(pasted.GetBottom(), 0) << "goes first: not moved";
  ASSERT_EQ(pasted.GetItemList().size(), 2u);
  // The group's bottom is now 0, so the item's coordinate equals its former distance from the
  // group's bottom.
  EXPECT_EQ(pasted.GetItemList()[0]->Frame().GetBottom(), itemBefore.bottom - before.bottom);
  // A pasted group is inserted directly and becomes the current one; unlike loose items it needs
  // no PlacePasted.
  EXPECT_EQ(canvas.CurrentGroup(), &pasted);
  EXPECT_TRUE(canvas.Pasted().empty());
}

TEST_F(ObjectStreamTest, BinaryAndTextFormsRoundTrip) {
  auto form = SourceForm();
  CPrintGroup& free = *form->GetGroups()[0];
  const std::vector<std::uint8_t> bytes = CopyObjects(*form, {&free});
  const std::string path = dir_.path() + "/a.cpo";
  ASSERT_TRUE(ExportObjectFile(path, *form, {&free}));

  // The first pass reads the binary bytes, the second the text file. Both results are compared
  // with the same binary copy, so the text form must carry everything the binary form does.
  for (const bool text : {false, true}) {
    auto target = NewDoc(MorvDocKind::kForm);
    DesignCanvas& canvas = CanvasOf(*target);
    const ReadObjectsResult read = text ? ImportObjectFile(path, canvas) : PasteObjects(bytes, canvas);
    ASSERT_EQ(read.groups, 1);
    // Copied again, the pasted group gives the very bytes it was pasted from.
    EXPECT_EQ(CopyObjects(*target, {target->GetGroups()[0].get()}), bytes) << (text ? "text" : "binary");
    const std::string again = dir_.path() + "/b.cpo";
    ASSERT_TRUE(ExportObjectFile(again, *target, {target->GetGroups()[0].get()}));
    EXPECT_EQ(ReadAll(again), ReadAll(path));
  }
}

// The checked-in object files (also the fuzz target's seeds) read into the objects they
// hold and are written again byte for byte.
TEST_F(ObjectStreamTest, CheckedInObjectFilesReadAndWriteBack) {
  // This file lies in canvas/tests, so two parent_path steps lead to canvas, where the fuzz folder
  // is.
  const std::filesystem::path seeds =
      testsupport::SourcePath(__FILE__).parent_path().parent_path() / "fuzz" / "seeds" / "morv_object_stream_fuzz";
  auto target = NewDoc(MorvDocKind::kForm, "kd");
  DesignCanvas& canvas = CanvasOf(*target);
  const ReadObjectsResult group = ImportObjectFile((seeds / "group.cpo").string(), canvas);
  ASSERT_EQ(group.groups, 1);
  CPrintGroup& read = *target->GetGroups()[0];
  ASSERT_EQ(read.GetItemList().size(), 6u);
  EXPECT_EQ(static_cast<const CPrintText&>(*read.GetItemList()[0]).GetText(), "Kunde");
  EXPECT_EQ(static_cast<const CPrintText&>(*read.GetItemList()[2]).GetText(), ":");
  EXPECT_EQ(read.GetItemList()[3]->GetSymbol(), "zzkdnr");
  const std::string again = dir_.path() + "/group.cpo";
  ASSERT_TRUE(ExportObjectFile(again, *target, {&read}));
  EXPECT_EQ(ReadAll(again), ReadAll((seeds / "group.cpo").string()));

  const std::string bytes = ReadAll((seeds / "items.bin").string());
  const ReadObjectsResult items = PasteObjects({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, canvas);
  EXPECT_EQ(items.items, 2);
  EXPECT_EQ(items.groups, 0);
}

TEST_F(ObjectStreamTest, DamagedStreamsInsertNothing) {
  auto form = SourceForm();
  CPrintGroup& free = *form->GetGroups()[0];
  const std::vector<std::uint8_t> good = CopyObjects(*form, {&free, data_});

  // Each case starts from a fresh copy of the good stream and gets a single change, so an error
  // can be traced to that change.
  auto with = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  // Writes the value with its lowest byte first: 1000000 is 0x000F4240 and becomes the bytes 40 42
  // 0F 00.
  auto putInt = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  // Header: map mode (4 bytes), short name "kd" (length 4 bytes, 2 bytes, zero), count.
  const std::size_t countAt = 4 + 4 + 3;
  // The name length starts at byte 4 and the count at 4 + 4 + 3 = 11. Cutting to 6 bytes therefore
  // ends inside the length field, and 0xffffffff is -1 when read as a signed count.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"cut in the header", with([](auto& b) { b.resize(6); })},
      {"cut in an object", with([](auto& b) { b.resize(b.size() - 7); })},
      {"map mode 1", with([&](auto& b) { putInt(b, 0, 1); })},
      {"name past the end", with([&](auto& b) { putInt(b, 4, 0x7fffffff); })},
      {"count past the end", with([&](auto& b) { putInt(b, countAt, 1000000); })},
      {"negative count", with([&](auto& b) { putInt(b, countAt, 0xffffffff); })},
      {"unknown class", with([&](auto& b) {
         const std::string name = "class CPrintGroup";
         auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
         ASSERT_NE(at, b.end());
         // "class " takes six characters, so index 6 is the "C" of CPrintGroup. Replacing one
         // letter keeps the length, so only the class name is wrong.
         at[6] = 'X';
       })},
  };
  for (const auto& [what, bytes] : cases) {
    auto target = NewDoc(MorvDocKind::kForm);
    DesignCanvas& canvas = CanvasOf(*target);
    canvas.NewGroup(kGroupFormFoot);
    // The exception is caught by hand because its text is checked too, not just its type.
    try {
      PasteObjects(bytes, canvas);
      ADD_FAILURE() << what << ": no error";
    } catch (const QVTError& error) {
      EXPECT_STREQ(error.what(), "Fehlerhafte Daten") << what;
    }
    // The foot group made above must remain alone with kind 21. The stream holds a group and a
    // loose item, so the groups, the waiting items and the foot group's contents are all checked.
    EXPECT_EQ(Kinds(*target), (std::vector<std::int32_t>{11, 21})) << what;
    EXPECT_TRUE(canvas.Pasted().empty()) << what;
    EXPECT_FALSE(target->GetGroups()[0]->GetItemList().size() > 0) << what;
  }

  // A text file that is no object file.
  const std::string path = dir_.path() + "/bad.cpo";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the import opens it.
  std::ofstream(path) << "5\nkd\n1\nclass QVTError\n";
  auto target = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*target);
  EXPECT_THROW(ImportObjectFile(path, canvas), QVTError);
  EXPECT_EQ(Kinds(*target), (std::vector<std::int32_t>{21}));
  // A missing file is no error: the import returns a count of zero instead of throwing.
  EXPECT_EQ(ImportObjectFile(dir_.path() + "/missing.cpo", canvas).groups, 0);
}

TEST_F(ObjectStreamTest, ARenameWithoutFreeNumbersIsReportedAndPastesNothing) {
  auto form = SourceForm();
  CPrintGroup& free = *form->GetGroups()[0];
  const std::vector<std::uint8_t> bytes = CopyObjects(*form, {&free});
  // The copy's symbols are all taken in the source itself.
  DesignCanvas& canvas = CanvasOf(*form);
  // Pasting into the source itself makes both symbols collide. With the running number one below
  // the 32-bit maximum, the renaming runs out of numbers.
  form->Symbols().SetRunningNumber(std::numeric_limits<std::int32_t>::max() - 1);
  try {
    PasteObjects(bytes, canvas);
    ADD_FAILURE() << "no error";
  } catch (const QVTError& error) {
    EXPECT_STREQ(error.what(), "Fehler in der Symbolvergabe");
  }
  // Only the original free group is left; no half-renamed copy has been added.
  EXPECT_EQ(Kinds(*form), (std::vector<std::int32_t>{10, 21}));
}

TEST_F(ObjectStreamTest, TwoPastedObjectsWithOneSymbolGetTwo) {
  auto form = SourceForm();
  text_->SetSymbol("KUNR");  // a damaged source: the symbol twice
  const std::vector<std::uint8_t> bytes = CopyObjects(*form, {data_, text_});
  auto target = NewDoc(MorvDocKind::kForm);
  DesignCanvas& canvas = CanvasOf(*target);
  CPrintGroup& group = canvas.NewGroup(kGroupFree);
  PasteObjects(bytes, canvas);
  ASSERT_TRUE(canvas.PlacePasted({0, group.GetBottom()}));
  // The target has no items of its own, so the clash arises solely between the two pasted ones.
  // The test does not fix which of them keeps "KUNR".
  EXPECT_NE(group.GetItemList()[0]->GetSymbol(), group.GetItemList()[1]->GetSymbol());
}

}  // namespace
