// The configuration reader: key order, the value behind the last or first "=", defaults,
// the day's date in MANDANT, the GENERIC field lists, and the texts of bad lines.
#include "accounting_converter/converter_config.h"

#include <gtest/gtest.h>

#include <string>

#include "accounting_converter/converter_error.h"

namespace zorb {
namespace {

// Runs configuration texts from memory through ParseConfiguration and compares the resulting
// fields or the error message. Parse fixes the day's date at 150399, so results that contain the
// date do not change from day to day. ErrorOf goes through Parse and returns the message, or an
// empty string when the text is accepted; an expected "" therefore means that the line is
// tolerated.
ConverterConfig Parse(const std::string& text) { return ParseConfiguration(text, "150399"); }

std::string ErrorOf(const std::string& text) {
  try {
    Parse(text);
  } catch (const ConverterError& error) {
    return error.what();
  }
  return "";
}

TEST(ConverterConfig, DefaultsWithoutKeys) {
  // An unknown key and an empty line are both passed over, so the checks below see defaults only.
  const ConverterConfig config = Parse("unbekannt = 1\r\n\r\n");
  EXPECT_EQ(config.type, OutputType::kMis);
  EXPECT_EQ(config.buf_len, kDefaultBufLen);
  EXPECT_EQ(config.prot_printer, "LPT1");
  EXPECT_EQ(config.path, "");
  EXPECT_EQ(config.release, 0);
}

TEST(ConverterConfig, KeysAndValues) {
  // Line ends with and without a carriage return, and "=" with and without blanks, are mixed on
  // purpose: all must read alike.
  const ConverterConfig config = Parse(
      "typ = datax\r\n"
      "path = c:\\fibu\r\n"
      "Name1 = re_mmjj.txt\r\n"
      "SPAWN3 = fibu.exe /a\r\n"
      "RELEASE = 4\nOEMCHARSET=1\nPRESORT = 100\nAPPEND=1\n"
      "MANDANT = 01$D\r\n"
      "ANWENDER = a=b\r\n"
      "SPK_BLZ = x=y\r\n"
      "NAME2 = a=b.txt\r\n"
      "GENERICFILEHEADER = kopf\r\n"
      "GENERICRECSEP = 13,10\r\n"
      "WAEHRUNG1 = USDX\r\n"
      "HAUSWAEHRUNG = EUR\r\n"
      "STEUER_FASSTS3 = drei\r\nSTEUER_FASSTS21 = fehlt\r\n"
      "BUFLEN = 200\r\n");
  EXPECT_EQ(config.type, OutputType::kDatax);
  // The value is upper-cased and gets the closing backslash that the input lacks.
  EXPECT_EQ(config.path, "C:\\FIBU\\");
  EXPECT_EQ(config.names[1], "RE_MMJJ.TXT");
  EXPECT_EQ(config.names[2], "B.TXT") << "the value behind the last \"=\"";
  EXPECT_EQ(config.spawns[3], "FIBU.EXE /A");
  EXPECT_EQ(config.release, 4);
  EXPECT_EQ(config.oem_charset, 1);
  EXPECT_EQ(config.presort, 100);
  EXPECT_EQ(config.append, 1);
  // $D is replaced by the date given to Parse: "01" and "150399".
  EXPECT_EQ(config.mandant, "01150399");
  EXPECT_EQ(config.anwender, "A=B") << "behind the first \"=\"";
  EXPECT_EQ(config.spk.at("SPK_BLZ"), "X=Y");
  // The key also starts with GENERIC; taken as a sub-key, it would end up in the generic map
  // instead.
  EXPECT_EQ(config.generic_file_header, "KOPF") << "tested before the GENERIC sub-keys";
  EXPECT_EQ(config.generic.at("RECSEP"), "13,10");
  // Currency names are cut to three characters, so USDX becomes USD.
  EXPECT_EQ(config.currencies[1], "USD");
  EXPECT_EQ(config.home_currency, "EUR");
  EXPECT_EQ(config.tax_texts.at(3), "DREI");
  EXPECT_EQ(config.tax_texts.count(21), 0u);
  EXPECT_EQ(config.buf_len, 200);
}

TEST(ConverterConfig, OutputTypeNamesMatchWhole) {
  struct TypeCase {
    const char* line;
    OutputType type;
  };
  const TypeCase cases[] = {{"TYP = HS", OutputType::kHs},         {"TYP = fibu2000", OutputType::kMis},
                            {"TYP=REALTIME", OutputType::kEuro},   {"TYP = RIVO", OutputType::kRivo},
                            {"TYP = KORVA", OutputType::kKorva},   {"TYP = DURVO", OutputType::kDurvo}};
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Parse(c.line).type, c.type);
  }
  // The trailing blank belongs to the value, so "HS " matches no type. It also explains the two
  // blanks before the colon in the message.
  EXPECT_EQ(ErrorOf("TYP = HS \r\n"), "TYP = HS  : Ausgabe - Typ unbekannt");
  EXPECT_EQ(ErrorOf("typ = xy"), "TYP = XY : Ausgabe - Typ unbekannt");
}

TEST(ConverterConfig, BadLines) {
  EXPECT_EQ(ErrorOf("PATH c:\\fibu"), "Fehler in CONFIG - Syntax");
  // Nothing stands before the "=", yet the line is accepted; only the PATH line without any "=" is
  // a syntax error.
  EXPECT_EQ(ErrorOf("=PATH"), "");
  EXPECT_EQ(ErrorOf("BUFLEN = 0"), "Fehler in CONFIG - BUFLEN 0");
  // A number too large for an int is held at 2147483647 first, and that value is then refused.
  EXPECT_EQ(ErrorOf("BUFLEN = 99999999999"), "Fehler in CONFIG - BUFLEN 2147483647");
  EXPECT_EQ(ErrorOf(std::string(300, 'P') + "\r\nTYP = HS"), "") << "a long line is cut, not fatal";
}

TEST(ConverterConfig, FieldListsForGeneric) {
  // The list head works with or without "=", and End or ENDE closes the list in either case. TYP
  // behind it is read as an ordinary key again.
  const ConverterConfig config =
      Parse("FIELDSA\r\n100\r\n115;2,\"Text\"\r\nEnd\r\nFIELDSC =\r\n105\r\nENDE\r\nTYP = GENERIC\r\n");
  EXPECT_EQ(config.generic_fields[0], (std::vector<std::string>{"100", "115;2,\"Text\""})) << "not upper-cased";
  EXPECT_EQ(config.generic_field_lines[0], (std::vector<int>{2, 3}));
  EXPECT_EQ(config.generic_fields[2], (std::vector<std::string>{"105"}));
  EXPECT_EQ(config.type, OutputType::kGeneric);
}

}  // namespace
}  // namespace zorb
