#include "console/dos/break_vectors.h"

extern "C" {
// Set by the handlers, cleared by takeNoted.
volatile std::uint8_t votelistBreakNoted = 0;
void votelistBreakHandler();
void votelistCriticalErrorHandler();
}

// The handlers run with only CS known to be the program's segment.
asm(R"(
  .pushsection .text.votelist_break_handlers,"ax",@progbits
  .code16
  .globl votelistBreakHandler
votelistBreakHandler:
  movb $1, %cs:votelistBreakNoted
  iret
  .globl votelistCriticalErrorHandler
votelistCriticalErrorHandler:
  movb $3, %al
  iret
  .code16gcc
  .popsection
)");

namespace console {
namespace {

using sys::dos::breakCheck;
using sys::dos::interruptVector;
using sys::dos::setBreakCheck;
using sys::dos::setInterruptVector;

constexpr std::uint8_t kCtrlBreakVector = 0x1B;
constexpr std::uint8_t kControlCVector = 0x23;
constexpr std::uint8_t kCriticalErrorVector = 0x24;

sys::dos::FarPointer handler(void (*code)()) {
  return {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(code)),
          sys::dos::codeSegment()};
}

}  // namespace

void BreakVectors::take() {
  if (taken_) return;
  ctrlBreak_ = interruptVector(kCtrlBreakVector);
  controlC_ = interruptVector(kControlCVector);
  criticalError_ = interruptVector(kCriticalErrorVector);
  breakCheck_ = breakCheck();
  votelistBreakNoted = 0;

  setInterruptVector(kCtrlBreakVector, handler(votelistBreakHandler));
  setInterruptVector(kControlCVector, handler(votelistBreakHandler));
  setInterruptVector(kCriticalErrorVector, handler(votelistCriticalErrorHandler));
  setBreakCheck(0);
  taken_ = true;
}

void BreakVectors::putBack() {
  if (!taken_) return;
  setBreakCheck(breakCheck_);
  setInterruptVector(kCtrlBreakVector, ctrlBreak_);
  setInterruptVector(kControlCVector, controlC_);
  setInterruptVector(kCriticalErrorVector, criticalError_);
  taken_ = false;
}

bool BreakVectors::takeNoted() {
  if (votelistBreakNoted == 0) return false;
  votelistBreakNoted = 0;
  return true;
}

}  // namespace console
