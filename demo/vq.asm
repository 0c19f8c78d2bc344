; VQ.EXE: a small real-mode DOS program that shows its 16 colours.
;
;   VQ      switches to VGA mode 13h, loads colour registers 0-15 from its
;           palette block, draws 16 numbered bars, waits for a key or about
;           5 seconds, restores text mode and exits 0.
;   VQ /P   prints the 48 palette bytes in file order as 96 upper-case hex
;           digits and CR LF, and exits 0.
;
; Build: nasm -f bin -o VQ.EXE vq.asm (the MZ header is written out below).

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

; Mode 13h uses colour registers 0-15 for pixel values 0-15 as they are.
show:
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

        mov ah, 0x00                    ; BIOS ticks, 18.2 a second
        int 0x1a
        mov bx, dx
.wait:  mov ah, 0x01
        int 0x16
        jnz .key
        mov ah, 0x00
        int 0x1a
        mov ax, dx
        sub ax, bx
        cmp ax, 91                      ; about 5 seconds
        jb .wait
        jmp .done
.key:   mov ah, 0x00
        int 0x16
.done:  mov ax, 0x0003
        int 0x10
        mov ax, 0x4c00
        int 0x21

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

digits: db '0123456789ABCDEF'
font:   dd 0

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
