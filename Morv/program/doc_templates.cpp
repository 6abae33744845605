// The template table and the two matching rules: "DocTypes" tokens anywhere in the
// upper-cased value (so "BUPS" also holds "UP"), and extensions compared alone, so that a
// file is opened only by the template of its extension.
#include "Morv/program/doc_templates.h"

#include <algorithm>

#include "platform/files/profile.h"
#include "platform/text/case_map.h"

namespace morvprog {
namespace {

// The document strings, as the designer's resources carry them (1252).
const TemplateInfo kTemplates[] = {
    {DocTemplate::kForm, "FR", 174,
     "Q.V.T.-System 51/2\nForm\nFormular\nFormulare (*.fr)\n.fr\nMorv.Formular\nQ.V.T.- Formular"},
    {DocTemplate::kInfoList, "BR", 176,
     "Q.V.T.-System 51/2\nInfo\nInfoliste\nInfolisten (*br)\n.br\nMorv.Infoliste\nQ.V.T.- Infoliste"},
    {DocTemplate::kMask, "MS", 178,
     "Q.V.T.-System 51/2\nMaske\nBildschirmmaske\nBildschimmasken (*ms)\n.ms\nMorv.Bildschirmmaske\n"
     "Q.V.T.- Bildschirmmaske"},
    {DocTemplate::kApplication, "DB", 144,
     "Q.V.T.-System 51/2\nAnwendung\nAnwendung\nAnwendungen (*db)\n.db\nMorv.Anwendung\nQ.V.T.- Anwendung"},
    {DocTemplate::kBooking, "BU", 200,
     "Q.V.T.-System 51/2\nBuchungsvorschrift\nBuchungsvorschrift\nBuchungsvorschriften (*.bu)\n.bu\n"
     "Morv.Buchungsvorschrift\nQ.V.T.-Buchungsvorschrift"},
    {DocTemplate::kOutput, "PS", 207,
     "Q.V.T.-System 51/2\nAusgabevorschrift\nAusgabevorschrift\nAusgabevorschriften (*.ps)\n.ps\n"
     "Morv.Ausgabevorschrift\nQ.V.T.-Ausgabevorschrift"},
    {DocTemplate::kUpdate, "UP", 217,
     "Q.V.T.-System 51/2\n\xC4nderungsvorschrift\n\xC4nderungsvorschrift\n\xC4nderungsvorschriften (*.up)\n.up\n"
     "Morv.\xC4nderungsvorschrift\nQ.V.T.-\xC4nderungsvorschrift"},
    {DocTemplate::kScriptSource, "DV", 209,
     "Q.V.T.-System 51/2\nDurvo Quelle\nDurvo Quelldatei\nDurvo Quelldateien (*.dv)\n.dv\nDVW.Quelle\nDurvo Quelle"},
    {DocTemplate::kScriptHeader, "DV", 210,
     "Q.V.T.-System 51/2\nDurvo Header\nDurvo Headerdatei\nDurvo Headerdateien (*.dvh)\n.dvh\nDVW.Header\n"
     "Durvo Header"},
};

// Skips `index` line feeds and returns the piece up to the next one, so pieces count from 0. For
// the form, index 4 passes "Q.V.T.-System 51/2", "Form", "Formular" and "Formulare (*.fr)" and
// gives ".fr". Too few pieces give an empty view. The last piece has no line feed after it, and
// substr with npos then takes the rest. The view points into the caller's string, so that string
// must outlive it.
std::string_view DocString(const char* strings, int index) {
  std::string_view rest(strings);
  for (int i = 0; i < index; ++i) {
    const std::size_t at = rest.find('\n');
    if (at == std::string_view::npos) return {};
    rest.remove_prefix(at + 1);
  }
  return rest.substr(0, rest.find('\n'));
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char keeps bytes from 0x80 up, such as 0xC4, from turning negative where
  // char is signed.
  for (char& c : upper) c = static_cast<char>(platform::ToUpper1252(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::string_view TemplateInfo::NewName() const { return DocString(docStrings, 2); }
std::string_view TemplateInfo::FilterName() const { return DocString(docStrings, 3); }
// Cuts the filter name at " (" and builds the pattern from the extension instead: "Infolisten
// (*br)" becomes "Infolisten" and then "Infolisten (*.br)". A name without " (" is kept whole,
// since find then gives npos.
std::string TemplateInfo::DialogFilter() const {
  std::string_view name = FilterName();
  name = name.substr(0, name.find(" ("));
  return std::string(name) + " (*" + std::string(Extension()) + ")";
}
std::string_view TemplateInfo::Extension() const { return DocString(docStrings, 4); }

// The enum value is the row number and is not checked, so the rows of kTemplates must stand in the
// order of DocTemplate. A new kind needs its row at the same position.
const TemplateInfo& TemplateOf(DocTemplate kind) { return kTemplates[static_cast<int>(kind)]; }

// Walks the table, not the value, so the result is in table order and holds a kind at most once:
// "up,fr,FR" gives kForm, then kUpdate.
std::vector<DocTemplate> TemplatesForDocTypes(std::string_view value) {
  const std::string upper = Upper(value);
  std::vector<DocTemplate> found;
  for (const TemplateInfo& info : kTemplates)
    if (upper.find(info.token) != std::string::npos) found.push_back(info.kind);
  return found;
}

// Reads from the snapshot but writes through the profile, and passes the local value on, so the
// default counts in this run without a second read. Only an empty value gets the default; one that
// holds no known token gives an empty list.
std::vector<DocTemplate> RegisterDocTemplates(const platform::Profile& profile, const platform::ProfileSnapshot& values) {
  std::string value = values.GetString(kProfileSection, kDocTypesValue, "");
  if (value.empty()) {
    value = kDefaultDocTypes;
    // A profile that cannot be written still gives this run its default templates.
    (void)profile.WriteString(kProfileSection, kDocTypesValue, value);
  }
  return TemplatesForDocTypes(value);
}

std::optional<DocTemplate> MatchDocType(const std::vector<DocTemplate>& registered, std::string_view path) {
  // Only the last dot counts: "a.fr.bak" has the extension ".bak" and matches no template.
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string extension = Upper(path.substr(dot));
  if (extension.find_first_of("\\/") != std::string::npos) return std::nullopt;  // a dot in a folder name
  for (DocTemplate kind : registered) {
    std::string_view pieces = TemplateOf(kind).Extension();
    while (!pieces.empty()) {
      const std::size_t semicolon = pieces.find(';');
      // Whole extensions are compared, so "X.DVH" does not match ".dv" and goes on to the header
      // template. The first match in the order of `registered` wins.
      if (Upper(pieces.substr(0, semicolon)) == extension) return kind;
      // Leaving here is what ends the loop after the last piece: npos + 1 wraps to 0, so
      // remove_prefix would remove nothing and the loop would not end.
      if (semicolon == std::string_view::npos) break;
      pieces.remove_prefix(semicolon + 1);
    }
  }
  return std::nullopt;
}

// Neither changes letter case nor splits at ';', unlike MatchDocType: ".fr" can match, but ".FR"
// and "fr" cannot.
bool IsDocumentExtension(const std::vector<DocTemplate>& registered, std::string_view text) {
  return std::any_of(registered.begin(), registered.end(),
                     [&](DocTemplate kind) { return TemplateOf(kind).Extension() == text; });
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. These texts are UTF-8, with the capital A umlaut as two bytes, while the template
// strings above hold it as the single byte 0xC4.
const std::vector<BatchCommand>& BatchCommands() {
  static const std::vector<BatchCommand> utf8Commands = {
      {32782, "GFL --> Formulare", DocTemplate::kForm},
      {32817, "DBD --> Bildschirmmasken", DocTemplate::kMask},
      {32818, "GFL --> Bildschirminfos", DocTemplate::kInfoList},
      {32820, "DBD --> Anwendung", DocTemplate::kApplication},
      {32823, "BU -> Buchungsvorschriften", DocTemplate::kBooking},
      {32825, "PS -> Ausgabevorschriften", DocTemplate::kOutput},
      {32829, "UP -> \xC3\x84nderungsvorschriften", DocTemplate::kUpdate},
      {32852, "Formulare", DocTemplate::kForm},
      {32853, "Bildschirmmasken", DocTemplate::kMask},
      {32854, "Bildschirminfos", DocTemplate::kInfoList},
      {32855, "Anwendung", DocTemplate::kApplication},
      {32856, "Buchungsvorschriften", DocTemplate::kBooking},
      {32857, "Ausgabevorschriften", DocTemplate::kOutput},
      {32858, "\xC3\x84nderungsvorschriften", DocTemplate::kUpdate},
      {32859, "Durvo Quelldateien", DocTemplate::kScriptSource},
  };
  return utf8Commands;
}

// A command is enabled when the template it needs is registered; an id that is not in the list is
// disabled. With the default "FR,BR" the enabled ids are 32782, 32818, 32852 and 32854.
bool BatchCommandEnabled(const std::vector<DocTemplate>& registered, int id) {
  for (const BatchCommand& command : BatchCommands())
    if (command.id == id) return std::find(registered.begin(), registered.end(), command.needs) != registered.end();
  return false;
}

}  // namespace morvprog
