// Demo of what the libraries already do; grows with them.
#include <cstdio>

#include "platform/case_map.h"

int main() {
  char text[] = "stra\xDF" "e m\xFCller";
  platform::UpperInPlace1252(text, sizeof text - 1);
  std::printf("upper-cased 1252 bytes: ");
  for (const char* p = text; *p; ++p) std::printf("%02X ", static_cast<unsigned char>(*p));
  std::printf("\n");
  return 0;
}
