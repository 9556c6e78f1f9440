/* The MSP430 reference image: code and data from 200h, the stack below FF00h, the
   reset vector at FFFEh. */
ENTRY(_start)
SECTIONS
{
    . = 0x200;
    .text : { *(.text.start) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    bssStart = .;
    .bss : { *(.bss .bss.*) *(COMMON) }
    bssEnd = .;
    imageEnd = .;
    ASSERT(imageEnd < 0xF000, "the program does not fit beside its stack")
    .vectors 0xFFFE : { KEEP(*(.vectors)) }
    /DISCARD/ : { *(.comment) *(.note.*) }
}
