// The names of the record locks held in the table server's process when its table objects
// have files of their own (SetSeparateServerFiles): a lock of another file object is then
// a lock of another handle to the system, which knows no name for it, where the server
// that shared one handle per file could always tell who held a lock. FileHandle enters
// each lock it takes in the system and removes it when it lets it go; its lock queries
// ask here for the locks of the other handles of the same file (File::Id). Outside that
// mode nothing is entered. Safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qvtdb::lock_names {

// Whether locks are entered: the table server's process with separate files.
bool Active();
void Held(std::uint64_t file, std::int64_t position, const void* handle, const std::string& name);
void Released(std::uint64_t file, std::int64_t position, const void* handle);
// The name of the holder of the lock at `position` (any handle's); false when none.
bool HolderOf(std::uint64_t file, std::int64_t position, std::string* name);
// Every lock of the file as (position, holder name), the newest first.
std::vector<std::pair<std::int64_t, std::string>> LocksOf(std::uint64_t file);

}  // namespace qvtdb::lock_names
