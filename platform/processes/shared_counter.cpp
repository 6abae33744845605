// The shared counter's object holds a table of slots, one per unit:
//
//   offset  size        meaning
//   0       4           magic "QVTC" (0x43545651), written once by whoever creates it
//   4       4           number of slots (kSlotCount)
//   8       56          reserved, zero
//   64      8 * slots   slot: 0 when free, else the owner's pid in the low 32 bits and the
//                       low 32 bits of its start time (clock ticks after boot, from
//                       /proc/<pid>/stat) in the high 32 bits
//
// The object lives only in memory and only on this machine, so native byte order is
// right here. Slots change only by compare-and-swap: a process fills a free slot with
// its identity, and frees its own slot or one whose owner has ended. The start time
// keeps a reused pid from counting as its dead predecessor; a zombie counts as ended.
//
// The object is per user (0600, uid in the name): a world-writable object would let any
// local user falsify or fill the table.
#include "platform/processes/shared_counter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/base/last_error.h"
#include "platform/processes/process_identity.h"

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x43545651;  // "QVTC" in little-endian byte order
constexpr std::uint32_t kSlotCount = 4096;
constexpr std::size_t kSlotsOffset = 64;
constexpr std::size_t kObjectSize = kSlotsOffset + kSlotCount * sizeof(std::uint64_t);
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ObjectName(std::string_view name) {
  return "/" + std::string(name) + "." + std::to_string(geteuid());
}

// Read once per process: a start time never changes, and a forked child, which has a pid
// of its own, does not match the remembered one.
std::uint64_t OwnIdentity() {
  static std::atomic<std::uint64_t> remembered{0};
  auto pid = static_cast<std::uint32_t>(getpid());
  std::uint64_t identity = remembered.load(std::memory_order_relaxed);
  if (identity != 0 && static_cast<std::uint32_t>(identity) == pid) return identity;
  ProcessState self = ReadProcessState(pid);
  identity = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(self.start_ticks)) << 32) | pid;
  if (self.start_time_known) remembered.store(identity, std::memory_order_relaxed);
  return identity;
}

bool OwnerRunning(std::uint64_t identity) {
  ProcessState owner = ReadProcessState(static_cast<std::uint32_t>(identity));
  if (!owner.running) return false;
  return !owner.start_time_known ||
         static_cast<std::uint32_t>(owner.start_ticks) == static_cast<std::uint32_t>(identity >> 32);
}

std::atomic_ref<std::uint64_t> Slot(void* memory, std::uint32_t index) {
  auto* slots = reinterpret_cast<std::uint64_t*>(static_cast<char*>(memory) + kSlotsOffset);
  return std::atomic_ref<std::uint64_t>(slots[index]);
}

}  // namespace

std::optional<SharedCounter> SharedCounter::Open(std::string_view name) {
  if (!ValidName(name)) {
    SetLastError(EINVAL);
    return std::nullopt;
  }
  int fd = shm_open(ObjectName(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    SetLastErrorFromErrno();
    return std::nullopt;
  }
  auto fail = [fd](int error) -> std::optional<SharedCounter> {
    close(fd);
    SetLastError(error);
    return std::nullopt;
  };
  struct stat info;
  if (fstat(fd, &info) != 0) return fail(errno);
  if (info.st_uid != geteuid()) return fail(EACCES);
  // Every opener makes sure of the size, so nobody maps past the end of a new object
  // that its creator has not sized yet; growing an object fills it with zeros.
  if (static_cast<std::size_t>(info.st_size) < kObjectSize &&
      ftruncate(fd, static_cast<off_t>(kObjectSize)) != 0) {
    return fail(errno);
  }
  void* memory = mmap(nullptr, kObjectSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) return fail(errno);
  close(fd);

  SharedCounter counter(memory);
  auto* header = static_cast<std::uint32_t*>(memory);
  std::uint32_t magic = 0;
  std::atomic_ref<std::uint32_t>(header[0]).compare_exchange_strong(magic, kMagic);
  // A fresh object held 0 and now holds the magic: then we were first.
  if (magic == 0) {
    std::atomic_ref<std::uint32_t>(header[1]).store(kSlotCount);
  } else if (magic != kMagic) {
    SetLastError(EPROTO);
    return std::nullopt;
  }
  return counter;
}

bool SharedCounter::Remove(std::string_view name) {
  if (!ValidName(name)) {
    SetLastError(EINVAL);
    return false;
  }
  if (shm_unlink(ObjectName(name).c_str()) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

SharedCounter::SharedCounter(SharedCounter&& other) noexcept
    : memory_(std::exchange(other.memory_, nullptr)) {}

SharedCounter& SharedCounter::operator=(SharedCounter&& other) noexcept {
  if (this != &other) {
    Unmap();
    memory_ = std::exchange(other.memory_, nullptr);
  }
  return *this;
}

SharedCounter::~SharedCounter() { Unmap(); }

void SharedCounter::Unmap() {
  if (memory_ != nullptr) munmap(memory_, kObjectSize);
  memory_ = nullptr;
}

bool SharedCounter::Increment() {
  const std::uint64_t identity = OwnIdentity();
  for (int round = 0; round < 2; ++round) {
    for (std::uint32_t i = 0; i < kSlotCount; ++i) {
      std::uint64_t expected = 0;
      if (Slot(memory_, i).compare_exchange_strong(expected, identity)) return true;
    }
    Value();  // frees the slots of ended processes for the second round
  }
  SetLastError(ENOSPC);
  return false;
}

bool SharedCounter::Decrement() {
  const std::uint64_t identity = OwnIdentity();
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    std::uint64_t expected = identity;
    if (Slot(memory_, i).compare_exchange_strong(expected, 0)) return true;
  }
  SetLastError(ENOENT);
  return false;
}

std::int32_t SharedCounter::Value() {
  std::int32_t count = 0;
  for (std::uint32_t i = 0; i < kSlotCount; ++i) {
    std::uint64_t owner = Slot(memory_, i).load();
    if (owner == 0) continue;
    if (OwnerRunning(owner)) {
      ++count;
    } else {
      Slot(memory_, i).compare_exchange_strong(owner, 0);
    }
  }
  return count;
}

}  // namespace platform
