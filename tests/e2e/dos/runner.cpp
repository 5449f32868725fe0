// RUNNER.COM SCRIPT: runs a DOS program the way the DOS tests need it run,
// and writes down what it saw.
//
// The script sets the screen up, names the program, and says which keys
// the keyboard gives and when. The runner hooks int 16h and serves the key
// words itself, so the program sees them exactly as it would see a user's
// keys in the BIOS's buffer (AH=00h/01h with the BIOS's filtering of the
// enhanced keys, AH=10h/11h without). A "wait" is a blocking read
// (AH=00h or 10h) with no key left: at each, the runner saves the screen as
// PAUSEnn.BIN (nn from 01), then acts out the script's next wait line.
// After the program ends it saves FINAL.BIN and writes RESULT.TXT.
//
// Script lines (numbers in hex where they are key words, attributes,
// characters or modes, in decimal otherwise):
//   program NAME.COM   the program, started with an empty command tail
//   mode M             int 10h AH=00h: video mode M
//   rows 43|50         the VGA's 43 or 50 rows (8x8 font) in mode 3
//   page P             int 10h AH=05h: the page shown
//   fill A C           every cell of the page: character C in attribute A
//   cursor ROW COLUMN  the BIOS cursor
//   paint A            the attribute of the cell at the cursor
//   memory P           DOS's largest free block P paragraphs as the program
//                      is started (MEM's largest executable program size)
//   environment N      the program started with an environment of one string
//                      of N bytes with its NUL, from 3 to 2048 (the lines
//                      SET shows and a byte for each), not the runner's own
//   keyboard84         the BIOS data area says no enhanced keyboard (0040:0096
//                      bit 4 clear) while the program runs
//   typed K...         key words in the buffer when the program starts
//   wait K...          at the next wait: the key words typed
//   wait break         at the next wait: Ctrl-Break (int 1Bh, then 0000h)
//   wait cut SIZE K... at the next wait: NUVVOTES.DAT cut to SIZE bytes,
//                      then the key words typed
//
// RESULT.TXT, a line each:
//   status S ending E   the program's status and how it ended (AH=4Dh)
//   waits N             how many waits
//   took XX ...         the vectors among 1Bh, 23h and 24h that pointed into
//                       the program at its first wait
//   break-check B       DOS's BREAK setting (1 on) at the first wait; the
//                       runner turns it on for the program's start
//   keys-left N         key words still unread when it ended
//   functions XX ...    the int 16h functions the program called, of 00h,
//                       01h, 10h and 11h
//   vector XX changed   a vector the program did not put back (the runner
//                       puts it back); 22h (set by every exec), 1Fh and 43h
//                       (the fonts, which a mode set moves) are not compared
//   break-check changed DOS's BREAK setting is not back on
//   script-ended W      the program waited at wait W with the script done:
//                       it got Ctrl-Break
//   ended-by-runner     it waited once more after that, and the runner ended
//                       it (int 21h AH=4Ch from the hook, status FEh)
//   error TEXT          the runner could not do what the script said
#include <array>
#include <cstdint>
#include <string_view>

#include "console/dos/far_memory.h"
#include "runner_dos.h"

namespace runner {
namespace {

using console::peekFarByte;
using console::peekFarWord;
using console::pokeFarWord;

constexpr std::uint8_t kKeyboardVector = 0x16;
constexpr std::uint8_t kTerminateVector = 0x22;
constexpr const char* kVoteFileName = "NUVVOTES.DAT";

// ------------------------------------------------------------ the log

std::array<char, 2048> logText;
std::size_t logSize = 0;

void log(std::string_view text) {
  for (char c : text) {
    if (logSize < logText.size()) logText[logSize++] = c;
  }
}

void logNumber(unsigned value, unsigned base = 10, int digits = 1) {
  char buffer[12];
  int length = 0;
  do {
    buffer[length++] = "0123456789ABCDEF"[value % base];
    value /= base;
  } while (value != 0 || length < digits);
  while (length > 0) log({&buffer[--length], 1});
}

void logLine(std::string_view text) {
  log(text);
  log("\r\n");
}

// ------------------------------------------------------------ the script

struct Step {
  enum class Kind : std::uint8_t { keys, ctrlBreak };
  Kind kind = Kind::keys;
  bool cut = false;
  std::uint32_t cutSize = 0;
  std::uint8_t firstKey = 0;  // the keys are keys[firstKey, firstKey + keyCount)
  std::uint8_t keyCount = 0;
};

constexpr std::size_t kMostKeys = 200;
constexpr std::size_t kMostSteps = 64;

std::array<std::uint16_t, kMostKeys> scriptKeys;
std::size_t scriptKeyCount = 0;
std::array<Step, kMostSteps> steps;
std::size_t stepCount = 0;
std::array<char, 13> programName{};

std::array<char, 4096> scriptText;

struct Words {
  std::string_view rest;
  std::string_view next() {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != ' ') ++end;
    std::string_view word(rest.data(), end);
    rest.remove_prefix(end);
    return word;
  }
};

bool number(std::string_view word, unsigned base, std::uint32_t& value) {
  if (word.empty()) return false;
  value = 0;
  for (char c : word) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    if (digit >= base) return false;
    value = value * base + digit;
  }
  return true;
}

bool hexByte(Words& words, std::uint8_t& value) {
  std::uint32_t read = 0;
  if (!number(words.next(), 16, read) || read > 0xFF) return false;
  value = static_cast<std::uint8_t>(read);
  return true;
}

bool decimal(Words& words, std::uint32_t& value) { return number(words.next(), 10, value); }

// Key words to the end of the line.
bool keys(Words& words, std::uint8_t& first, std::uint8_t& count) {
  first = static_cast<std::uint8_t>(scriptKeyCount);
  for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
    std::uint32_t key = 0;
    if (!number(word, 16, key) || key > 0xFFFF || scriptKeyCount == kMostKeys) return false;
    scriptKeys[scriptKeyCount++] = static_cast<std::uint16_t>(key);
  }
  count = static_cast<std::uint8_t>(scriptKeyCount - first);
  return true;
}

// The memory to leave the program, in paragraphs; 0 for all there is.
std::uint32_t memoryLeft = 0;

// The environment the program is started with, if not the runner's: one
// string, "E=" and x's, then the NUL that ends the strings. DOS takes an
// environment by its segment, so it starts on a paragraph.
alignas(16) std::array<char, 2048 + 1> environment;
bool ownEnvironment = false;

bool makeEnvironment(std::uint32_t size) {
  if (size < 3 || size >= environment.size()) return false;
  environment.fill('x');
  environment[0] = 'E';
  environment[1] = '=';
  environment[size - 1] = 0;
  environment[size] = 0;
  ownEnvironment = true;
  return true;
}

std::uint16_t environmentSegment() {
  if (!ownEnvironment) return 0;
  auto offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(environment.data()));
  return static_cast<std::uint16_t>(codeSegment() + offset / 16);
}

// Whether the BIOS data area is to say there is no enhanced keyboard.
bool keyboard84 = false;

// The keys typed before the program starts.
std::uint8_t typedFirst = 0;
std::uint8_t typedCount = 0;

