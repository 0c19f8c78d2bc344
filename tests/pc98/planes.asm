; Writes the colours of one row of a PC-98's graphics screen, as its four
; planes hold them (B at A800, R at B000, G at B800, E at E000, 80 bytes a
; row, the leftmost pixel in bit 7), into the file named on its command
; line: 640 hex digits, one a pixel from the left, and CR LF.
;
;   PLANES FILE
;
; nasm -f bin -o PLANES.COM planes.asm

        org     100h

dos_create      equ     3ch
dos_close       equ     3eh
dos_write       equ     40h
dos_exit        equ     4ch
row             equ     200             ; below the numbers, across the bars
bytes_per_row   equ     80

start:
        ; The command tail, less its leading blanks, as the file's name.
        mov     si, 81h
.blank: lodsb
        cmp     al, ' '
        je      .blank
        lea     dx, [si - 1]
.name:  cmp     al, 0dh
        je      .named
        lodsb
        jmp     .name
.named: mov     byte [si - 1], 0
        mov     ah, dos_create
        xor     cx, cx
        int     21h
        jc      failed
        mov     [handle], ax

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

        mov     ah, dos_write
        mov     bx, [handle]
        mov     cx, 640 + 2
        mov     dx, text
        int     21h
        jc      failed
        mov     ah, dos_close
        int     21h
        jc      failed
        mov     ax, dos_exit << 8
        int     21h
failed: mov     ax, dos_exit << 8 | 1
        int     21h

planes: dw      0a800h, 0b000h, 0b800h, 0e000h
digits: db      '0123456789ABCDEF'
handle: dw      0
held:   db      0, 0, 0, 0
text:
