// DATAX layouts as data. The static_asserts check each layout's character count.
#include "accounting_converter/datax_layouts.h"

#include <array>

namespace zorb {
namespace {

// Holds one constant table per layout and picks the table by RELEASE, pairing it with its record
// length. WidthSum adds up a table during compilation, so a changed width that no longer fits the
// expected count stops the build.
template <std::size_t N>
constexpr int WidthSum(const std::array<LayoutEntry, N>& entries) {
  int sum = 0;
  for (const LayoutEntry& e : entries) sum += e.width;
  return sum;
}

constexpr std::array<LayoutEntry, 15> kDataxBase{{
    {205, 25, 9}, {210, 25, 9}, {215, 25, 9}, {220, 25, 9}, {105, 8, 13}, {107, 2, 14}, {100, 10, 9}, {260, 5, 15},
    {115, 13, 15}, {120, 4, 0}, {110, 5, 0}, {180, 7, 9}, {185, 7, 9}, {150, 15, 9}, {190, 2, 0},
}};
// Against the base, the fields 205 to 220 grow from 25 to 30 and 204 joins them. Field 140 has
// width 0 and adds nothing to the count.
constexpr std::array<LayoutEntry, 18> kDatax2{{
    {204, 30, 9}, {205, 30, 9}, {210, 30, 9}, {215, 30, 9}, {220, 30, 9}, {105, 8, 13}, {107, 2, 14}, {100, 10, 9},
    {260, 5, 15}, {115, 13, 15}, {120, 4, 0}, {110, 5, 0}, {180, 7, 9}, {185, 7, 9}, {150, 15, 9}, {190, 2, 0},
    {140, 0, 9}, {143, 2, 0},
}};
constexpr std::array<LayoutEntry, 18> kDatax3{{
    {204, 30, 9}, {205, 30, 9}, {210, 30, 9}, {215, 30, 9}, {220, 30, 9}, {105, 8, 13}, {107, 2, 14}, {100, 10, 9},
    {260, 5, 15}, {115, 13, 15}, {120, 7, 0}, {110, 7, 0}, {180, 7, 9}, {185, 7, 9}, {150, 15, 9}, {190, 2, 0},
    {140, 0, 9}, {143, 2, 0},
}};
// Names field 139 instead of 140 and adds 142 and 141 to the tax split: 235 + 2 + 5 = 242.
constexpr std::array<LayoutEntry, 20> kDatax4{{
    {204, 30, 9}, {205, 30, 9}, {210, 30, 9}, {215, 30, 9}, {220, 30, 9}, {105, 8, 13}, {107, 2, 14},
    {100, 10, 9}, {260, 5, 15}, {115, 13, 15}, {120, 7, 0}, {110, 7, 0}, {180, 7, 9}, {185, 7, 9},
    {150, 15, 9}, {190, 2, 0}, {139, 0, 9}, {143, 2, 0}, {142, 2, 0}, {141, 5, 15},
}};
constexpr std::array<LayoutEntry, 30> kDatax5{{
    {112, 3, 0},   {113, 4, 0},   {204, 30, 9}, {205, 30, 9}, {210, 30, 9}, {215, 30, 9}, {220, 30, 9},
    {155, 3, 0},   {105, 8, 13},  {107, 2, 14}, {153, 10, 9}, {100, 10, 9}, {125, 2, 0},  {115, 13, 15},
    {135, 1, 9},   {149, 11, 15}, {120, 7, 0},  {110, 7, 0},  {180, 7, 0},  {185, 7, 0},  {150, 15, 9},
    {190, 1, 0},   {139, 0, 9},   {143, 2, 0},  {183, 20, 9}, {184, 1, 9},  {186, 20, 9}, {189, 1, 9},
    {181, 7, 0},   {188, 7, 0},
}};

// Each sum must be the record length in DataxLayout less 2, here 180 - 2. The writer pads or cuts
// the line to that size before it adds CR LF, so change table, sum and length together.
static_assert(WidthSum(kDataxBase) == 178);
static_assert(WidthSum(kDatax2) == 230);
static_assert(WidthSum(kDatax3) == 235);
static_assert(WidthSum(kDatax4) == 242);
static_assert(WidthSum(kDatax5) == 319);

}  // namespace

Layout DataxLayout(int release) {
  switch (release) {
    case 2: return {kDatax2, 232};
    case 3: return {kDatax3, 237};
    case 4: return {kDatax4, 244};
    case 5: return {kDatax5, 321};
    // Also taken when the configuration has no RELEASE line, as release then stays 0.
    default: return {kDataxBase, 180};
  }
}

}  // namespace zorb