bool setUpLine(std::string_view line) {
  Words words{line};
  std::string_view command = words.next();
  if (command.empty() || command.front() == '#') return true;
  if (command == "program") {
    std::string_view name = words.next();
    if (name.empty() || name.size() >= programName.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) programName[i] = name[i];
    return true;
  }
  if (command == "mode") {
    std::uint8_t mode = 0;
    if (!hexByte(words, mode)) return false;
    setVideoMode(mode);
    return true;
  }
  if (command == "page") {
    std::uint32_t shown = 0;
    if (!decimal(words, shown) || shown > 7) return false;
    selectPage(static_cast<std::uint8_t>(shown));
    return true;
  }
  if (command == "rows") {
    std::uint32_t rows = 0;
    if (!decimal(words, rows) || (rows != 43 && rows != 50)) return false;
    if (rows == 43) select350ScanLines();
    setVideoMode(3);
    loadSmallFont();
    return true;
  }
  std::uint8_t page = peekFarByte(console::kBiosDataSegment, console::kBiosActivePage);
  std::uint16_t segment =
      peekFarByte(console::kBiosDataSegment, console::kBiosVideoMode) == 7 ? 0xB000 : 0xB800;
  std::uint16_t start = peekFarWord(console::kBiosDataSegment, console::kBiosPageOffset);
  unsigned columns = peekFarWord(console::kBiosDataSegment, console::kBiosColumns);
  unsigned rows = peekFarByte(console::kBiosDataSegment, console::kBiosRowsLessOne) + 1u;
  std::uint16_t cursor =
      peekFarWord(console::kBiosDataSegment,
                  static_cast<std::uint16_t>(console::kBiosCursorPositions + 2 * page));
  std::uint16_t cursorCell =
      static_cast<std::uint16_t>(start + 2 * ((cursor >> 8) * columns + (cursor & 0xFFu)));
  if (command == "fill") {
    std::uint8_t attribute = 0;
    std::uint8_t character = 0;
    if (!hexByte(words, attribute) || !hexByte(words, character)) return false;
    for (unsigned cell = 0; cell < rows * columns; ++cell) {
      pokeFarWord(segment, static_cast<std::uint16_t>(start + 2 * cell),
                  static_cast<std::uint16_t>(attribute << 8 | character));
    }
    return true;
  }
  if (command == "cursor") {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    if (!decimal(words, row) || !decimal(words, column) || row >= rows || column >= columns) {
      return false;
    }
    setCursor(page, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
    return true;
  }
  if (command == "paint") {
    std::uint8_t attribute = 0;
    if (!hexByte(words, attribute)) return false;
    std::uint16_t cell = peekFarWord(segment, cursorCell);
    pokeFarWord(segment, cursorCell, static_cast<std::uint16_t>(attribute << 8 | (cell & 0xFFu)));
    return true;
  }
  if (command == "memory") {
    return decimal(words, memoryLeft) && memoryLeft > 0 && memoryLeft < 0x10000;
  }
  if (command == "environment") {
    std::uint32_t size = 0;
    return decimal(words, size) && makeEnvironment(size);
  }
  if (command == "keyboard84") {
    keyboard84 = true;
    return true;
  }
  if (command == "typed") return typedCount == 0 && keys(words, typedFirst, typedCount);
  if (command == "wait") {
    if (stepCount == kMostSteps) return false;
    Step& step = steps[stepCount++];
    Words peek = words;
    std::string_view word = peek.next();
    if (word == "break") {
      step.kind = Step::Kind::ctrlBreak;
      return peek.next().empty();
    }
    if (word == "cut") {
      words = peek;
      step.cut = true;
      if (!decimal(words, step.cutSize)) return false;
    }
    return keys(words, step.firstKey, step.keyCount);
  }
  return false;
}

// Reads the script and acts out its set-up lines.
bool readScript(const char* name) {
  std::uint16_t handle = 0;
  std::uint16_t size = 0;
  if (openFile(name, 0, handle) != 0) return false;
  int error = readFile(handle, scriptText.data(), scriptText.size(), size);
  static_cast<void>(closeFile(handle));
  if (error != 0 || size == scriptText.size()) return false;
  std::string_view text(scriptText.data(), size);
  while (!text.empty()) {
    std::size_t end = 0;
    while (end < text.size() && text[end] != '\n') ++end;
    std::string_view line(text.data(), end);
    text.remove_prefix(end < text.size() ? end + 1 : end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!setUpLine(line)) {
      log("error script line: ");
      logLine(line);
      return false;
    }
  }
  return programName[0] != 0;
}

// ------------------------------------------------------------ the screen

void saveScreen(const char* name) {
  if (int error = saveTextScreen(name); error != 0) {
    log("error screen not saved: ");
    logNumber(static_cast<unsigned>(error));
    logLine("");
  }
}

// ------------------------------------------------------------ the keyboard

std::uint16_t runnerPsp = 0;
std::uint16_t programPsp = 0;

// The keys typed and not yet read, in order.
std::array<std::uint16_t, kMostKeys + 1> buffer;
std::size_t bufferHead = 0;
std::size_t bufferSize = 0;

void type(std::uint8_t first, std::uint8_t count) {
  for (std::uint8_t i = 0; i < count && bufferSize < buffer.size(); ++i) {
    buffer[(bufferHead + bufferSize++) % buffer.size()] = scriptKeys[first + i];
  }
}

std::size_t waits = 0;
std::size_t nextStep = 0;
bool scriptEnded = false;

void noteBreakCheck() {
  log("break-check ");
  logNumber(breakCheck());
  logLine("");
}

void noteVectorsTaken() {
  log("took");
  for (std::uint8_t vector : {std::uint8_t{0x1B}, std::uint8_t{0x23}, std::uint8_t{0x24}}) {
    if (interruptVector(vector).segment == programPsp) {
      log(" ");
      logNumber(vector, 16, 2);
    }
  }
  logLine("");
}

void cutVoteFile(std::uint32_t size) {
  std::uint16_t handle = 0;
  if (openFile(kVoteFileName, 0x42, handle) != 0) {
    logLine("error cut: no vote file");
    return;
  }
  if (seekFile(handle, size) != 0 || truncateFile(handle) != 0) logLine("error cut failed");
  static_cast<void>(closeFile(handle));
}

// The program waits for a key and none is left: the next step of the script.
// Runs with the runner's PSP current, so its files are the runner's.
void wait() {
  ++waits;
  if (waits == 1) {
    noteVectorsTaken();
    noteBreakCheck();
  }
  if (waits < 100) {
    char name[] = "PAUSE00.BIN";
    name[5] = static_cast<char>('0' + waits / 10);
    name[6] = static_cast<char>('0' + waits % 10);
    saveScreen(name);
  }
  if (nextStep == stepCount) {
    if (scriptEnded) {
      logLine("ended-by-runner");
      setCurrentPsp(programPsp);
      exitProcess(0xFE);
    }
    scriptEnded = true;
    log("script-ended ");
    logNumber(static_cast<unsigned>(waits));
    logLine("");
    bufferSize = 0;
    callCtrlBreak();
    buffer[bufferHead] = 0x0000;
    bufferSize = 1;
    return;
  }
  const Step& step = steps[nextStep++];
  if (step.cut) cutVoteFile(step.cutSize);
  if (step.kind == Step::Kind::ctrlBreak) {
    // As the BIOS does: the buffer emptied, int 1Bh, then the word 0000h.
    bufferSize = 0;
    callCtrlBreak();
    buffer[bufferHead] = 0x0000;
    bufferSize = 1;
    return;
  }
  type(step.firstKey, step.keyCount);
}

// What the BIOS's functions AH=00h and 01h do to the enhanced keyboard's
// words: the keypad's Enter and / (scan code E0h) get the main keys' scan
// codes, F11, F12 and the other new keys are dropped, and the grey keys' E0h
// becomes 00h. AH=10h and 11h only turn F0h into 00h.
bool filtered(std::uint16_t& word, bool enhanced) {
  auto character = static_cast<std::uint8_t>(word & 0xFFu);
  auto scanCode = static_cast<std::uint8_t>(word >> 8);
  if (scanCode != 0 && character == 0xF0) {
    if (!enhanced) return false;
    word = static_cast<std::uint16_t>(scanCode << 8);
  }
  if (!enhanced) {
    if (scanCode == 0xE0) {
      word = static_cast<std::uint16_t>((character == '/' ? 0x35 : 0x1C) << 8 | character);
      return true;
    }
    if (scanCode > 0x84) return false;
    if (scanCode != 0 && character == 0xE0) word = static_cast<std::uint16_t>(scanCode << 8);
  }
  return true;
}

// The head of the buffer as the function sees it, dropping what it drops.
bool head(bool enhanced, std::uint16_t& word) {
  while (bufferSize > 0) {
    word = buffer[bufferHead];
    if (filtered(word, enhanced)) return true;
    bufferHead = (bufferHead + 1) % buffer.size();
    --bufferSize;
  }
  return false;
}

constexpr std::uint32_t kNoKey = 0x10000;

// Bits for the functions 00h, 01h, 10h and 11h, as they were called.
unsigned functionsCalled = 0;

void logFunctions() {
  log("functions");
  constexpr std::uint8_t kFunctions[] = {0x00, 0x01, 0x10, 0x11};
  for (unsigned bit = 0; bit < 4; ++bit) {
    if ((functionsCalled & (1u << bit)) == 0) continue;
    log(" ");
    logNumber(kFunctions[bit], 16, 2);
  }
  logLine("");
}

constexpr std::uint16_t kKeyboardFlags3 = 0x96;
constexpr std::uint16_t kEnhancedKeyboard = 0x10;

}  // namespace
}  // namespace runner

