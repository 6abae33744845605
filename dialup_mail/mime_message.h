// One mail as the sendmail program reads it: headers, a UTF-8 text part and base64
// attachments in a multipart/mixed body. Texts come in code page 1252 and are converted
// here, at the edge. Lines end in a line feed, as sendmail's input does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dvras {

struct MailAttachment {
  std::string file_name;  // 1252, without folder
  std::string bytes;
};

struct MailMessage {
  std::string sender_name;     // 1252; may be empty
  std::string sender_address;  // may be empty: then no From header
  std::vector<std::string> to;
  std::vector<std::string> copies;
  std::string subject;  // 1252; empty: no Subject header
  std::string text;     // 1252
  std::vector<MailAttachment> attachments;
};

// Base64 of the bytes, in lines of 76 characters when `wrap` is set.
std::string Base64(std::string_view bytes, bool wrap);

// The text (1252) as RFC 2047 encoded words in UTF-8, folded onto continuation lines.
std::string EncodedWords(std::string_view text);

// The whole message. REQUIRES: no line break in any header text (the caller refuses
// such messages).
std::string BuildMimeMessage(const MailMessage& message);

}  // namespace dvras
