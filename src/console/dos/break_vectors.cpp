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

constexpr std::uint8_t kCtrlBreakVector = 0x1B;
constexpr std::uint8_t kControlCVector = 0x23;
constexpr std::uint8_t kCriticalErrorVector = 0x24;

// int 21h AH=35h: the vector, in ES:BX.
InterruptVector vector(std::uint8_t number) {
  InterruptVector result;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
               : "=b"(result.offset), "=r"(result.segment)
               : "a"(std::uint16_t(0x3500 | number))
               : "cc");
  return result;
}

// int 21h AH=25h: the vector from DS:DX.
void setVector(std::uint8_t number, InterruptVector to) {
  asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(std::uint16_t(0x2500 | number)), "r"(to.segment), "d"(to.offset)
               : "cc", "memory");
}

std::uint16_t codeSegment() {
  std::uint16_t segment;
  asm("movw %%cs, %w0" : "=r"(segment));
  return segment;
}

InterruptVector handler(void (*code)()) {
  return {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(code)), codeSegment()};
}

// int 21h AX=3300h and 3301h: DOS's break check, 0 off and 1 on.
std::uint8_t breakCheck() {
  std::uint16_t state;
  asm volatile("int $0x21" : "=d"(state) : "a"(0x3300) : "cc");
  return static_cast<std::uint8_t>(state & 0xFFu);
}

void setBreakCheck(std::uint8_t state) {
  asm volatile("int $0x21" : : "a"(0x3301), "d"(std::uint16_t{state}) : "cc", "memory");
}

}  // namespace

void BreakVectors::take() {
  if (taken_) return;
  ctrlBreak_ = vector(kCtrlBreakVector);
  controlC_ = vector(kControlCVector);
  criticalError_ = vector(kCriticalErrorVector);
  breakCheck_ = breakCheck();
  votelistBreakNoted = 0;

  setVector(kCtrlBreakVector, handler(votelistBreakHandler));
  setVector(kControlCVector, handler(votelistBreakHandler));
  setVector(kCriticalErrorVector, handler(votelistCriticalErrorHandler));
  setBreakCheck(0);
  taken_ = true;
}

void BreakVectors::putBack() {
  if (!taken_) return;
  setBreakCheck(breakCheck_);
  setVector(kCtrlBreakVector, ctrlBreak_);
  setVector(kControlCVector, controlC_);
  setVector(kCriticalErrorVector, criticalError_);
  taken_ = false;
}

bool BreakVectors::takeNoted() {
  if (votelistBreakNoted == 0) return false;
  votelistBreakNoted = 0;
  return true;
}

}  // namespace console
