; Writes the colours of one row of a PC-98's graphics screen, as its four
; planes hold them (B at A800, R at B000, G at B800, E at E000, 80 bytes a
; row, the leftmost pixel in bit 7), into the file named on its command
; line: 640 hex digits, one a pixel from the left, and CR LF.
;
;   PLANES FILE
;
; nasm -f bin -i tests/dos/ -o PLANES.COM planes.asm

        org     100h

row             equ     200             ; below the numbers, across the bars
bytes_per_row   equ     80

start:
        call    create_named_file

        mov     di, text
        mov     si, row * bytes_per_row
.byte:  mov     bx, 3                   ; the planes' bytes, E first
.plane: shl     bx, 1
        mov     es, [planes + bx]
        shr     bx, 1
        mov     al, [es:si]
        mov     [held + bx], al
        dec     bx
        jns     .plane
        push    ds
        pop     es
        mov     cx, 8
.pixel: xor     al, al
        mov     bx, 3
.bit:   shl     al, 1
        shl     byte [held + bx], 1
        adc     al, 0
        dec     bx
        jns     .bit
        mov     bx, digits
        xlat
        stosb
        loop    .pixel
        inc     si
        cmp     si, (row + 1) * bytes_per_row
        jb      .byte
        mov     ax, 0a0dh
        stosw

        mov     cx, 640 + 2
        mov     dx, text
        jmp     write_and_exit

%include "named-file.inc"

planes: dw      0a800h, 0b000h, 0b800h, 0e000h
digits: db      '0123456789ABCDEF'
held:   db      0, 0, 0, 0
text:
