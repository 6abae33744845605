#include "Dvr/shared_runner_handoff.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Dvr/runner_command.h"
#include "dvcommon/code_walk.h"
#include "dvcommon/dx_program.h"
#include "dvcommon/dx_reader.h"
#include "dvcommon/opcodes.h"
#include "platform/base/environment.h"
#include "platform/files/read_plain_file.h"
#include "platform/processes/replace_program.h"
#include "platform/text/codepage.h"

namespace dvr {

namespace {

constexpr const char* kSharedRunner = "dvr-shared";
// As the run time reads a program: no compiled program comes near this.
constexpr std::int64_t kMaxProgramFileSize = std::int64_t{256} << 20;

// The file name the run time reads for the program word: ".DX" is added to a name
// without an extension.
std::string ProgramFileName(std::string word) {
  std::size_t slash = word.find_last_of("\\/:");
  std::size_t dot = word.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) word += ".DX";
  return word;
}

// The program file where the run time looks first (the name as typed); empty when it is
// not there or cannot be read whole.
std::vector<std::uint8_t> ReadProgramAsTyped(const std::string& path) {
  std::string bytes;
  // Only a plain file: a fifo by the name would hold the runner before the run time says why.
  if (!platform::ReadPlainFile(path, kMaxProgramFileSize, &bytes).ok()) return {};
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The instructions that bring a library, a module or another program in at run time.
bool LoadsAnything(std::uint32_t opcode) {
  using dvcommon::Opcode;
  return opcode == static_cast<std::uint32_t>(Opcode::kCLOAD) ||
         opcode == static_cast<std::uint32_t>(Opcode::kLOADFILE) ||
         opcode == static_cast<std::uint32_t>(Opcode::kSTARTTASK) ||
         opcode == static_cast<std::uint32_t>(Opcode::kSTARTTHREAD);
}

bool ProgramCanLoadSomething(const std::vector<std::uint8_t>& image) {
  dvcommon::DxProgram program;
  if (!dvcommon::DecodeDxImage(image, &program).ok()) return true;
  if (!program.modules.empty() || !program.libraries.empty()) return true;
  const std::vector<std::uint8_t>& code = program.segment(dvcommon::Segment::kCode).bytes;
  dvcommon::CodeMap map;
  if (!dvcommon::CodeMap::Build(code, &map).ok()) return true;
  for (std::int64_t offset = 0; offset < map.size_in_bytes(); offset += 4) {
    if (map.IsInstruction(offset) && LoadsAnything(map.OpcodeAt(offset))) return true;
  }
  return false;
}

}  // namespace

bool RunNeedsSharedRunner(int argc, char** argv, std::vector<std::uint8_t>* image) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.push_back(platform::FromUtf8(platform::CodePage::k1252, argv[i]));
  const RunnerCommand command = ParseRunnerCommand(words);
  if (command.debug) return true;
  if (!command.program) return false;  // only notices: nothing is loaded
  *image = ReadProgramAsTyped(ProgramFileName(*command.program));
  return image->empty() || ProgramCanLoadSomething(*image);
}

int RunInSharedRunner(char** argv) {
  const std::string path = platform::ProgramFolder() + "/" + kSharedRunner;
  std::fflush(nullptr);
  const int error = platform::ReplaceProgram(path, argv);
  std::fprintf(stderr, "Cannot start %s: %s\n", path.c_str(), std::strerror(error));
  return 1;
}

}  // namespace dvr
