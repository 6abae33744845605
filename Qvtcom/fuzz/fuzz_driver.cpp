// Stand-alone driver for the fuzz targets of every library (qvt_fuzz_target) where
// libFuzzer is missing (g++): runs the target once over each file named on the command
// line, so inputs that a clang fuzzing run found can be replayed and debugged with any
// compiler.
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::FILE* in = std::fopen(argv[i], "rb");
    if (in == nullptr) {
      std::fprintf(stderr, "cannot open %s\n", argv[i]);
      return 1;
    }
    std::vector<std::uint8_t> bytes;
    int c;
    while ((c = std::getc(in)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(in);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    std::printf("%s: done\n", argv[i]);
  }
  return 0;
}
