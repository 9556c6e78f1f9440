/* One-segment ("tiny") DOS executable: a 32-byte MZ header, which ld writes itself,
 * followed by the load image. ld links to ELF, and `objcopy -O binary` makes the
 * flat file of it (header at file offset 0, image at 20h), so that the link can
 * leave out the sections nothing reaches from dosStart (--gc-sections). DOS loads the image directly
 * behind the 256-byte program segment prefix; CS and SS in the header are FFF0h,
 * relative to the load segment, so CS = DS = ES = SS = the PSP segment and every
 * offset below is an offset in that one segment. No relocations are needed.
 *
 * Offsets in the segment:
 *   0000h  PSP, built by DOS
 *   0100h  code, constants and initialised data (the part stored in the file)
 *          zeroed data, the stack, the interrupt stubs' stack
 *   end    paragraph-aligned: memory behind the image (spare, for the program)
 *
 * Each program's start-up code provides `dosStart`, placed first in .startup,
 * and the size of its stacks through the symbols below (defaults if absent).
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(dosStart)

/* A program that states no sizes gets ample ones; RERADIZ.EXE states its own, from
 * its measured use (startup.S). Beyond a program's own use, a stack must leave
 * room for interrupt handlers of the BIOS and of resident programs, which run on
 * whatever stack they find. */
mainStackBytes = DEFINED(mainStackBytes) ? mainStackBytes : 0x800;
hookStackBytes = DEFINED(hookStackBytes) ? hookStackBytes : 0x200;

headerBytes = 0x20;
imageOrigin = 0x100;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                                  /* "MZ" */
        SHORT(fileBytes % 512)                          /* bytes in the last page */
        SHORT((fileBytes + 511) / 512)                  /* 512-byte pages, the last one partial */
        SHORT(0)                                        /* relocation entries */
        SHORT(headerBytes / 16)                         /* header paragraphs */
        SHORT(minimumExtraParagraphs)                   /* zeroed data and stacks */
        SHORT(0xFFFF)                                   /* as much as DOS has: load low */
        SHORT(0xFFF0)                                   /* SS: the PSP segment */
        SHORT(mainStackTop)                             /* SP */
        SHORT(0)                                        /* checksum, unused */
        SHORT(imageOrigin)                              /* IP */
        SHORT(0xFFF0)                                   /* CS: the PSP segment */
        SHORT(0x1C)                                     /* relocation table, empty */
        SHORT(0)                                        /* overlay number */
        . = headerBytes;
    }

    .image imageOrigin : AT(headerBytes)
    {
        KEEP(*(.startup))
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.* .data.rel.ro .data.rel.ro.*)
        . = ALIGN(4);
        initArrayStart = .;
        KEEP(*(.init_array .init_array.* .ctors .ctors.*))
        initArrayEnd = .;
        storedImageEnd = .;
    }

    .bss (NOLOAD) : ALIGN(16)
    {
        bssStart = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(16);
        bssEnd = .;
        . += mainStackBytes;
        mainStackTop = .;
        . += hookStackBytes;
        hookStackTop = .;
        . = ALIGN(16);
        imageEnd = .;
    }

    /DISCARD/ :
    {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.group)
        *(.fini_array .fini_array.* .dtors .dtors.*)
        *(.discard.*)                  /* definitions that carry only absolute symbols */
        /* What an ELF link makes for dynamic linking, empty here. */
        *(.got .got.plt .igot.plt .plt .iplt .rel.* .rela.* .interp .dynamic)
    }
}

fileBytes = headerBytes + (storedImageEnd - imageOrigin);
storedParagraphs = (storedImageEnd - imageOrigin + 15) / 16;
imageParagraphCount = imageEnd / 16;
minimumExtraParagraphs = imageParagraphCount - 0x10 - storedParagraphs;

ASSERT(imageEnd <= 0xFFF0, "the program no longer fits one 64 KiB segment")
ASSERT(mainStackTop < 0x10000, "the stack top must be a 16-bit offset")
/* No start-up code runs constructors: static objects must be constant-initialised. */
ASSERT(initArrayEnd == initArrayStart, "a static object needs a constructor, which no program here runs")
