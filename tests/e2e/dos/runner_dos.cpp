#include "runner_dos.h"

#include <array>

#include "console/dos/far_memory.h"

namespace runner {
namespace {

// int 21h with AX, BX, CX and DX; the carry flag means failure, with the
// error number in AX.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
};

int dos(Registers& r) {
  bool failed = false;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
               :
               : "memory");
  return failed ? r.ax : 0;
}

std::uint16_t offsetOf(const void* pointer) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

void video(std::uint16_t ax, std::uint16_t bx, std::uint16_t dx) {
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(ax), "+b"(bx), "+d"(dx)
               :
               : "ecx", "esi", "edi", "cc", "memory");
}

}  // namespace

int createFile(const char* name, std::uint16_t& handle) {
  Registers r{0x3C00, 0, 0, offsetOf(name)};
  if (int error = dos(r); error != 0) return error;
  handle = r.ax;
  return 0;
}

int writeWholly(std::uint16_t handle, const void* from, std::uint16_t size) {
  std::uint16_t written = 0;
  if (int error = sys::dos::writeFile(handle, from, size, written); error != 0) return error;
  return written == size ? 0 : 0x27;  // 27h: the disk is full
}

int seekFile(std::uint16_t handle, std::uint32_t position) {
  std::uint32_t at = 0;
  return sys::dos::seekFile(handle, sys::dos::SeekFrom::start, position, at);
}

int truncateFile(std::uint16_t handle) {
  std::uint16_t written = 0;
  return sys::dos::writeFile(handle, nullptr, 0, written);
}

int writeWholeFile(const char* name, std::string_view bytes) {
  std::uint16_t handle = 0;
  if (int error = createFile(name, handle); error != 0) return error;
  int error = writeWholly(handle, bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  int closed = closeFile(handle);
  return error != 0 ? error : closed;
}

std::uint16_t currentPsp() {
  Registers r{0x5100, 0, 0, 0};
  static_cast<void>(dos(r));
  return r.bx;
}

void setCurrentPsp(std::uint16_t segment) {
  Registers r{0x5000, segment, 0, 0};
  static_cast<void>(dos(r));
}

int shrinkMemory(std::uint16_t paragraphs) {
  // ES is the block: the runner's own, whose segment is CS.
  std::uint16_t ax = 0x4A00;
  bool failed = false;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(paragraphs) : "memory");
  return failed ? ax : 0;
}

std::uint16_t largestFreeBlock() {
  Registers r{0x4800, 0xFFFF, 0, 0};
  static_cast<void>(dos(r));  // fails, with the largest block in BX
  return r.bx;
}

int allocateMemory(std::uint16_t paragraphs, std::uint16_t& segment) {
  Registers r{0x4800, paragraphs, 0, 0};
  if (int error = dos(r); error != 0) return error;
  segment = r.ax;
  return 0;
}

int freeMemory(std::uint16_t segment) {
  std::uint16_t ax = 0x4900;
  bool failed = false;
  asm volatile("pushw %%es\n\tmovw %w2, %%es\n\tint $0x21\n\tpopw %%es"
               : "+a"(ax), "=@ccc"(failed)
               : "r"(segment)
               : "memory");
  return failed ? ax : 0;
}

void setVideoMode(std::uint8_t mode) { video(mode, 0, 0); }
void loadSmallFont() { video(0x1112, 0, 0); }
void select350ScanLines() { video(0x1201, 0x30, 0); }

void selectPage(std::uint8_t page) { video(static_cast<std::uint16_t>(0x0500 | page), 0, 0); }

void setCursor(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  video(0x0200, static_cast<std::uint16_t>(page << 8),
        static_cast<std::uint16_t>(row << 8 | column));
}

void callCtrlBreak() { asm volatile("int $0x1b" : : : "memory"); }