// Called by the hook on the runner's own stack, with DS = ES = SS = CS.
// Returns AX, and kNoKey for a peek that finds nothing.
extern "C" std::uint32_t runnerServeKeyboard(std::uint32_t function) {
  using namespace runner;
  bool enhanced = function >= 0x10;
  bool peek = function == 0x01 || function == 0x11;
  functionsCalled |= 1u << ((enhanced ? 2 : 0) + (peek ? 1 : 0));
  std::uint16_t word = 0;
  if (peek) return head(enhanced, word) ? word : kNoKey;
  while (!head(enhanced, word)) {
    programPsp = currentPsp();
    setCurrentPsp(runnerPsp);
    wait();
    setCurrentPsp(programPsp);
  }
  bufferHead = (bufferHead + 1) % buffer.size();
  --bufferSize;
  return word;
}

extern "C" {
runner::FarPointer runnerPreviousKeyboard;
std::uint16_t runnerCallerSs;
std::uint32_t runnerCallerEsp;
alignas(16) std::uint8_t runnerHookStack[4096];
void runnerKeyboardHook();
}

// The int 16h hook: AH=00h, 01h, 10h and 11h are served from the script,
// the rest go on to the BIOS. The C++ side runs on a stack of the runner's
// own with its segments; the answer goes into the caller's saved AX, and
// into the saved flags' ZF for a peek.
asm(R"(
  .pushsection .text.runner_hook,"ax",@progbits
  .code16
  .globl runnerKeyboardHook
runnerKeyboardHook:
  cmpb $0x01, %ah
  jbe 1f
  cmpb $0x10, %ah
  je 1f
  cmpb $0x11, %ah
  je 1f
  ljmp *%cs:runnerPreviousKeyboard
1:
  pushw %ds
  pushw %es
  pushw %fs
  pushw %gs
  pushal
  movw %ss, %cs:runnerCallerSs
  movl %esp, %cs:runnerCallerEsp
  movw %cs, %bx
  movw %bx, %ss
  movl $(runnerHookStack + 4096), %esp
  movw %bx, %ds
  movw %bx, %es
  sti
  cld
  movzbl %ah, %eax
  pushl %eax
  calll runnerServeKeyboard
  addl $4, %esp
  cli
  movw %cs:runnerCallerSs, %ss
  movl %cs:runnerCallerEsp, %esp
  movw %sp, %bp
  movw %ax, 28(%bp)
  testl $0x10000, %eax
  jz 2f
  orw $0x40, 44(%bp)
  jmp 3f
2:
  andw $0xffbf, 44(%bp)
3:
  popal
  popw %gs
  popw %fs
  popw %es
  popw %ds
  iret
  .code16gcc
  .popsection
)");

