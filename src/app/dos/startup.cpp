// The start of a .COM program built by cmake/i386-dos.ld: DOS jumps to
// offset 0x100 with CS = DS = ES = SS = the PSP's segment and the stack
// pointer at the top of whatever it gave the program.
//
// The start-up code first makes sure the machine can run the rest, in code
// an 8086 runs (`.arch i8086` has the assembler refuse anything later):
// - the processor: a 386 or later, since all the program's other code is
//   32-bit code in real mode (-m16). FLAGS bits 12 to 15 always read back
//   set on an 8086 or 80186, and bits 12 to 14 always clear on a 286 in real
//   mode; only a 386 keeps what is written there;
// - DOS 3.0 or later, whose open takes the sharing mode the vote file is
//   opened with (DOS 2 refuses it, which would look like a missing file).
// Either failing writes one line on standard output and ends the process
// with its own status (app/exit_status.h): 250 for the processor, 251 for
// DOS. The line goes through int 21h AH=09h, which every DOS has and which
// from DOS 2.0 on writes to handle 1, so `votelist > out.txt` captures it as
// it captures the failure report. The status goes through AH=4Ch, which DOS
// 2.0 brought; DOS 1 answers AH=30h with AL=0 and has neither AH=4Ch nor
// ERRORLEVEL, so there the program ends with int 20h (CS is the PSP's
// segment, as that call needs). The batch file that started it goes on.
//
// Then it checks that DOS gave the program the memory its image, .bss and
// stack need (it may give less than 64 KiB), moves the stack to the
// program's own, clears the upper halves of ESP and EBP (gcc's code
// addresses the stack through ESP, and real mode faults on an address past
// 64 KiB), zeroes .bss, runs the static constructors and calls main, which
// ends the process itself. Should main return, its status ends it here.
//
// Without the memory, it writes the failure report of DOS's error 8
// (insufficient memory) at the location of Check::programMemory and ends
// with that status, as the program does for any failure before the listing.

#include "app/exit_status.h"

// The statuses the code below ends with, on a machine that cannot run the
// program: the assembler takes no constant of C++, so they are held here.
static_assert(app::kNeedsA386 == 250 && app::kNeedsDos3 == 251);

asm(R"(
  .pushsection .text.dos_start,"ax",@progbits
  .code16
  .arch i8086
  .globl _start
_start:
  cld
  movw $0x3000, %ax       # AL: DOS's major version, 0 on DOS 1; AH: the minor
  int $0x21
  movw %ax, %si           # kept for the way out: DOS calls leave SI alone

  pushf
  popw %cx                # the flags as DOS left them, put back after the tests
  movw %cx, %ax
  andw $0x0fff, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  andw $0xf000, %ax
  cmpw $0xf000, %ax
  je 5f                   # bits 12-15 set though written clear: an 8086 or 80186
  movw %cx, %ax
  orw $0x7000, %ax
  pushw %ax
  popf
  pushf
  popw %ax
  pushw %cx
  popf
  testw $0x7000, %ax
  jz 5f                   # bits 12-14 clear though written set: a 286

  movw %si, %ax
  cmpb $3, %al
  jb 6f

  movw %cs, %ax
  addw $__memory_paragraphs, %ax
  jc 9f
  cmpw 2, %ax             # PSP:0002, the first segment past the program's memory
  ja 9f
  .arch i386

  movl $__stack_top, %esp
  xorl %ebp, %ebp

  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb

  movw $__init_array_start, %si
1:
  cmpw $__init_array_end, %si
  jae 2f
  calll *(%si)
  addw $4, %si
  jmp 1b
2:
  calll main
  movb $0x4c, %ah
  int $0x21

  .arch i8086
5:
  movw $(50f), %dx
  movb $250, %bl          # app::kNeedsA386
  jmp 4f
6:
  movw $(51f), %dx
  movb $251, %bl          # app::kNeedsDos3
4:
  movb $0x09, %ah
  int $0x21
  movw %si, %ax
  testb %al, %al
  jz 3f
  movb %bl, %al
  movb $0x4c, %ah
  int $0x21
3:
  int $0x20
50:
  .ascii "votelist needs an 80386 processor or later.\r\n$"
51:
  .ascii "votelist needs DOS 3.0 or later.\r\n$"
  .arch i386

9:
  movw $0x4000, %ax
  movw $1, %bx
  movw $(8f - 7f), %cx
  movw $7f, %dx
  int $0x21
  movw $0x4c08, %ax
  int $0x21
7:
  .ascii "Runtime error 008 at 0003:0020.\r\n"
8:
  .code16gcc
  .popsection
)");
