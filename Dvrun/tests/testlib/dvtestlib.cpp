// An extension library for the run time's tests: two plain exports that call cells bind
// to, and the resource lookup the run time asks libraries for.
#include <cstdint>
#include <cstring>

extern "C" {

__attribute__((visibility("default"))) int DVTestAdd(int a, int b) { return a + b; }
__attribute__((visibility("default"))) int DVTestNeg(int a) { return -a; }

// One resource: name "GRUSS", type 6, the bytes "Hallo".
__attribute__((visibility("default"))) int DVFindResource(const char* name, int type, const void** data,
                                                          std::uint32_t* length) {
  static const char kGreeting[] = "Hallo";
  if (type != 6 || std::strcmp(name, "GRUSS") != 0) return 0;
  *data = kGreeting;
  *length = sizeof kGreeting - 1;
  return 1;
}
}
