/*
 * Assembles a mail as one string without keeping state between calls. BuildMimeMessage writes the
 * headers, the text part, one part per attachment and the closing boundary. Subject and sender
 * name pass through EncodedWords, file names through FileNameParameter and bodies through Base64,
 * while addresses are copied unchanged and must arrive checked.
 */
#include "dialup_mail/mime_message.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/codepage.h"

namespace dvras {
namespace {

// Base64 lines never hold "_", so no part can contain this boundary.
constexpr char kBoundary[] = "=_Dvras_Teil_7f3a";

// UTF-8 bytes per encoded word: 45 give 60 base64 characters, a word of 72.
constexpr size_t kWordBytes = 45;

// A quote or backslash would need escaping inside the quoted form, so either one selects the
// percent-escaped form. An empty name passes.
bool IsPlainFileName(std::string_view name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

// The Content-Disposition parameter of a file name: quoted when plain ASCII, else the
// RFC 2231 form with percent-escaped UTF-8.
std::string FileNameParameter(std::string_view name_1252) {
  if (IsPlainFileName(name_1252)) return "filename=\"" + std::string(name_1252) + "\"";
  std::string out = "filename*=UTF-8''";
  // Escaping works per UTF-8 byte: the 1252 byte E4 becomes C3 A4 and is written as "%C3%A4".
  for (unsigned char c : platform::ToUtf8(platform::CodePage::k1252, name_1252)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string list;
  for (const std::string& address : addresses) {
    if (!list.empty()) list += ", ";
    list += address;
  }
  return list;
}

}  // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit letters. A short last group is
// padded: the single byte 0x4D gives the indexes 19 and 16, hence "TQ==". Empty input gives an
// empty string, even with wrap.
std::string Base64(std::string_view bytes, bool wrap) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t line = 0;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += n > 1 ? kAlphabet[(value >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[value & 63] : '=';
    line += 4;
    // 76 is 19 groups of four, so the counter meets it exactly, after 57 input bytes.
    if (wrap && line == 76) {
      out += '\n';
      line = 0;
    }
  }
  // Ends a partial last line only; 57 bytes have already ended theirs, and a second line feed
  // would add a blank line.
  if (wrap && line != 0) out += '\n';
  return out;
}

std::string EncodedWords(std::string_view text) {
  const std::string utf8 = platform::ToUtf8(platform::CodePage::k1252, text);
  std::string out;
  size_t start = 0;
  while (start < utf8.size()) {
    // The cut may fall inside a character: with a two-byte one at offsets 44 and 45, end moves
    // from 45 back to 44 and the character opens the next word. The bound start + 1 keeps every
    // word non-empty, so the loop advances.
    size_t end = std::min(utf8.size(), start + kWordBytes);
    // A word holds whole characters: never end before a continuation byte.
    while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    // The line feed and blank fold the header; mail readers drop them between adjacent encoded
    // words, so the text joins without a gap.
    if (!out.empty()) out += "\n ";
    out += "=?UTF-8?B?" + Base64(std::string_view(utf8).substr(start, end - start), false) + "?=";
    start = end;
  }
  return out;
}

std::string BuildMimeMessage(const MailMessage& message) {
  std::string out;
  // A sender name without an address is left out along with the header.
  if (!message.sender_address.empty()) {
    out += "From: ";
    if (!message.sender_name.empty()) out += EncodedWords(message.sender_name) + " ";
    out += "<" + message.sender_address + ">\n";
  }
  if (!message.to.empty()) out += "To: " + AddressList(message.to) + "\n";
  if (!message.copies.empty()) out += "Cc: " + AddressList(message.copies) + "\n";
  if (!message.subject.empty()) out += "Subject: " + EncodedWords(message.subject) + "\n";
  out += "MIME-Version: 1.0\n";
  out += std::string("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\n\n";
  out += std::string("--") + kBoundary + "\n";
  out += "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: base64\n\n";
  // The wrapped body ends in a line feed or is empty after the blank line, so the next boundary
  // starts a line either way.
  out += Base64(platform::ToUtf8(platform::CodePage::k1252, message.text), true);
  for (const MailAttachment& attachment : message.attachments) {
    out += std::string("--") + kBoundary + "\n";
    out += "Content-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n";
    out += "Content-Disposition: attachment; " + FileNameParameter(attachment.file_name) + "\n\n";
    out += Base64(attachment.bytes, true);
  }
  out += std::string("--") + kBoundary + "--\n";
  return out;
}

}  // namespace dvras
