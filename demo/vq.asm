; VQ.EXE: a small real-mode DOS program that shows its 16 colours, on an
; IBM PC or a PC-98.
;
;   VQ      draws 16 numbered bars, colour 0 on the left to F on the right,
;           in the colours of its palette block, waits for a key or about
;           5 seconds and exits 0. An IBM PC shows them in VGA mode 13h,
;           and gets its text mode back. A PC-98 shows them on its
;           640x400 graphics screen in the 16-colour analog mode, then turns
;           the graphics display off and the text display back on, leaving
;           the bars in graphics memory.
;   VQ /P   prints the 48 bytes of the palette block as they lie, each
;           colour green, red, blue, as 96 upper-case hex digits and CR LF,
;           and exits 0.
;
; Build: nasm -f bin -i demo/ -o VQ.EXE vq.asm (the MZ header is written out
; below).

        bits 16

; --- MZ header: 32 bytes, no relocations; the image follows it.
        section header start=0
        db 'MZ'
        dw file_size % 512              ; bytes in the last 512-byte page
        dw (file_size + 511) / 512      ; pages in the file
        dw 0                            ; relocation entries
        dw 2                            ; header size in paragraphs
        dw 0                            ; extra paragraphs needed
        dw 0xffff                       ; extra paragraphs wanted
        dw 0                            ; SS, relative to the image
        dw stack_top                    ; SP
        dw 0                            ; checksum
        dw start                        ; IP
        dw 0                            ; CS, relative to the image
        dw 0x1c                         ; relocation table offset
        dw 0                            ; overlay number
        times 32 - ($ - $$) db 0

; --- The image, loaded just after the PSP, addressed from 0.
        section image follows=header vstart=0
image_start:

start:
        mov ax, cs
        mov ds, ax                      ; data lives in the image
        mov cl, [es:0x80]               ; ES is the PSP: the command tail
        xor ch, ch
        mov si, 0x81
.arg:   jcxz show
        mov al, [es:si]
        inc si
        dec cx
        cmp al, '/'
        jne .arg
        jcxz show
        mov al, [es:si]
        and al, 0xdf                    ; upper case
        cmp al, 'P'
        je print_palette
        jmp .arg

show:
        call is_pc98
        jc pc98_show

; Mode 13h uses colour registers 0-15 for pixel values 0-15 as they are.
        mov ax, 0x0013
        int 0x10

        mov dx, 0x3c8                   ; DAC write index
        xor al, al
        out dx, al
        inc dx                          ; DAC data: red, green, blue
        mov si, palette
        mov cx, 16
.dac:   mov al, [si + 1]                ; the block holds green, red, blue
        call scale
        out dx, al
        mov al, [si]
        call scale
        out dx, al
        mov al, [si + 2]
        call scale
        out dx, al
        add si, 3
        loop .dac

        push es
        mov ax, 0x1130                  ; the BIOS's 8x8 font, at ES:BP
        mov bh, 0x03
        int 0x10
        mov [font], bp
        mov [font + 2], es
        pop es

        mov ax, 0xa000
        mov es, ax
        mov di, 16 * 320                ; bars below the row of numbers
        mov bx, 200 - 16
.row:   xor al, al
.bar:   mov cx, 20                      ; 16 bars of 20 pixels
        rep stosb
        inc al
        cmp al, 16
        jb .bar
        dec bx
        jnz .row

; Each colour's number, in white, drawn from the font onto the screen so
; that it sits centred over its 20-pixel bar (text columns are 8 pixels
; and cannot be).
        xor bl, bl
.label: mov al, bl
        call hex_digit
        xor ah, ah
        mov cl, 3
        shl ax, cl                      ; 8 bytes a glyph
        mov si, ax
        add si, [font]
        mov al, 20
        mul bl
        add ax, 4 * 320 + 6             ; row 4, 6 pixels into bar k
        mov di, ax
        mov dx, [font + 2]
        push ds
        mov ds, dx
        mov dh, 8                       ; rows of the glyph
.glyph: lodsb                           ; one row, its leftmost pixel in bit 7
        mov cx, 8
.pixel: shl al, 1
        jnc .blank
        mov byte [es:di], 15
.blank: inc di
        loop .pixel
        add di, 320 - 8
        dec dh
        jnz .glyph
        pop ds
        inc bl
        cmp bl, 16
        jb .label

        call linger
        mov ax, 0x0003
        int 0x10
        mov ax, 0x4c00
        int 0x21

; The PC-98's graphics screen: 640x400, four planes of 80 bytes a row, a
; pixel's colour the bits of its planes, B 1, R 2, G 4, E 8.
pc98_show:
        mov ah, 0x42                    ; 640x400, colour, bank 0
        mov ch, 0xc0
        int 0x18
        mov al, 0x01                    ; the 16-colour analog mode
        out 0x6a, al
        xor al, al                      ; drawn in bank 0
        out 0xa6, al

        mov si, palette                 ; index, then green, red, blue
        xor bl, bl
