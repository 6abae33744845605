// DURVO programs compiled by dvc and run by dvr send mail through "DVRAS.DLL". The mail
// program is a fake that records its arguments and the message it reads, one pair of
// files per mail, beside itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialup_mail/tests/script_run.h"

namespace {

using dialup_mail_test::ScriptFolder;

// Each program in these tests starts with this text. The calls fill the nine texts of
// DVMailSendMail by position: the fourth holds the recipients, the fifth the copies, the sixth the
// blind copies, the ninth the attachments, with semicolons between several.
const char kMailDeclarations[] =
    "CLOAD \"DVRAS.DLL\";\n"
    "FUNCTION CCALL INT DVMailInitSession(STRING P, STRING W);\n"
    "FUNCTION CCALL INT DVMailEndSession(INT S);\n"
    "FUNCTION CCALL INT DVMailSendMail(INT S, STRING PFX, STRING NAM, STRING ADR, STRING AN,\n"
    "    STRING KOPIE, STRING BLIND, STRING BETR, STRING TXT, STRING ANH, INT FLAGS);\n";

// Mail n (from 0) leaves mail<n>.args (one argument a line) and mail<n>.in.
const char kFakeSendmail[] =
    "#!/bin/sh\n"
    "d=$(dirname \"$0\")\n"
    "n=$(ls \"$d\" | grep -c '^mail.*\\.in$')\n"
    "printf '%s\\n' \"$@\" > \"$d/mail$n.args\"\n"
    "cat > \"$d/mail$n.in\"\n";

// Collects six bits per digit and gives off a byte as soon as eight are there. "SGk=" starts with
// the digits 18 and 6: 18 * 64 + 6 = 1158 in twelve bits, 1158 >> 4 = 72 is "H", and four bits
// stay for the next byte.
std::string DecodeBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    size_t digit = alphabet.find(c);
    // Line breaks and the padding "=" are no digits and drop out, so wrapped text decodes as it
    // is.
    if (digit == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// The decoded body of the part whose headers contain `marker`, up to the next boundary.
std::string PartBody(const std::string& message, const std::string& marker) {
  // The part's headers end at the first blank line after the marker. Base64 has no hyphen, so the
  // next "\n--" can only be the boundary.
  size_t at = message.find(marker);
  if (at == std::string::npos) return "<no part " + marker + ">";
  size_t body = message.find("\n\n", at) + 2;
  return DecodeBase64(message.substr(body, message.find("\n--", body) - body));
}

class DvmailScript : public ScriptFolder {
 protected:
  // Until this is called the folder has neither win.ini nor the fake, the state that the
  // NoMailSettings case needs. The value "0" writes both but leaves the gate closed.
  void OpenGate(const std::string& mapi = "1") const {
    WriteFile("sendmail.sh", kFakeSendmail, true);
    WriteProfile("win.ini", "[Mail]\nMAPI=" + mapi + "\nSendmail=" + Path("sendmail.sh") + "\n");
  }
};

TEST_F(DvmailScript, SendsRecipientsCopiesBlindCopiesAndAttachments) {
  OpenGate();
  std::string binary;
  // Each byte value once, zero and line breaks included, so that a change to a single byte on the
  // way shows.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  WriteFile("eins.bin", binary);
  WriteFile("zwei.txt", "Zeile 1\nZeile 2\n");
  // The umlauts are single bytes in the program's source. The "e" after \xDF is written as \x65
  // because a plain "e" is a hex digit and would lengthen the escape before it.
  std::string out = RunProgram(
      std::string(kMailDeclarations) +
      "INT MacMain() {\n"
      "  INT S;\n"
      "  S = DVMailInitSession(\"\", \"\");\n"
      "  PRINT DVMailSendMail(S, \"SMTP:\", \"Anna M\xFCller\", \"anna@firma.de\", \"a@x.de;b@x.de\", \"\",\n"
      "    \"c@x.de\", \"Gr\xFC\xDF\x65 aus K\xF6ln\", \"Hallo\" + CHR(13) + CHR(10) + \"Welt \x80\",\n"
      "    \"" + Path("eins.bin") + ";" + Path("zwei.txt") + "\", 0), \" \";\n"
      // Its own session: opened (number 2) and ended again, so 2 is no session after.
      "  PRINT DVMailSendMail(0, \"smtp:\", \"\", \"\", \"d@x.de\", \"e@x.de\", \"\", \"\", \"\", \"\", 0), \" \";\n"
      "  PRINT DVMailSendMail(2, \"\", \"\", \"\", \"d@x.de\", \"\", \"\", \"\", \"\", \"\", 0), \" \";\n"
      "  PRINT DVMailSendMail(S, \"\", \"\", \"\", \"f@x.de\", \"\", \"\", \"\", \"\", \"\", 0), \" \";\n"
      "  DVMailEndSession(S);\n"
      "  PRINT DVMailSendMail(S, \"\", \"\", \"\", \"f@x.de\", \"\", \"\", \"\", \"\", \"\", 0), CHR(10);\n"
      "  RETURN 0;\n"
      "}\n");
  // A refused send does not harm S: the fourth send still answers 1, and only after
  // DVMailEndSession does the same number answer 0.
  EXPECT_EQ(out, "1 1 0 1 0\n");

  // Blind copies only on the envelope; the sender as envelope sender.
  EXPECT_EQ(Read("mail0.args"), "-oi\n-f\nanna@firma.de\n--\na@x.de\nb@x.de\nc@x.de\n");
  const std::string first = Read("mail0.in");
  EXPECT_NE(first.find("From: =?UTF-8?B?QW5uYSBNw7xsbGVy?= <anna@firma.de>\n"), std::string::npos) << first;
  EXPECT_NE(first.find("To: a@x.de, b@x.de\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("Cc:"), std::string::npos);
  EXPECT_EQ(first.find("c@x.de"), std::string::npos);
  EXPECT_NE(first.find("Subject: =?UTF-8?B?R3LDvMOfZSBhdXMgS8O2bG4=?=\n"), std::string::npos) << first;
  // Byte 0x80 must arrive as the three UTF-8 bytes of the euro sign, while the script's CR LF
  // stays as it was.
  EXPECT_EQ(PartBody(first, "text/plain; charset=UTF-8"), "Hallo\r\nWelt \xE2\x82\xAC");
  EXPECT_EQ(PartBody(first, "filename=\"eins.bin\""), binary);
  EXPECT_EQ(PartBody(first, "filename=\"zwei.txt\""), "Zeile 1\nZeile 2\n");

  EXPECT_EQ(Read("mail1.args"), "-oi\n--\nd@x.de\ne@x.de\n");
  const std::string second = Read("mail1.in");
  EXPECT_NE(second.find("Cc: e@x.de\n"), std::string::npos) << second;
  EXPECT_EQ(second.find("Content-Disposition: attachment"), std::string::npos) << second;
  EXPECT_EQ(Read("mail2.args"), "-oi\n--\nf@x.de\n");
  // The fake numbers mails by the files it finds, so a mail from one of the two refused sends
  // would have left this fourth file.
  EXPECT_FALSE(Exists("mail3.in"));
}

struct RefusedMailCase {
  const char* name;
  const char* mapi;  // the gate's value; nullptr: no mail settings at all
  const char* call;  // the arguments after the session 0
};

void PrintTo(const RefusedMailCase& c, std::ostream* os) { *os << c.name; }

const RefusedMailCase kRefusedMailCases[] = {
    {"NoMailSettings", nullptr, "\"\", \"\", \"\", \"a@x.de\", \"\", \"\", \"s\", \"t\", \"\""},
    {"GateClosed", "0", "\"\", \"\", \"\", \"a@x.de\", \"\", \"\", \"s\", \"t\", \"\""},
    {"LineBreakInSubject", "1",
     "\"\", \"\", \"\", \"a@x.de\", \"\", \"\", \"s\" + CHR(10) + \"Bcc: z@x.de\", \"t\", \"\""},
    {"LineBreakInSenderName", "1",
     "\"\", \"Anna\" + CHR(13) + \"X: y\", \"anna@x.de\", \"a@x.de\", \"\", \"\", \"s\", \"t\", \"\""},
    {"LineBreakInRecipient", "1",
     "\"\", \"\", \"\", \"a@x.de\" + CHR(13) + CHR(10) + \"Bcc: z@x.de\", \"\", \"\", \"s\", \"t\", \"\""},
    {"AddressSplitIntoTwo", "1", "\"\", \"\", \"\", \"a@x.de, z@x.de\", \"\", \"\", \"s\", \"t\", \"\""},
    {"MissingAttachment", "1", "\"\", \"\", \"\", \"a@x.de\", \"\", \"\", \"s\", \"t\", \"fehlt.pdf\""},
    {"NoRecipient", "1", "\"\", \"\", \"\", \"\", \"\", \"\", \"s\", \"t\", \"\""},
};

// ScriptFolder is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DvmailRefused : public DvmailScript, public ::testing::WithParamInterface<RefusedMailCase> {};

TEST_P(DvmailRefused, NothingIsSent) {
  const RefusedMailCase& c = GetParam();
  if (c.mapi != nullptr) OpenGate(c.mapi);
  std::string out = RunProgram(std::string(kMailDeclarations) + "INT MacMain() {\n  PRINT DVMailSendMail(0, " +
                               c.call + ", 0), CHR(10);\n  RETURN 0;\n}\n");
  EXPECT_EQ(out, "0\n");
  // The answer 0 alone would not show a mail that left before the refusal; its file would.
  EXPECT_FALSE(Exists("mail0.in"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DvmailRefused, ::testing::ValuesIn(kRefusedMailCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
