// The interrupt vectors the console takes while it runs, and DOS's break
// check:
//
// - int 1Bh, which the BIOS calls for Ctrl-Break, and int 23h, which DOS
//   calls when its own check finds Ctrl-C, only note the break key: the
//   console acts on it at its next operation, and DOS never ends the program
//   before the vectors are back;
// - int 24h, DOS's critical-error handler, fails the call that met the
//   error, so a disk error is an error number and not "Abort, Retry, Fail?";
// - DOS's break check (BREAK) is off, so that DOS does not take a Ctrl-C
//   from the keyboard while it reads the vote file: the console sees it.
//
// The handlers are a few bytes of 16-bit code each; everything is put back
// on every way out, before the program ends.
#pragma once

#include <cstdint>

#include "system/dos/dos_calls.h"

namespace console {

class BreakVectors {
 public:
  void take();
  // Puts back what take() changed; does nothing the second time.
  void putBack();
  // Whether the break key was noted since the last call.
  bool takeNoted();

 private:
  bool taken_ = false;
  sys::dos::FarPointer ctrlBreak_;
  sys::dos::FarPointer controlC_;
  sys::dos::FarPointer criticalError_;
  std::uint8_t breakCheck_ = 0;
};

}  // namespace console
