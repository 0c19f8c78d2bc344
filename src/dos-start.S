// The .COM entry. DOS loads the file at CS:0100 with DS, ES and SS the same
// segment. The processor test uses only 8086 instructions: everything
// after it is 386 code.
        .code16
        .section .text.start, "ax", @progbits
        .globl _start
_start:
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
        jz      too_old

        // 32-bit addressing must see the 16-bit stack pointer alone.
        movzwl  %sp, %esp
        cld
        mov     $bss_start, %di
        mov     $bss_end, %cx
        sub     %di, %cx
        xor     %al, %al
        rep stosb
        calll   dos_main

// The message, a line of Shift_JIS, goes out a character at a time, with
// CR before LF; then exit status 1.
too_old:
        mov     dos_needs_386, %si
1:      lodsb
        test    %al, %al
        jz      3f
        cmp     $10, %al
        jne     2f
        mov     $13, %dl
        mov     $2, %ah
        int     $0x21
        mov     $10, %al
2:      mov     %al, %dl
        mov     $2, %ah
        int     $0x21
        jmp     1b
3:      mov     $0x4c01, %ax
        int     $0x21
