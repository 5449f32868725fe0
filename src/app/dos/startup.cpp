// The start of a .COM program built by cmake/i386-dos.ld: DOS jumps to
// offset 0x100 with CS = DS = ES = SS = the PSP's segment and the stack
// pointer at the top of whatever it gave the program.
//
// The start-up code checks that DOS gave the program the memory its image,
// .bss and stack need (it may give less than 64 KiB), moves the stack to the
// program's own, clears the upper halves of ESP and EBP (gcc's code
// addresses the stack through ESP, and real mode faults on an address past
// 64 KiB), zeroes .bss, runs the static constructors and calls main, which
// ends the process itself. Should main return, its status ends it here.
//
// Without the memory, it writes the failure report of DOS's error 8
// (insufficient memory) at the location of Check::programMemory and ends
// with that status, as the program does for any failure before the listing.

asm(R"(
  .pushsection .text.dos_start,"ax",@progbits
  .code16
  .globl _start
_start:
  cld
  movw %cs, %ax
  addw $__memory_paragraphs, %ax
  jc 9f
  cmpw 2, %ax             # PSP:0002, the first segment past the program's memory
  ja 9f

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
