// Turns the bytes a terminal sends for key presses into PC key codes.
//
// A pure function over bytes: it says whether the bytes at the front of the
// input are a whole key press, or whether more bytes are needed to tell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/pc_keys.h"

namespace console {

struct KeyDecodeResult {
  enum class Kind {
    needMore,  // the bytes so far may be the start of a longer key press
    key,       // the first `consumed` bytes are one key press
    breakKey,  // the first `consumed` bytes are the break key, Ctrl+C: no codes
    notKey,    // the first `consumed` bytes are a whole report that is no key
               // press on the PC (a key let go, a modifier or lock key alone):
               // they are to be skipped
  };
  Kind kind = Kind::needMore;
  std::size_t consumed = 0;
  KeyCodes codes;
};

// Decodes the key press at the front of `input`.
//
// `moreMayFollow` says whether further bytes may still arrive for it: the
// caller passes true while the terminal may yet send the rest of a sequence,
// and false once a short wait has passed with nothing more (so a lone ESC is
// the Escape key, and a cut-off sequence is settled as one key press).
// With moreMayFollow false and a non-empty input, the result is always a key,
// the break key or a report that is no key, with consumed >= 1. With an
// empty input the result is needMore.
KeyDecodeResult decodeKey(std::span<const std::uint8_t> input, bool moreMayFollow);

}  // namespace console
