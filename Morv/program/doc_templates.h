// The designer's document templates: which document kinds a run offers (the profile value
// "DocTypes" of section "MORV", tokens found as substrings in any letter case), their
// document strings and filters, and which template opens a file (by its last extension
// alone, in any letter case). Qt-free; texts are 1252 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Profile;
class ProfileSnapshot;
}

namespace morvprog {

// In the order the templates are made.
enum class DocTemplate { kForm, kInfoList, kMask, kApplication, kBooking, kOutput, kUpdate, kScriptSource, kScriptHeader };

struct TemplateInfo {
  DocTemplate kind;
  const char* token;        // the "DocTypes" token that asks for it
  int resource;             // the document strings' resource number
  const char* docStrings;   // window title \n new name \n file-new name \n filter name \n extension \n type \n type name
  std::string_view FilterName() const;
  // The file dialogs' filter: the filter name's words (its own pattern, written
  // inconsistently in the resources, left off) and the extension's pattern.
  std::string DialogFilter() const;
  std::string_view Extension() const;  // with its dot: ".fr"
  std::string_view NewName() const;    // the kind's name in the new-file chooser
};

const TemplateInfo& TemplateOf(DocTemplate kind);

inline constexpr char kProfileKey[] = "Q.V.T.-Software";
inline constexpr char kProfileSection[] = "MORV";
inline constexpr char kDocTypesValue[] = "DocTypes";
inline constexpr char kDefaultDocTypes[] = "FR,BR";

// The templates a "DocTypes" value asks for, in template order; "DV" gives both script
// templates.
std::vector<DocTemplate> TemplatesForDocTypes(std::string_view value);
// Reads "DocTypes"; an empty value becomes "FR,BR" and is written back. `values`: the
// profile as read once at the start.
std::vector<DocTemplate> RegisterDocTemplates(const platform::Profile& profile, const platform::ProfileSnapshot& values);

// The registered template whose extension (split at ';') equals the path's last
// extension in any letter case; nullopt when none does.
std::optional<DocTemplate> MatchDocType(const std::vector<DocTemplate>& registered, std::string_view path);
// True when the extension text equals some registered template's extension exactly.
bool IsDocumentExtension(const std::vector<DocTemplate>& registered, std::string_view text);

// The batch commands and the template each needs, in menu order.
struct BatchCommand {
  int id;
  const char* text;  // UTF-8
  DocTemplate needs;
};
const std::vector<BatchCommand>& BatchCommands();
bool BatchCommandEnabled(const std::vector<DocTemplate>& registered, int id);

}  // namespace morvprog
