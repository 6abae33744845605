// The page file: pages of a laid-out form written, read forward and backward, the
// pictures replayed; damaged files are read errors.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPicture>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Qvt/print/tests/print_test_support.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/form_page_device.h"
#include "Qvt/print/paged_metafile.h"

namespace qvtprint {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A data group of a chosen height that numbers its lines. The running number makes each page's
// picture differ, so pages read back in the wrong order would show in the byte comparison.
class TextGroup : public LayoutGroup {
 public:
  explicit TextGroup(int height) : height_(height) {}
  int Id() const override { return 8; }
  std::uint32_t Flags() const override { return flags::AutoReset; }
  int Order() const override { return 1; }
  std::string Symbol() const override { return "P"; }
  std::string GroupName() const override { return "Positionen"; }
  int Width() const override { return 3000; }
  int Height() const override { return height_; }
  int Kind() const override { return kKindData; }
  void Draw(FormPageDevice& device, int x, int y) override {
    device.DrawText(x, y, 120, QStringLiteral("Zeile %1").arg(++count_));
  }

 private:
  int height_;
  int count_ = 0;
};

std::vector<unsigned char> Bytes(const QPicture& picture) {
  const auto* data = reinterpret_cast<const unsigned char*>(picture.data());
  // The two pointers give a range, so this copies the picture's bytes and the result does not
  // depend on the picture staying alive.
  return {data, data + picture.size()};
}

// Without margins a page of 11693 holds two groups of 4000, as a third would need 12000. Five
// groups make pages of 2, 2 and 1, so three pictures.
TEST(PagedMetaFileTest, PagesOfAFormReadBackBothWays) {
  // Qt needs a running QGuiApplication for fonts, and the pages contain text.
  EnsureGuiApp();
  FormPageDevice device(PageMode::Pictures, {}, {}, {});
  ASSERT_TRUE(device.BeginDocument("Test"));
  TextGroup group(4000);
  FormLayout layout("F", {&group}, device, {});
  layout.Start();
  for (int i = 0; i < 5; ++i) layout.OutputGroups(flags::AutoReset, kKindData);
  layout.Finish();
  device.EndDocument();
  ASSERT_EQ(device.Pictures().size(), 3u);

  PagedMetaFile writer;
  std::string path;
  ASSERT_TRUE(writer.CreateTemporary(&path));
  EXPECT_EQ(fs::path(path).filename().string().rfind("XMF", 0), 0u);
  // The page count is written as 0 because it is not known yet; the reader finds 3 after Finish,
  // which must therefore come last.
  ASSERT_TRUE(writer.WriteHeader({0, "Rechnung", "out.pdf"}));
  // The printable bottom is negative, as y falls going down, so its sign is turned to store a
  // positive height.
  for (const QPicture& page : device.Pictures())
    ASSERT_TRUE(writer.AppendPage(Bytes(page), device.PrintableWidth(), -device.PrintableBottom()));
  ASSERT_TRUE(writer.Finish("Rechnung", "out.pdf"));

  // A separate object, so that what is checked below can only come from the file and not from the
  // writer's memory.
  PagedMetaFile reader;
  ASSERT_TRUE(reader.Open(path)) << reader.Error();
  EXPECT_EQ(reader.Header().pageCount, 3u);
  EXPECT_EQ(reader.Header().title, "Rechnung");
  EXPECT_EQ(reader.Header().outputFile, "out.pdf");
  ASSERT_EQ(reader.Pages().size(), 3u);
  std::vector<PageFileEntry> backward;
  ASSERT_TRUE(reader.WalkBackward(&backward));
  ASSERT_EQ(backward.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The backward walk starts with the last page: for i = 0 the first page is found at
    // backward[2].
    EXPECT_EQ(backward[2 - i].offset, reader.Pages()[i].offset);
    EXPECT_EQ(reader.Pages()[i].width, device.PrintableWidth());
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(reader.ReadPage(i, &bytes));
    EXPECT_EQ(bytes, Bytes(device.Pictures()[i]));
    QPicture replay;
    replay.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<uint>(bytes.size()));
    ASSERT_FALSE(replay.isNull());
    // Equal bytes are not enough; the picture must also load again and cover the same area.
    EXPECT_EQ(replay.boundingRect(), device.Pictures()[i].boundingRect());
  }
  std::remove(path.c_str());
}

// Builds a small good file of two pages, takes it into memory and damages one copy for each case.
TEST(PagedMetaFileTest, DamagedFilesAreReadErrors) {
  PagedMetaFile writer;
  std::string path;
  ASSERT_TRUE(writer.CreateTemporary(&path));
  ASSERT_TRUE(writer.WriteHeader({}));
  ASSERT_TRUE(writer.AppendPage({1, 2, 3, 4, 5}, 10, 20));
  ASSERT_TRUE(writer.AppendPage({6, 7, 8}, 10, 20));
  ASSERT_TRUE(writer.Finish("T", ""));
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being read as a function declaration; the empty braces
  // are the end-of-stream iterator.
  const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), {});
  std::remove(path.c_str());
  PagedMetaFile reader;
  // The undamaged bytes must parse first, otherwise the failures below would prove nothing about
  // the damage.
  ASSERT_TRUE(reader.Parse(good)) << reader.Error();

  const std::size_t first = PagedMetaFile::kHeaderSize;
  // A case sets one byte at an offset and may then cut the file to a given length.
  struct Case {
    const char* what;
    std::size_t at;
    unsigned char value;
    std::size_t keep;  // bytes kept (0: all)
  } cases[] = {
      {"magic", 0, 'X', 0},
      {"page size beyond the file", first + 7, 0x7f, 0},
      {"wrong back link", first + 16 + 5, 9, 0},
      {"page count", 8, 7, 0},
      {"header cut short", 0, 'Q', 12 + 200},
      {"no end record", 0, 'Q', good.size() - 4},
  };
  for (const Case& c : cases) {
    // A fresh copy each time, so the damage of one case does not carry over to the next.
    std::vector<unsigned char> bad = good;
    bad[c.at] = c.value;
    if (c.keep) bad.resize(c.keep);
    EXPECT_FALSE(reader.Parse(bad)) << c.what;
    // A refused file must also leave a message, not just a false result.
    EXPECT_FALSE(reader.Error().empty()) << c.what;
  }
}

}  // namespace
}  // namespace qvtprint
