// The stored layouts of every item class: golden files in both modes (loading them and
// storing again gives the same bytes), the class factories, the font part's revision 1,
// the block names, the value buffers of a run-time load in the load's own mode, and the
// refusal of stored value lengths that no field can have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "Qvtappl/program/designer_flag.h"
#include "Qvtappl/print/info_field.h"
#include "Qvtappl/print/print_control.h"
#include "Qvtappl/print/print_load_mode.h"
#include "Qvtappl/tests/print_item_fixture.h"
#include "Qvtappl/tests/store_helpers.h"
#include "Qvtcom/store/dynamic_factory.h"
#include "Qvtcom/store/memfile.h"
#include "Qvtcom/store/persistent_memfile.h"
#include "Qvtcom/store/qvterror.h"

namespace {

using appltest::Bytes;

// Opened in binary mode so that line ends and zero bytes arrive unchanged. A file that can't be
// opened records a failure and yields an empty string; the calling test goes on.
std::string ReadGolden(const std::string& file) {
  std::ifstream in(appltest::PrintGoldenFolder() + "/" + file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Calls serialize directly, which handles the members of an object that already exists. The tests
// that need the class to be found again on loading use flush instead.
void StoreItem(CPrintItem& item, persistent_store& store) {
  item.serialize(store, persistent::storing);
}

std::string StoredText(CPrintItem& item) {
  return appltest::WriteText([&](persistent_store& s) { StoreItem(item, s); });
}

Bytes StoredBinary(CPrintItem& item) {
  return appltest::WriteBinary([&](persistent_store& s) { StoreItem(item, s); });
}

// A new item of the class, loaded from the text or bytes; nothing may be left over.
template <typename Item>
std::unique_ptr<Item> LoadedFromText(const std::string& text) {
  // The object is made here and not by a factory, so this also works for CPrintFont. What the load
  // builds depends on the ItemLoadScope the caller has open.
  auto item = std::make_unique<Item>();
  EXPECT_EQ(appltest::ReadText(text, [&](persistent_store& s) { item->serialize(s, persistent::loading); }), 0);
  return item;
}

bool IsItemBase(const appltest::FilledItem& row) {
  return row.name == std::string("CPrintItem") || row.name == std::string("CPrintFont");
}

// A non-null binary selects the binary store and the text is then ignored. The item is taken over
// and handed back, loaded, to the caller.
std::unique_ptr<CPrintItem> LoadedInto(std::unique_ptr<CPrintItem> item, const std::string& text,
                                       const Bytes* binary) {
  auto read = [&](persistent_store& s) { item->serialize(s, persistent::loading); };
  EXPECT_EQ(binary != nullptr ? appltest::ReadBinary(*binary, read) : appltest::ReadText(text, read), 0);
  return item;
}

// Picks the target object by class: the two bases load into the object from the row, the others
// into one that the factory creates from the stored name. Returns null when there is no such item,
// after recording the failure.
std::unique_ptr<CPrintItem> LoadedLike(const appltest::FilledItem& row, const std::string& text,
                                       const Bytes* binary) {
  std::unique_ptr<CPrintItem> item = row.make();
  // The bases have no factory; they load into an object made here.
  if (IsItemBase(row)) return LoadedInto(std::move(item), text, binary);
  // The filled item serves just to supply the stored name; the next statement replaces it with the
  // new object, so its values can't stand in for ones the load failed to read.
  std::unique_ptr<persistent> fresh = dynamic::create(item->StoredName());
  item.reset(dynamic_cast<CPrintItem*>(fresh.release()));
  EXPECT_NE(item, nullptr) << row.name;
  if (item == nullptr) return nullptr;
  auto read = [&](persistent_store& s) { item->serialize(s, persistent::loading); };
  EXPECT_EQ(binary != nullptr ? appltest::ReadBinary(*binary, read) : appltest::ReadText(text, read), 0)
      << row.name;
  return item;
}

// Seeds of the item loading fuzz target: the whole object in binary mode for the run-time
// load (first byte 0) and in text mode for the designer load (first byte 3).
void WriteFuzzSeeds(const std::string& name, CPrintItem& item) {
  // Three steps up from golden/print_items lead through golden and tests to Qvtappl, so the seeds
  // land in Qvtappl/fuzz/seeds. The folder must exist, as a file stream creates no folders.
  const std::string folder = appltest::PrintGoldenFolder() + "/../../../fuzz/seeds/print_item_load_fuzz/";
  const Bytes binary = appltest::WriteBinary([&](persistent_store& s) { item.flush(s); });
  std::ofstream bin(folder + name + ".bin", std::ios::binary);
  bin.put('\0');
  bin.write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
  std::ofstream(folder + name + "_text.txt", std::ios::binary)
      << '\3' << appltest::WriteText([&](persistent_store& s) { item.flush(s); });
}

TEST(PrintItemStore, EveryClassMatchesItsGoldenFilesAndRoundTripsInBothModes) {
  // Setting the variable to any value, even an empty one, rewrites the golden files and the seeds.
  // Such a run then compares with what it has just written, so the changes in the files have to be
  // checked by hand.
  const bool write = std::getenv("QVT_WRITE_PRINT_GOLDEN") != nullptr;
  // Designer mode is needed for the round trip: a run-time load empties the shown text, and
  // storing the item again would then give other bytes.
  qvtprint::ItemLoadScope designer(true);
  for (const appltest::FilledItem& row : appltest::FilledItems()) {
    std::unique_ptr<CPrintItem> item = row.make();
    const std::string text = StoredText(*item);
    const Bytes binary = StoredBinary(*item);
    if (write) {
      // The stream is a temporary, closed at the end of the statement, so ReadGolden below sees
      // the complete file.
      std::ofstream(appltest::PrintGoldenFolder() + "/" + row.name + ".txt", std::ios::binary) << text;
      std::ofstream(appltest::PrintGoldenFolder() + "/" + row.name + ".bin", std::ios::binary)
          .write(reinterpret_cast<const char*>(binary.data()), static_cast<std::streamsize>(binary.size()));
      WriteFuzzSeeds(row.name, *item);
    }
    const std::string goldenText = ReadGolden(row.name + ".txt");
    const std::string goldenBinaryText = ReadGolden(row.name + ".bin");
    const Bytes goldenBinary(goldenBinaryText.begin(), goldenBinaryText.end());
    EXPECT_EQ(text, goldenText) << row.name;
    EXPECT_EQ(binary, goldenBinary) << row.name;

    // Loading starts from the golden bytes and not from those just stored, so the files themselves
    // are shown to be readable.
    std::unique_ptr<CPrintItem> fromText = LoadedLike(row, goldenText, nullptr);
    std::unique_ptr<CPrintItem> fromBinary = LoadedLike(row, goldenText, &goldenBinary);
    // A failed assertion leaves the whole test, so the remaining rows are not run.
    ASSERT_NE(fromText, nullptr);
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(StoredText(*fromText), goldenText) << row.name;
    EXPECT_EQ(StoredBinary(*fromBinary), goldenBinary) << row.name;
    EXPECT_EQ(fromBinary->GetControlType(), item->GetControlType()) << row.name;
  }
}

TEST(PrintItemStore, WholeObjectsComeBackThroughTheirFactories) {
  for (const appltest::FilledItem& row : appltest::FilledItems()) {
    std::unique_ptr<CPrintItem> item = row.make();
    if (IsItemBase(row)) {
      // Bases only: never stored as objects of their own, so no factory.
      EXPECT_EQ(dynamic::create(item->StoredName()), nullptr) << row.name;
      continue;
    }
    QVTMemFile file;
    {
      // The inner block ends the writing store before a second store is opened on the same memory
      // file.
      persistent_QVTMemFile store(file);
      item->flush(store);
    }
    persistent_QVTMemFile again(file);
    std::unique_ptr<persistent> loaded;
    {
      qvtprint::ItemLoadScope designer(true);
      // The load is told no class; it has to find the factory from what flush wrote.
      loaded = persistent::load(again);
    }
    // The cast gives null both for a failed load and for an object of another kind. The object
    // still belongs to loaded.
    auto* back = dynamic_cast<CPrintItem*>(loaded.get());
    ASSERT_NE(back, nullptr) << row.name;
    EXPECT_STREQ(back->StoredName(), item->StoredName());
    EXPECT_STREQ(back->ItemName(), item->ItemName());
  }
}

TEST(PrintItemStore, TextBlocksCarryTheBlockNamesOfTheLayout) {
  const std::string infoBox = ReadGolden("CPrintInfoBox.txt");
  // The line breaks on both sides make this match a whole line, so the end line of the block can't
  // satisfy it.
  EXPECT_NE(infoBox.find("\nCInfoBox\n"), std::string::npos);
  EXPECT_NE(infoBox.find("\nEnd CInfoBox\n"), std::string::npos);
  EXPECT_EQ(infoBox.find("CPrintInfoBox"), std::string::npos);
  const std::string infoField = ReadGolden("CInfoField.txt");
  // This layout has no end line: the class name is itself the last line, unlike the info box
  // above.
  EXPECT_EQ(infoField.find("End CInfoField"), std::string::npos);
  EXPECT_TRUE(infoField.ends_with("\nCInfoField\n"));
}

TEST(PrintItemStore, FontRevisionOneLoadsWithEmptyColourTexts) {
  const std::string golden = ReadGolden("CPrintFont.txt");
  // Revision 2 writes "2", both colour texts and two reserved zeros before the end line.
  const std::string tail = "2\n2\n-5\n10\nRGB(1,2,3)\n0\n0\nEnd CPrintFont\n";
  ASSERT_TRUE(golden.ends_with(tail)) << golden;
  // Cuts the tail off and ends the block right after revision 1, with everything before it
  // unchanged.
  const std::string revisionOne = golden.substr(0, golden.size() - tail.size()) + "1\nEnd CPrintFont\n";
  qvtprint::ItemLoadScope designer(true);
  auto oldFont = LoadedFromText<CPrintFont>(revisionOne);
  EXPECT_EQ(oldFont->Look().GetBkColorText(), "");
  EXPECT_EQ(oldFont->Look().GetTextColorText(), "");
  // The text stands before the revision, so it must come back in the old layout too.
  EXPECT_EQ(oldFont->GetText(), "Kunde");
  auto newFont = LoadedFromText<CPrintFont>(golden);
  EXPECT_EQ(newFont->Look().GetBkColorText(), "-5");
  EXPECT_EQ(newFont->Look().GetTextColorText(), "RGB(1,2,3)");
}

TEST(PrintItemStore, RunTimeLoadGivesValueBuffersAndEmptiesTheShownText) {
  const std::string data = ReadGolden("CPrintData.txt");
  const std::string info = ReadGolden("CInfoField.txt");
  {
    // The block ends this scope before the designer scope below begins.
    qvtprint::ItemLoadScope runTime(false);
    auto item = LoadedFromText<CPrintData>(data);
    ASSERT_NE(item->GetValue().GetData(), nullptr);
    EXPECT_EQ(item->GetValue().GetLa(), 8);
    // The buffer exists but starts as an empty string; the length 8 comes from the stored value
    // type.
    EXPECT_EQ(std::string(item->GetValue().GetData()), "");
    EXPECT_EQ(item->GetText(), "");
    auto column = LoadedFromText<CInfoField>(info);
    EXPECT_NE(column->GetValue().GetData(), nullptr);
    EXPECT_EQ(column->GetValue().GetLa(), 6);
  }
  qvtprint::ItemLoadScope designer(true);
  auto item = LoadedFromText<CPrintData>(data);
  EXPECT_EQ(item->GetValue().GetData(), nullptr);
  EXPECT_EQ(item->GetText(), "Kunde");
}

TEST(PrintItemStore, LoadModeIsTheLoadsOwnNotTheDesignerFlagOfAnotherScope) {
  const std::string data = ReadGolden("CPrintData.txt");
  bool hasBuffer = false;
  // A window painting in designer mode on this thread does not change what a worker
  // thread's run-time load builds, nor does the worker's own designer scope beat the
  // document's mode.
  DesignerFlagScope painting(true);
  std::thread worker([&] {
    DesignerFlagScope alsoPainting(true);
    qvtprint::ItemLoadScope runTime(false);
    hasBuffer = LoadedFromText<CPrintData>(data)->GetValue().GetData() != nullptr;
  });
  // Joining first makes the plain bool readable without a lock and keeps data alive while the
  // worker uses it.
  worker.join();
  EXPECT_TRUE(hasBuffer);
}

TEST(PrintItemStore, ValueLengthsNoFieldCanHaveAreRefused) {
  qvtprint::ItemLoadScope runTime(false);
  for (const char* name : {"CPrintData", "CInfoField"}) {
    const std::string golden = ReadGolden(std::string(name) + ".txt");
    // The leading line break ties the match to the start of a line and puts the length digit at
    // position at + 1.
    const std::string lengthLine = std::string(name) == "CPrintData" ? "\n8\n0\n" : "\n6\n2\n";
    const std::size_t at = golden.find(lengthLine);
    ASSERT_NE(at, std::string::npos) << name;
    // One above the largest accepted length, one below zero, and the largest 32-bit number.
    for (const char* length : {"32768", "-1", "2147483647"}) {
      std::string bad = golden;
      bad.replace(at + 1, 1, length);
      // A new item for each length, so nothing left by a load that threw reaches the next one.
      std::unique_ptr<CPrintItem> item;
      if (std::string(name) == "CPrintData") {
        item = std::make_unique<CPrintData>();
      } else {
        item = std::make_unique<CInfoField>();
      }
      EXPECT_THROW(appltest::ReadText(bad, [&](persistent_store& s) { item->serialize(s, persistent::loading); }),
                   QVTError)
          << name << " " << length;
    }
  }
  std::string largest = ReadGolden("CPrintData.txt");
  // The upper limit itself must still load, which fixes the border between 32767 and 32768.
  largest.replace(largest.find("\n8\n0\n") + 1, 1, "32767");
  auto item = LoadedFromText<CPrintData>(largest);
  EXPECT_EQ(item->GetValue().GetLa(), 32767);
}

}  // namespace