namespace runner {
namespace {

extern "C" char __memory_paragraphs[];

std::array<FarPointer, 256> vectorsBefore;

void saveVectors() {
  for (unsigned number = 0; number < 256; ++number) {
    vectorsBefore[number] = interruptVector(static_cast<std::uint8_t>(number));
  }
}

void checkVectors() {
  for (unsigned number = 0; number < 256; ++number) {
    // 22h is set by every exec; 1Fh and 43h point at the BIOS's fonts, and
    // a mode set points them at the new mode's.
    if (number == kTerminateVector || number == 0x1F || number == 0x43) continue;
    auto vector = static_cast<std::uint8_t>(number);
    if (interruptVector(vector) == vectorsBefore[number]) continue;
    log("vector ");
    logNumber(number, 16, 2);
    logLine(" changed");
    setInterruptVector(vector, vectorsBefore[number]);
  }
}

// The script's name: the first word of the command tail at PSP:0080h.
bool scriptName(std::array<char, 64>& name) {
  std::uint16_t psp = codeSegment();
  std::uint8_t length = peekFarByte(psp, 0x80);
  std::size_t next = 0;
  for (std::uint8_t i = 0; i < length; ++i) {
    auto c = static_cast<char>(peekFarByte(psp, static_cast<std::uint16_t>(0x81 + i)));
    if (c == ' ' && next == 0) continue;
    if (c == ' ' || c == '\r') break;
    if (next + 1 == name.size()) return false;
    name[next++] = c;
  }
  name[next] = 0;
  return next > 0;
}

int run() {
  runnerPsp = codeSegment();
  std::array<char, 64> script{};
  if (!scriptName(script)) {
    logLine("error no script named");
    return 0xFD;
  }
  if (!readScript(script.data())) {
    logLine("error script not read");
    return 0xFD;
  }
  // The program gets the memory past the runner's own.
  auto paragraphs =
      static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(__memory_paragraphs));
  if (shrinkMemory(paragraphs) != 0) {
    logLine("error memory not shrunk");
    return 0xFD;
  }
  // The rest of memory taken but a block of `memoryLeft` paragraphs, for
  // the program's environment and itself: the block taken is split from the
  // free one, which loses a paragraph to the new block's header.
  std::uint16_t filler = 0;
  if (memoryLeft != 0) {
    std::uint16_t largest = largestFreeBlock();
    if (largest <= memoryLeft + 1 ||
        allocateMemory(static_cast<std::uint16_t>(largest - memoryLeft - 1), filler) != 0 ||
        largestFreeBlock() != memoryLeft) {
      logLine("error memory not taken");
      return 0xFD;
    }
  }
  type(typedFirst, typedCount);
  // BREAK=ON, as a CONFIG.SYS may have it: the program turns it off while it
  // runs, and back on.
  std::uint8_t breakBefore = breakCheck();
  setBreakCheck(1);

