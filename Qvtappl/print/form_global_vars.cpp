// The 13 system variables in the order form documents declare them.
#include "Qvtappl/print/form_global_vars.h"

namespace {

// Keeps the table private to this file and hands out a pointer to its first row, so callers reach
// the rows by position alone.
constexpr FormGlobalVar kFormGlobalVars[] = {
    {"INT", "PageNumber"},        {"INT", "AppCurrentPos"},    {"STRING", "TempString"},
    {"INT", "PosEditInsert"},     {"INT", "PosEditType"},      {"STRING", "AppBelegNummer"},
    {"INT", "AppBelegArt"},       {"STRING", "AppDatum"},      {"REAL", "TempReal"},
    {"STRING", "GVFormName"},     {"STRING", "GVFormTemplate"}, {"INT", "GroupFlags"},
    {"INT", "PrintFlags"},
};
// Adding or dropping a row without changing the header's count stops the build.
static_assert(sizeof kFormGlobalVars / sizeof kFormGlobalVars[0] == kFormGlobalVarCount);

}  // namespace

const FormGlobalVar* GetGlobalVars() { return kFormGlobalVars; }
