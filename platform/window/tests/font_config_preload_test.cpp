// The font configuration the program loads beside its start is the one fontconfig's own
// start would load: the same configuration files and cache folders, and the same font for
// every kind of request a window makes.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "platform/window/font_config_preload.h"

namespace {

std::vector<std::string> Strings(FcStrList* list) {
  std::vector<std::string> strings;
  if (list == nullptr) return strings;
  while (FcChar8* next = FcStrListNext(list)) strings.emplace_back(reinterpret_cast<const char*>(next));
  FcStrListDone(list);
  return strings;
}

// The file of the font `config` chooses for the pattern `request` (fontconfig's syntax).
std::string MatchedFile(FcConfig* config, const char* request) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  std::string file;
  FcChar8* name = nullptr;
  if (font != nullptr && FcPatternGetString(font, FC_FILE, 0, &name) == FcResultMatch)
    file = reinterpret_cast<const char*>(name);
  if (font != nullptr) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  return file;
}

TEST(FontConfigPreload, LoadsWhatFontconfigsOwnStartLoads) {
  {
    qvtwin::FontConfigPreload preload;
    preload.Wait();
  }
  FcConfig* loaded = FcConfigGetCurrent();
  FcConfig* own = FcInitLoadConfigAndFonts();
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(Strings(FcConfigGetConfigFiles(loaded)), Strings(FcConfigGetConfigFiles(own)));
  EXPECT_EQ(Strings(FcConfigGetCacheDirs(loaded)), Strings(FcConfigGetCacheDirs(own)));
  EXPECT_EQ(Strings(FcConfigGetFontDirs(loaded)), Strings(FcConfigGetFontDirs(own)));
  for (const char* request : {"sans-serif", "serif", "monospace", "sans-serif:bold", "sans-serif:italic:pixelsize=22",
                              "Arial", "Courier New:lang=de"}) {
    SCOPED_TRACE(request);
    EXPECT_EQ(MatchedFile(loaded, request), MatchedFile(own, request));
  }
  FcConfigDestroy(own);
}

}  // namespace