// The exec: DOS 2 kept no register but CS:IP over it, so the stack and the
// segments are put back from the code segment. The arguments are the
// program's name and the parameter block; the result is AX, with bit 16
// set for a failure.
extern "C" std::uint32_t runnerExecute(const char* program, const void* parameters);
asm(R"(
  .pushsection .text.runner_execute,"ax",@progbits
  .code16
  .globl runnerExecute
runnerExecute:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 20(%esp), %edx
  movl 24(%esp), %ebx
  movw %ss, %cs:runnerExecuteSs
  movl %esp, %cs:runnerExecuteEsp
  movw $0x4b00, %ax
  int $0x21
  cli
  movw %cs:runnerExecuteSs, %ss
  movl %cs:runnerExecuteEsp, %esp
  sti
  pushw %cs
  popw %ds
  pushw %cs
  popw %es
  cld
  movzwl %ax, %eax
  jnc 1f
  orl $0x10000, %eax
1:
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  retl
runnerExecuteSs:
  .word 0
runnerExecuteEsp:
  .long 0
  .code16gcc
  .popsection
)");

namespace {

struct ExecParameters {
  std::uint16_t environment = 0;  // 0: the runner's own
  FarPointer commandTail;
  FarPointer firstFcb;
  FarPointer secondFcb;
};

// An empty command tail, and FCBs of no file name.
const char kEmptyTail[] = "\0\r";
std::uint8_t blankFcb[37] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

}  // namespace

int execute(const char* program, std::uint16_t& status, std::uint16_t environment) {
  std::uint16_t segment = codeSegment();
  ExecParameters parameters{environment,
                            {offsetOf(kEmptyTail), segment},
                            {offsetOf(blankFcb), segment},
                            {offsetOf(blankFcb), segment}};
  std::uint32_t result = runnerExecute(program, &parameters);
  if ((result & 0x10000u) != 0) return static_cast<int>(result & 0xFFFFu);
  Registers r{0x4D00, 0, 0, 0};
  static_cast<void>(dos(r));
  status = r.ax;
  return 0;
}

int saveTextScreen(const char* name) {
  using console::kBiosDataSegment;
  using console::peekFarByte;
  using console::peekFarWord;
  std::uint8_t page = peekFarByte(kBiosDataSegment, console::kBiosActivePage);
  std::uint8_t mode = peekFarByte(kBiosDataSegment, console::kBiosVideoMode);
  std::uint16_t columns = peekFarWord(kBiosDataSegment, console::kBiosColumns);
  std::uint8_t rowsLessOne = peekFarByte(kBiosDataSegment, console::kBiosRowsLessOne);
  unsigned rows = rowsLessOne == 0 ? 25u : rowsLessOne + 1u;
  std::uint16_t cursor = peekFarWord(
      kBiosDataSegment, static_cast<std::uint16_t>(console::kBiosCursorPositions + 2 * page));
  std::uint16_t start = peekFarWord(kBiosDataSegment, console::kBiosPageOffset);
  std::uint16_t segment = mode == 7 ? 0xB000 : 0xB800;
  static std::array<char, 2 * 255> row;
  if (columns > row.size() / 2) return 0x0D;  // DOS's "data invalid"
  const char header[8] = {static_cast<char>(columns & 0xFF), static_cast<char>(columns >> 8),
                          static_cast<char>(rows),           static_cast<char>(cursor & 0xFF),
                          static_cast<char>(cursor >> 8),    static_cast<char>(mode),
                          static_cast<char>(page),           0};
  std::uint16_t handle = 0;
  if (int error = createFile(name, handle); error != 0) return error;
  int error = writeWholly(handle, header, sizeof header);
  for (unsigned r = 0; r < rows && error == 0; ++r) {
    for (unsigned column = 0; column < columns; ++column) {
      std::uint16_t word =
          peekFarWord(segment, static_cast<std::uint16_t>(start + 2 * (r * columns + column)));
      row[2 * column] = static_cast<char>(word & 0xFF);
      row[2 * column + 1] = static_cast<char>(word >> 8);
    }
    error = writeWholly(handle, row.data(), static_cast<std::uint16_t>(2 * columns));
  }
  int closed = closeFile(handle);
  return error != 0 ? error : closed;
}

}  // namespace runner
