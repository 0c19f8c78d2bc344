// The .COM entry. DOS loads the file at CS:0100 with DS, ES and SS the same
// segment. SP starts at FFFE even where DOS gave the program less than
// 64 KiB (DOSBox does so), so the stack first moves below the end of the
// program's memory, before the processor test pushes anything. The move
// and the test use only 8086 instructions, whose conditional jumps reach
// no further than 127 bytes: everything after the test is 386 code.
        .code16

        // PSP word: the segment just past the memory DOS gave the program.
        .set psp_memory_end, 2
        // Kept for the stack: the programs' calls, and DOS's on their
        // stack, need far less.
        .set stack_reserve, 4096
        .set dos_print_char, 0x02
        .set dos_set_vector, 0x25
        .set dos_version, 0x30
        .set dos_device_info, 0x4400
        .set dos_exit, 0x4c
        .set dos_code_page, 0x6601
        .set device_console_output, 0x82     // a device, the console's output
        .set shift_jis_code_page, 932
        .set bios_segment, 0xf000
        .set bios_date, 0xfff5               // mm/dd/yy
        .set critical_error_vector, 0x24
        .set critical_fail, 3

        .section .text.start, "ax", @progbits
        .globl _start
_start:
        // 1000h paragraphs or more: the whole segment is the program's.
        mov     psp_memory_end, %ax
        mov     %cs, %dx
        sub     %dx, %ax
        cmp     $0x1000, %ax
        jae     1f
        mov     $4, %cl
        shl     %cl, %ax
        cmp     %sp, %ax
        jae     1f
        mov     %ax, %sp
1:
        // A PC-98's names and console are Shift_JIS whatever DOS says. An
        // IBM-compatible BIOS carries its date at F000:FFF5 as mm/dd/yy; a
        // PC-98's does not.
        mov     $bios_segment, %ax
        mov     %ax, %es
        cmpb    $'/', %es:bios_date + 2
        jne     3f
        cmpb    $'/', %es:bios_date + 5
        jne     3f
        push    %ds
        pop     %es
        // An IBM PC's names are Shift_JIS where DOS (3.3 or later) says its
        // code page is 932. Where it says another, and standard output is
        // the console, the messages go out romanised, as the reader cannot
        // show Japanese. Where DOS cannot say, the names are not Shift_JIS
        // and the messages are.
        mov     $(dos_version << 8), %ax
        int     $0x21
        xchg    %al, %ah
        cmp     $0x031e, %ax
        jb      2f
        mov     $dos_code_page, %ax
        int     $0x21
        jc      2f
        cmp     $shift_jis_code_page, %bx
        je      4f
        mov     $dos_device_info, %ax
        mov     $1, %bx
        int     $0x21
        jc      2f
        and     $device_console_output, %dl
        cmp     $device_console_output, %dl
        jne     2f
        movb    $1, dos_romaji
        jmp     2f
3:      push    %ds
        pop     %es
4:      movb    $1, dos_shift_jis
2:
        // FLAGS bits 12-15: always set on an 8086, always clear on a 286 in
        // real mode; a 386 lets them change.
        pushf
        pop     %ax
        mov     %ax, %bx
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      too_old
        mov     %bx, %ax
        or      $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        push    %bx
        popf
        and     $0xf000, %ax
        jnz     is_386
too_old:
        mov     $dos_needs_386, %si
        jmp     fail_with

is_386:
        // 32-bit addressing must see the 16-bit stack pointer alone.
        movzwl  %sp, %esp
        // The zeroed data must fit below the stack's reserve; what is left
        // between them is the heap, up to heap_end.
        mov     %sp, %dx
        sub     $stack_reserve, %dx
        jb      short_of_memory
        cmp     $heap_start, %dx
        jb      short_of_memory
        cld
        mov     $bss_start, %di
        mov     $bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        movzwl  %dx, %edx
        mov     %edx, heap_end
        mov     $(dos_set_vector << 8 | critical_error_vector), %ax
        mov     $critical_error, %dx
        int     $0x21
        calll   dos_main

short_of_memory:
        mov     $dos_no_memory, %si
// SI: a message's two texts, Shift_JIS and romaji. The one the console
// shows goes out a character at a time, with CR before LF; then exit
// status 1.
fail_with:
        mov     dos_romaji, %bl
        xor     %bh, %bh
        add     %bx, %bx
        mov     (%bx,%si), %si
1:      lodsb
        test    %al, %al
        jz      3f
        cmp     $10, %al
        jne     2f
        mov     $13, %dl
        mov     $dos_print_char, %ah
        int     $0x21
        mov     $10, %al
2:      mov     %al, %dl
        mov     $dos_print_char, %ah
        int     $0x21
        jmp     1b
3:      mov     $(dos_exit << 8 | 1), %ax
        int     $0x21

// DOS calls this on a disk error, such as a write-protected or absent
// disk, in place of asking the user "Abort, Retry, Fail?": failing makes
// the call that met the error return one, which the program reports as it
// reports any other. DOS puts the vector back from the PSP at the exit.
critical_error:
        mov     $critical_fail, %al
        iret

// 1 where the messages go out romanised, and 1 where DOS's names are
// Shift_JIS. Set before the zeroed data is cleared, so they live among the
// data.
        .section .data
        .globl dos_romaji, dos_shift_jis
dos_romaji:
        .byte   0
dos_shift_jis:
        .byte   0
