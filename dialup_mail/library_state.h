// The one lock of the library. Scripts call the exports from their run-time thread, but
// SCCALL runs an export on a thread of its own, so every export that touches the
// library's state (phone-book list, connections, last error, mail gate, sessions) holds
// this lock while it does.
#pragma once

#include <mutex>

namespace dvras {

std::mutex& StateMutex();

}  // namespace dvras
