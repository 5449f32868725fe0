/* A DOS .COM program: one segment holding the PSP (offsets 0 to 0xFF, made
   by DOS), then the code, read-only data, static constructors and data as
   the file's bytes, then .bss and the stack, which take no room in the file.
   DOS loads the file at offset 0x100 with CS = DS = ES = SS, as gcc's code
   assumes. The start-up code (src/app/dos/startup.cpp) comes first.

   The link makes an ELF file, so that --gc-sections works (it does nothing
   for a binary output) and the program can be read with objdump and nm;
   objcopy -O binary then writes its loaded bytes, from 0x100, as the .COM. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(_start)

STACK_SIZE = 16K;

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.dos_start))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : { *(.data .data.*) }
  __image_end = .;

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  .stack (NOLOAD) : {
    . = ALIGN(16);
    . += STACK_SIZE;
    __stack_top = .;
  }
  /* Paragraphs of 16 bytes from the PSP to the stack's top: the memory the
     program needs DOS to have given it. */
  __memory_paragraphs = (__stack_top + 15) / 16;

  /* The stack pointer starts at __stack_top, and gcc's code addresses the
     stack through ESP: every address must stay below 64 KiB. */
  ASSERT(__stack_top <= 0xFFF0, "code, data, .bss and stack pass the 64 KiB of a .COM")

  /* Destructors of static objects never run (the program ends with int 21h
     AH=4Ch), and there is no unwinding. */
  /DISCARD/ : {
    *(.fini_array .fini_array.*)
    *(.eh_frame .eh_frame_hdr .gcc_except_table)
    *(.comment .note .note.*)
    *(.got .got.plt .igot .igot.plt .iplt .rel.*)
  }
}
