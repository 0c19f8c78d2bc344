/* A .COM file: one segment, loaded at offset 0x100 after the PSP; code,
   then read-only data and data, then the zeroed data the startup clears
   (DOS does not), then the heap up to the stack. */
ENTRY(_start)
SECTIONS
{
  . = 0x100;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* Nothing runs constructors in a .COM: a program with one fails to link. */
  .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
  ASSERT(SIZEOF(.init_array) == 0, "a .COM program cannot have constructors")
  .bss (NOLOAD) : { bss_start = .; *(.bss .bss.* COMMON) bss_end = .; }
  heap_start = ALIGN(2);
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}