.entry: mov al, bl
        out 0xa8, al
        mov al, [si]
        call level
        out 0xaa, al
        mov al, [si + 1]
        call level
        out 0xac, al
        mov al, [si + 2]
        call level
        out 0xae, al
        add si, 3
        inc bl
        cmp bl, 16
        jb .entry

; Each plane: the top rows in colour 0 for the numbers, then the bars, 40
; pixels, 5 bytes, each.
        xor bx, bx
.plane: mov es, [planes + bx]
        xor di, di
        xor ax, ax
        mov cx, number_rows * 80 / 2
        rep stosw
        mov dx, 400 - number_rows
.row:   xor ah, ah                      ; the bar's colour
.bar:   mov al, ah
        mov cl, bl
        shr cl, 1                       ; the plane's bit
        shr al, cl
        and al, 1
        neg al                          ; 00 or FF
        mov cx, 5
        rep stosb
        inc ah
        cmp ah, 16
        jb .bar
        dec dx
        jnz .row
        add bx, 2
        cmp bx, 8
        jb .plane

; Each number in colour F, its 8x16 glyph from the BIOS, centred over its
; bar in every plane.
        xor bl, bl
.label: mov al, bl
        call hex_digit
        mov dl, al
        mov dh, 0x80                    ; an 8x16 one-byte character
        push bx
        mov bx, ds
        mov cx, glyph
        mov ah, 0x14
        int 0x18
        pop bx
        mov al, 5
        mul bl
        add ax, 8 * 80 + 2              ; row 8, 16 pixels into bar k
        xor bp, bp
.into:  mov es, [ds:planes + bp]
        mov di, ax
        mov si, glyph + 2
        mov cx, 16
.line:  movsb
        add di, 80 - 1
        loop .line
        add bp, 2
        cmp bp, 8
        jb .into
        inc bl
        cmp bl, 16
        jb .label

        mov ah, 0x0d                    ; text display off
        int 0x18
        mov ah, 0x40                    ; graphics display on
        int 0x18
        call linger
        mov ah, 0x41                    ; graphics display off
        int 0x18
        mov ah, 0x0c                    ; text display on
        int 0x18
        mov ax, 0x4c00
        int 0x21

; Waits for a key, which it takes, or about 5 seconds: five changes of
; DOS's seconds. Both through DOS, the same on either machine.
linger:
        mov ah, 0x2c
        int 0x21
        mov bl, dh
        mov bh, 5
.poll:  mov ah, 0x06                    ; a key, without waiting
        mov dl, 0xff
        int 0x21
        jnz .keys
        mov ah, 0x2c
        int 0x21
        cmp dh, bl
        je .poll
        mov bl, dh
        dec bh
        jnz .poll
        ret
.keys:  mov ah, 0x06                    ; the rest of the key's codes
        mov dl, 0xff
        int 0x21
        jnz .keys
        ret

; AL, a channel of 0-15, as the PC-98's 4 bits; larger values give 15.
level:
        cmp al, 15
        jbe .in
        mov al, 15
.in:    ret

; AL, a channel of 0-15, to the VGA's 0-63; larger values give 63.
scale:
        cmp al, 15
        jbe .in
        mov al, 63
        ret
.in:    mov ah, al
        shl al, 2
        shr ah, 2
        add al, ah
        ret

; AL's low four bits as an upper-case hex digit.
hex_digit:
        push bx
        and al, 0x0f
        mov bx, digits
        xlat
        pop bx
        ret

print_palette:
        mov si, palette
        mov di, text
        mov cx, 48
.byte:  mov al, [si]
        shr al, 4
        call hex_digit
        mov [di], al
        mov al, [si]
        call hex_digit
        mov [di + 1], al
        inc si
        add di, 2
        loop .byte
        mov word [di], 0x0a0d
        mov ah, 0x40                    ; write to standard output
        mov bx, 1
        mov cx, 98
        mov dx, text
        int 0x21
        mov ax, 0x4c00
        int 0x21

%include "machine.inc"

digits: db '0123456789ABCDEF'
font:   dd 0
planes: dw 0xa800, 0xb000, 0xb800, 0xe000      ; B, R, G, E
number_rows equ 32
glyph:  times 2 + 32 db 0                       ; the BIOS's size, then rows

; --- The palette block: marker, 6 reserved bytes, 16 colours as green,
; red, blue, each channel 0-15. The default is the usual 16 PC colours.
marker: db 'pal98 grb', 0
        times 6 db 0
palette:
        db  0,  0,  0,   0,  0, 10,  10,  0,  0,  10,  0, 10
        db  0, 10,  0,   0, 10, 10,   5, 10,  0,  10, 10, 10
        db  5,  5,  5,   5,  5, 15,  15,  5,  5,  15,  5, 15
        db  5, 15,  5,   5, 15, 15,  15, 15,  5,  15, 15, 15

text:   times 98 db 0
        times 256 db 0
stack_top:
image_end:

file_size equ 32 + (image_end - image_start)
