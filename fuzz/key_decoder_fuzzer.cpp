// Fuzzes the key decoder with whatever bytes a terminal (or a user pasting
// into it) might send.
//
// The input is decoded key after key the way the console does it: first with
// more bytes possibly to come, and where that asks for more, settled with
// nothing more to come. The target traps when a result breaks the decoder's
// promises: consumed stays within the input, settling always yields a key (or
// a report that is no key press) of at least one byte, so decoding a whole
// input ends, and a key with a second code has 0 as its first and a scan
// code as its second: no key gives 0, 0, the word the PC's BIOS leaves
// after Ctrl-Break.
//
// It also checks that a key press, once decided, stays decided: when a prefix
// of the bytes already decodes to a key, the longer input decodes to the same
// key. Otherwise the key a user gets would depend on how the terminal's bytes
// happened to be split between reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/key_decoder.h"
#include "fuzz_check.h"

namespace {

using console::decodeKey;
using console::KeyDecodeResult;
using fuzz::require;
using Bytes = std::span<const std::uint8_t>;

// Longer prefixes than this are not tried: no key press the terminal sends is
// anywhere near as long, and trying all of them would make a long input slow.
constexpr std::size_t kLongestPrefixTried = 64;

void checkKey(const KeyDecodeResult& result, Bytes input) {
  require(result.kind != KeyDecodeResult::Kind::needMore);
  require(result.consumed >= 1);
  require(result.consumed <= input.size());
  if (result.codes.hasSecond) require(result.codes.first == 0 && result.codes.second != 0);
}

// The result for the front of `input` when the decoder is shown its bytes one
// more at a time, as they might arrive from the terminal, and the same answer
// for the whole of `input` once a prefix was enough.
void checkDecidedEarly(Bytes input, const KeyDecodeResult& whole) {
  std::size_t tried = std::min(input.size(), kLongestPrefixTried);
  for (std::size_t length = 1; length <= tried; ++length) {
    Bytes prefix = input.first(length);
    KeyDecodeResult early = decodeKey(prefix, true);
    require(early.consumed <= prefix.size());
    if (early.kind != KeyDecodeResult::Kind::needMore) {
      checkKey(early, prefix);
      require(whole.kind == early.kind);
      require(whole.consumed == early.consumed);
      require(whole.codes == early.codes);
      return;
    }
    // A cut-off key press settles as a key wherever the cut falls.
    checkKey(decodeKey(prefix, false), prefix);
  }
}

// One key press at the front of `input`, decoded as the console does.
std::size_t decodeOne(Bytes input) {
  KeyDecodeResult result = decodeKey(input, true);
  require(result.consumed <= input.size());
  checkDecidedEarly(input, result);
  if (result.kind == KeyDecodeResult::Kind::needMore) {
    result = decodeKey(input, false);
  }
  checkKey(result, input);

  // A printable ASCII byte that does not start a sequence is its own key.
  std::uint8_t lead = input.front();
  if (lead >= 0x20 && lead < 0x7F) {
    require(result.kind == KeyDecodeResult::Kind::key);
    require(result.consumed == 1);
    require(!result.codes.hasSecond);
    require(result.codes.first == lead);
  }
  return result.consumed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  require(decodeKey({}, true).kind == KeyDecodeResult::Kind::needMore);
  require(decodeKey({}, false).kind == KeyDecodeResult::Kind::needMore);

  // Every key uses at least one byte (checkKey sees to it), so this ends.
  for (Bytes input(data, size); !input.empty();) {
    input = input.subspan(decodeOne(input));
  }
  return 0;
}
