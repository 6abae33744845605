// The designer flag: a process-wide atomic (worker threads read it while the GUI thread
// sets it) and a per-thread value that a scope puts over it.
#include "Qvtappl/program/designer_flag.h"

#include <atomic>

namespace {

std::atomic<bool> designerFlag{false};
thread_local int threadDesignerFlag = -1;  // -1: no scope open on this thread

}  // namespace

bool IsMorv() {
  if (threadDesignerFlag >= 0) return threadDesignerFlag != 0;
  return designerFlag.load(std::memory_order_acquire);
}

void SetMorv(bool designer) { designerFlag.store(designer, std::memory_order_release); }

DesignerFlagScope::DesignerFlagScope(bool designer) : previous_(threadDesignerFlag) {
  threadDesignerFlag = designer ? 1 : 0;
}

DesignerFlagScope::~DesignerFlagScope() { threadDesignerFlag = previous_; }
