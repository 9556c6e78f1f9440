/* The translated code and its data as one flat image at offset 100h of a 64 KiB
   segment, as a .COM program is loaded. */
OUTPUT_FORMAT("elf32-i386")
SECTIONS
{
    . = 0x100;
    .text : { *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .bss : { *(.bss .bss.*) *(COMMON) }
    imageEnd = .;
    /DISCARD/ : { *(.note.*) *(.comment) }
}
