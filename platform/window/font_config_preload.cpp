// Qt's font database loads the configuration (FcInit) the first time a window lays out
// text, and takes the one made current here: fontconfig keeps one configuration for the
// process. Parsing its files is the largest single piece of work before a first window
// (qvt's logon, morv's main frame) can be laid out, about as large as the display
// connection, the platform plugin and the program's own set-up together, so it runs
// beside them. Two threads loading at once
// would both do the whole work (fontconfig keeps one result and frees the other), so the
// program waits for this thread before its first window.
//
// The configuration is loaded as FcInit loads it (the configuration files from
// fonts.conf on, then the font caches), without FcInit's second pass over every file in
// fontconfig's folder of available configuration snippets, which only records their
// descriptions for the tools that list them and is nearly half of FcInit's work. Where
// FcInit would warn or fall back (no configuration, no cache folder), it is left to
// FcInit itself.
#include "platform/window/font_config_preload.h"

#include <fontconfig/fontconfig.h>

namespace {

// True when the configuration names at least one cache folder.
bool NamesCacheFolder(FcConfig* config) {
  FcStrList* folders = FcConfigGetCacheDirs(config);
  if (folders == nullptr) return false;
  const bool named = FcStrListNext(folders) != nullptr;
  FcStrListDone(folders);
  return named;
}

void LoadFontConfiguration() {
  FcConfig* config = FcConfigCreate();
  if (config != nullptr && FcConfigParseAndLoad(config, nullptr, FcTrue) && NamesCacheFolder(config) &&
      FcConfigBuildFonts(config)) {
    (void)FcConfigSetCurrent(config);  // takes its own reference
  }
  if (config != nullptr) FcConfigDestroy(config);
  (void)FcInit();  // loads nothing when the configuration above became current
}

}  // namespace

namespace qvtwin {

FontConfigPreload::FontConfigPreload() : loader_(LoadFontConfiguration) {}

FontConfigPreload::~FontConfigPreload() { Wait(); }

void FontConfigPreload::Wait() {
  if (loader_.joinable()) loader_.join();
}

}  // namespace qvtwin
