// A stand-in for votelist.com while the shared run is not yet built for
// DOS: the DOS console owner and the vote file's DOS calls, driven as the
// run drives them. It lists each record's name, age and comment texts
// (their counted bytes as they are) and pauses after each record.
#include <cstdint>
#include <string_view>

#include "console/dos/console_owner.h"
#include "votes/dos/dos_file.h"

namespace {

using console::ConsoleStatus;

console::DosConsoleOwner owner;
// Holds one record at a time: each read overwrites it, so a view from counted() is good only until
// the next read.
std::uint8_t record[480];

std::string_view counted(std::size_t offset) {
  std::size_t length = record[offset];
  // The count byte may claim more than the record holds. At offset 395 only 480 - 395 - 1 = 84
  // bytes follow it, so a count of 200 gives 84.
  if (length > 480 - offset - 1) length = 480 - offset - 1;
  return {reinterpret_cast<const char*>(record + offset + 1), length};
}

// A key with two codes takes two readKey() calls, so such a key answers this record's pause and
// the next one's.
bool heldSecond = false;
std::uint8_t second = 0;

ConsoleStatus readKey(std::uint8_t& code) {
  if (heldSecond) {
    heldSecond = false;
    code = second;
    return ConsoleStatus::success();
  }
  for (;;) {
    if (ConsoleStatus noted = owner.takeNoted(); !noted.ok()) return noted;
    console::KeyCodes codes;
    if (owner.takeKey(codes)) {
      // A 3 counts as a break only when it stands alone; as the first of two codes it is returned
      // like any other.
      if (!codes.hasSecond && codes.first == 3) return owner.endWithBreak();
      code = codes.first;
      heldSecond = codes.hasSecond;
      second = codes.second;
      return ConsoleStatus::success();
    }
    if (!owner.inputAtHand()) static_cast<void>(owner.sendOutput());
    static_cast<void>(owner.waitForInput());
  }
}

ConsoleStatus writeLine(std::string_view text) {
  if (ConsoleStatus noted = owner.takeNoted(); !noted.ok()) return noted;
  return owner.writeLine(text);
}

void writeOut(std::string_view text) {
  asm volatile("int $0x21"
               :
               : "a"(0x4000), "b"(1), "c"(text.size()), "d"(text.data())
               : "memory", "cc");
}

int run() {
  static_cast<void>(owner.start());
  static_cast<void>(owner.clearScreen());
  std::uint16_t handle = 0;
  if (votes::dos::openExisting("NUVVOTES.DAT", votes::dos::kReadWriteDenyNone, handle) != 0) {
    return 8;
  }
  std::uint32_t size = 0;
  std::uint32_t ignored = 0;
  // Seeking to the end yields the size; the second seek puts reading back at the first record.
  if (votes::dos::seek(handle, votes::dos::SeekFrom::end, 0, size) != 0 ||
      votes::dos::seek(handle, votes::dos::SeekFrom::start, 0, ignored) != 0) {
    return 1;
  }
  // The division drops a partial record at the end: 1000 bytes give 2 records.
  for (std::uint32_t number = 0; number < size / 480; ++number) {
    std::uint16_t got = 0;
    // The size was taken before the pauses, so a file cut short meanwhile shows up here as a short
    // read.
    if (votes::dos::read(handle, record, 480, got) != 0 || got != 480) {
      static_cast<void>(owner.release());
      writeOut("Runtime error 100 at 0002:0020.\r\n");
      return 100;
    }
    for (std::size_t offset : {0u, 61u, 395u}) {
      if (ConsoleStatus status = writeLine(counted(offset)); !status.ok()) return 255;
    }
    std::uint8_t code = 0;
    if (ConsoleStatus status = readKey(code); !status.ok()) return 255;
  }
  static_cast<void>(votes::dos::close(handle));
  return 0;
}

}  // namespace

int main() {
  int status = run();
  // Every return from run() comes through here, even the one that has already released the
  // console.
  static_cast<void>(owner.release());
  asm volatile("int $0x21" : : "a"(0x4C00 | (status & 0xFF)));
  __builtin_unreachable();
}
