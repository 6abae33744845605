// The call-back code of a record that is ready, shared by the record runs and the owners
// of chosen records: a run offers each record that passed its test to its parent window
// with it, and an info list, the info box or a sub-maintenance hands a chosen record to
// its owner with it (first: a new 64-bit record link, which the owner takes over and
// frees). Qt-free.
#pragma once

inline constexpr int kEventRecordReady = 4122;
