// The templates a "DocTypes" value asks for, which template opens a file, and which
// batch commands the registered templates enable.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Morv/program/doc_templates.h"
#include "platform/files/profile.h"
#include "testsupport/child_process.h"

namespace morvprog {
namespace {

using T = DocTemplate;

// A token counts wherever its letters stand, even across two others: "BUPS" holds BU at 0, UP at 1
// and PS at 2, so the update template comes along unasked. The result has a fixed order rather
// than that of the positions, which is why kOutput precedes kUpdate there. DV alone yields two
// templates.
TEST(DocTemplatesTest, DocTypesTokensAreFoundAnywhereInAnyCase) {
  const struct {
    const char* value;
    std::vector<T> templates;
  } cases[] = {
      {"FR,BR", {T::kForm, T::kInfoList}},
      {"db,bu", {T::kApplication, T::kBooking}},
      {"BUPS", {T::kBooking, T::kOutput, T::kUpdate}},
      {"DV", {T::kScriptSource, T::kScriptHeader}},
      {"FRBRMSDBBUPSUP", {T::kForm, T::kInfoList, T::kMask, T::kApplication, T::kBooking, T::kOutput, T::kUpdate}},
      {"xyz", {}},
  };
  // Comparing vectors checks the order of the templates as well as their presence.
  for (const auto& c : cases) EXPECT_EQ(TemplatesForDocTypes(c.value), c.templates) << c.value;
}

TEST(DocTemplatesTest, AnEmptyProfileValueGivesFormsAndInfoListsAndIsWrittenBack) {
  testsupport::TempDir folder;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards old only tells
  // whether the variable was set at all.
  const std::string saved = old != nullptr ? old : "";
  ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
  const platform::Profile profile(kProfileKey);
  // Each call gets a new snapshot, so the second one below sees the "ms" written in between.
  EXPECT_EQ(RegisterDocTemplates(profile, platform::ProfileSnapshot(profile)), (std::vector<T>{T::kForm, T::kInfoList}));
  // The default passed here is empty, so "FR,BR" can only come from the stored value.
  EXPECT_EQ(profile.GetString("MORV", "DocTypes", ""), "FR,BR");
  ASSERT_TRUE(profile.WriteString("MORV", "DocTypes", "ms"));
  EXPECT_EQ(RegisterDocTemplates(profile, platform::ProfileSnapshot(profile)), std::vector<T>{T::kMask});
  if (old != nullptr) {
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST(DocTemplatesTest, AFileIsOpenedOnlyByTheTemplateOfItsExtension) {
  const std::vector<T> all = TemplatesForDocTypes("FR,BR,MS,DB,BU,PS,UP,DV");
  const struct {
    const char* path;
    std::optional<T> kind;
  } cases[] = {
      {"KUNDE.FR", T::kForm},        {"c:\\qvt\\formular\\kunde.fr", T::kForm},
      {"x.frx", std::nullopt},       {"LISTE.Br", T::kInfoList},
      {"BK.ms", T::kMask},           {"kd.DB", T::kApplication},
      {"BK.BU", T::kBooking},        {"AUS.ps", T::kOutput},
      {"AEND.up", T::kUpdate},       {"prog.dv", T::kScriptSource},
      {"prog.DVH", T::kScriptHeader}, {"FR", std::nullopt},
      {"ordner.fr/datei", std::nullopt},
  };
  // The whole extension after the last path separator decides: "x.frx" does not pass as .fr, a
  // bare "FR" has no extension, and the dot in "ordner.fr/datei" belongs to the folder.
  for (const auto& c : cases) EXPECT_EQ(MatchDocType(all, c.path), c.kind) << c.path;
  // A template that was not registered opens nothing.
  EXPECT_EQ(MatchDocType({T::kForm, T::kInfoList}, "BK.ms"), std::nullopt);
}

TEST(DocTemplatesTest, DocumentExtensionsAreComparedExactly) {
  const std::vector<T> registered = {T::kForm, T::kBooking};
  EXPECT_TRUE(IsDocumentExtension(registered, ".fr"));
  EXPECT_TRUE(IsDocumentExtension(registered, ".bu"));
  // Unlike MatchDocType, which takes "LISTE.Br", this check is case-sensitive.
  EXPECT_FALSE(IsDocumentExtension(registered, ".FR"));
  // Refused because kInfoList is not among the registered templates, not because of its spelling.
  EXPECT_FALSE(IsDocumentExtension(registered, ".br"));
}

TEST(DocTemplatesTest, FormsAndInfoListsEnableFourOfTheFifteenBatchCommands) {
  const std::vector<T> registered = TemplatesForDocTypes("FR,BR");
  std::vector<int> enabled;
  for (const BatchCommand& command : BatchCommands())
    if (BatchCommandEnabled(registered, command.id)) enabled.push_back(command.id);
  EXPECT_EQ(BatchCommands().size(), 15u);
  // The ids were collected in table order, so this also pins the order of BatchCommands.
  EXPECT_EQ(enabled, (std::vector<int>{32782, 32818, 32852, 32854}));
  EXPECT_TRUE(BatchCommandEnabled(TemplatesForDocTypes("DV"), 32859));
}

}  // namespace
}  // namespace morvprog
