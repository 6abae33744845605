// Command-line splitting by the rules of the Windows C run time (the form used since
// 2008, where "" inside quotes is a literal quote and the quoted part goes on).
#include "platform/text/command_line.h"

#include "platform/text/char_class_internal.h"

namespace platform {
namespace {


std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

// The program name: quotes toggle, nothing is escaped.
std::size_t ReadProgramName(std::string_view text, std::size_t pos, std::string* name) {
  bool quoted = false;
  for (; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      name->push_back(c);
    }
  }
  return pos;
}

// One argument after the program name, starting at a non-blank character.
std::size_t ReadArgument(std::string_view text, std::size_t pos, std::string* argument) {
  bool quoted = false;
  while (pos < text.size()) {
    char c = text[pos];
    if (!quoted && IsBlank(c)) break;
    if (c == '\\') {
      std::size_t run = 0;
      while (pos < text.size() && text[pos] == '\\') {
        ++run;
        ++pos;
      }
      if (pos < text.size() && text[pos] == '"') {
        argument->append(run / 2, '\\');
        if (run % 2 == 1) {
          argument->push_back('"');
          ++pos;
        }
      } else {
        argument->append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
        argument->push_back('"');
        pos += 2;
      } else {
        quoted = !quoted;
        ++pos;
      }
      continue;
    }
    argument->push_back(c);
    ++pos;
  }
  return pos;
}

void AppendArguments(std::string_view text, std::size_t pos, std::vector<std::string>* out) {
  for (pos = SkipBlanks(text, pos); pos < text.size(); pos = SkipBlanks(text, pos)) {
    std::string argument;
    pos = ReadArgument(text, pos, &argument);
    out->push_back(std::move(argument));
  }
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> argv;
  std::size_t pos = SkipBlanks(command_line, 0);
  if (pos == command_line.size()) return argv;
  std::string program;
  pos = ReadProgramName(command_line, pos, &program);
  argv.push_back(std::move(program));
  AppendArguments(command_line, pos, &argv);
  return argv;
}

std::vector<std::string> SplitCommandArguments(std::string_view arguments) {
  std::vector<std::string> argv;
  AppendArguments(arguments, 0, &argv);
  return argv;
}

}  // namespace platform
