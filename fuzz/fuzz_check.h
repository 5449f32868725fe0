// The one way a fuzz target reports a broken invariant: stop at once, so that
// libFuzzer saves the input that did it.
#pragma once

namespace fuzz {

// Traps unless `holds`. A trap (rather than an exception or a message) keeps
// the reproducer minimal and works the same under every sanitizer.
inline void require(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace fuzz
