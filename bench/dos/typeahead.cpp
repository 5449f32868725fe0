// AHEAD.COM COUNT PROGRAM.COM: runs PROGRAM.COM with COUNT Enter keys typed
// ahead in the BIOS's own keyboard buffer, so that the program reads every
// key through the BIOS as a user's (int 16h, and in DOSBox at no emulated
// cost) and never waits. The BIOS's buffer holds 15 keys: for the run its
// start and end (0040:0080 and 0040:0082, offsets from segment 0040h) are
// pointed at a larger one in this program's memory, and put back after.
//
// After the run it saves the screen as SCREEN.BIN (the DOS tests' screen
// file, runner_dos.h) and writes AHEAD.TXT: "status S keys-left N", or
// "error TEXT". Its own status is the program's.
#include <array>
#include <cstdint>
#include <string_view>

#include "console/dos/far_memory.h"
#include "runner_dos.h"

namespace {

using console::kBiosDataSegment;
using console::peekFarWord;
using console::pokeFarWord;

constexpr std::uint16_t kBufferHead = 0x1A;
constexpr std::uint16_t kBufferTail = 0x1C;
constexpr std::uint16_t kBufferStart = 0x80;
constexpr std::uint16_t kBufferEnd = 0x82;
constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::size_t kMostKeys = 1000;

// One slot more than the keys: a full ring has its tail just behind its head.
std::array<std::uint16_t, kMostKeys + 1> keys;

std::array<char, 80> report;
std::size_t reportSize = 0;

void note(std::string_view text) {
  for (char c : text) {
    if (reportSize < report.size()) report[reportSize++] = c;
  }
}

void noteNumber(unsigned value) {
  char digits[10];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) note({&digits[--length], 1});
}

struct Arguments {
  unsigned count = 0;
  std::array<char, 13> program{};
};

// COUNT and PROGRAM from the command tail at PSP:0080h.
bool readArguments(Arguments& arguments) {
  std::uint16_t psp = runner::codeSegment();
  std::uint8_t length = console::peekFarByte(psp, 0x80);
  std::array<char, 128> tail{};
  for (std::uint8_t i = 0; i < length && i < tail.size(); ++i) {
    tail[i] = static_cast<char>(console::peekFarByte(psp, static_cast<std::uint16_t>(0x81 + i)));
  }
  std::string_view rest(tail.data(), length);
  auto word = [&rest]() {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ' && rest[end] != '\r') ++end;
    std::string_view found = rest.substr(0, end);
    rest.remove_prefix(found.size());
    return found;
  };
  std::string_view count = word();
  std::string_view program = word();
  if (count.empty() || program.empty() || program.size() >= arguments.program.size()) return false;
  for (char digit : count) {
    if (digit < '0' || digit > '9') return false;
    arguments.count = arguments.count * 10 + static_cast<unsigned>(digit - '0');
    if (arguments.count > kMostKeys) return false;
  }
  for (std::size_t i = 0; i < program.size(); ++i) arguments.program[i] = program[i];
  return true;
}

struct BiosBuffer {
  std::uint16_t start, end, head, tail;
};

BiosBuffer biosBuffer() {
  return {peekFarWord(kBiosDataSegment, kBufferStart), peekFarWord(kBiosDataSegment, kBufferEnd),
          peekFarWord(kBiosDataSegment, kBufferHead), peekFarWord(kBiosDataSegment, kBufferTail)};
}

// With interrupts off, so that the keyboard's handler never sees half of it.
void setBiosBuffer(const BiosBuffer& buffer) {
  asm volatile("cli" ::: "memory");
  pokeFarWord(kBiosDataSegment, kBufferStart, buffer.start);
  pokeFarWord(kBiosDataSegment, kBufferEnd, buffer.end);
  pokeFarWord(kBiosDataSegment, kBufferHead, buffer.head);
  pokeFarWord(kBiosDataSegment, kBufferTail, buffer.tail);
  asm volatile("sti" ::: "memory");
}

extern "C" char __memory_paragraphs[];

int run() {
  Arguments arguments;
  if (!readArguments(arguments)) {
    note("error usage: AHEAD COUNT PROGRAM.COM");
    return 0xFD;
  }
  // The larger buffer as offsets from segment 0040h: it must lie within
  // that segment's 64 KiB, which a program loaded low does.
  std::uint32_t linear = std::uint32_t{runner::codeSegment()} * 16 +
                         static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(keys.data()));
  std::uint32_t start = linear - std::uint32_t{kBiosDataSegment} * 16;
  if (start + sizeof keys > 0x10000) {
    note("error loaded too high for the keyboard buffer");
    return 0xFD;
  }
  auto paragraphs =
      static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(__memory_paragraphs));
  if (runner::shrinkMemory(paragraphs) != 0) {
    note("error memory not shrunk");
    return 0xFD;
  }

  for (unsigned i = 0; i < arguments.count; ++i) keys[i] = kEnter;
  BiosBuffer before = biosBuffer();
  auto offset = static_cast<std::uint16_t>(start);
  setBiosBuffer({offset, static_cast<std::uint16_t>(offset + 2 * (arguments.count + 1)), offset,
                 static_cast<std::uint16_t>(offset + 2 * arguments.count)});
  std::uint16_t status = 0;
  int error = runner::execute(arguments.program.data(), status);
  BiosBuffer after = biosBuffer();
  setBiosBuffer({before.start, before.end, before.start, before.start});
  if (error != 0) {
    note("error exec ");
    noteNumber(static_cast<unsigned>(error));
    return 0xFD;
  }

  if (runner::saveTextScreen("SCREEN.BIN") != 0) {
    note("error screen not saved");
    return 0xFD;
  }
  unsigned ring = 2 * (arguments.count + 1);
  unsigned waiting = (after.tail + ring - after.head) % ring / 2;
  note("status ");
  noteNumber(status & 0xFFu);
  note(" keys-left ");
  noteNumber(waiting);
  return status & 0xFF;
}

}  // namespace

int main() {
  int status = run();
  note("\r\n");
  static_cast<void>(runner::writeWholeFile("AHEAD.TXT", {report.data(), reportSize}));
  runner::exitProcess(static_cast<std::uint8_t>(status));
}