  runnerPreviousKeyboard = interruptVector(kKeyboardVector);
  setInterruptVector(
      kKeyboardVector,
      {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(runnerKeyboardHook)),
       runnerPsp});
  saveVectors();
  std::uint16_t flags = peekFarWord(console::kBiosDataSegment, kKeyboardFlags3);
  if (keyboard84) {
    pokeFarWord(console::kBiosDataSegment, kKeyboardFlags3,
                static_cast<std::uint16_t>(flags & ~kEnhancedKeyboard));
  }
  std::uint16_t status = 0;
  int error = execute(programName.data(), status, environmentSegment());
  pokeFarWord(console::kBiosDataSegment, kKeyboardFlags3, flags);
  if (filler != 0) static_cast<void>(freeMemory(filler));
  checkVectors();
  setInterruptVector(kKeyboardVector, runnerPreviousKeyboard);
  if (error != 0) {
    log("error exec ");
    logNumber(static_cast<unsigned>(error));
    logLine("");
    return 0xFD;
  }

  saveScreen("FINAL.BIN");
  log("status ");
  logNumber(status & 0xFFu);
  log(" ending ");
  logNumber(status >> 8);
  logLine("");
  log("waits ");
  logNumber(static_cast<unsigned>(waits));
  logLine("");
  log("keys-left ");
  logNumber(static_cast<unsigned>(bufferSize));
  logLine("");
  logFunctions();
  if (breakCheck() != 1) logLine("break-check changed");
  setBreakCheck(breakBefore);
  return status & 0xFF;
}

}  // namespace
}  // namespace runner

int main() {
  int status = runner::run();
  static_cast<void>(
      runner::writeWholeFile("RESULT.TXT", {runner::logText.data(), runner::logSize}));
  runner::exitProcess(static_cast<std::uint8_t>(status));
}
