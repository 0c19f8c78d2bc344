; Writes the characters of the text screen, 25 rows of 80, one row a line
; with CR LF, into the file named on its command line: what a user sees, for
; a test to read. An IBM PC's colour text memory at B800:0000 holds a
; character and its colours in each word; a PC-98's at A000:0000 holds a
; one-byte character with a zero high byte, or a JIS X 0208 character over
; two cells (low byte: the first JIS byte less 20h; high byte: the second),
; written here in Shift_JIS.
;
;   SCREEN FILE
;
; nasm -f bin -i tests/dos/ -i demo/ -o SCREEN.COM screen.asm

        org     100h

ibm_text        equ     0b800h
pc98_text       equ     0a000h
rows            equ     25
columns         equ     80

start:
        call    create_named_file
        ; BP is 1 on a PC-98.
        mov     ax, ibm_text
        xor     bp, bp
        call    is_pc98
        jnc     .known
        mov     ax, pc98_text
        inc     bp
.known:

        push    ds
        mov     ds, ax
        xor     si, si
        mov     di, screen
        mov     bx, rows
.row:   mov     cx, columns
.cell:  lodsw
        test    bp, bp
        jz      .byte
        test    ah, ah
        jnz     .wide
.byte:  stosb                           ; the character, less its colours
        jmp     .next
.wide:  call    shift_jis
        add     si, 2                   ; its right half
        dec     cx
        jz      .eol
.next:  loop    .cell
.eol:   mov     ax, 0a0dh
        stosw
        dec     bx
        jnz     .row
        pop     ds

        mov     cx, di
        sub     cx, screen
        mov     dx, screen
        jmp     write_and_exit

; A PC-98 cell's JIS X 0208 character, AL its first byte less 20h and AH
; its second, stored at ES:DI as its two Shift_JIS bytes.
shift_jis:
        add     al, 20h
        mov     dl, ah
        test    al, 1
        jz      .even
        add     dl, 1fh                 ; odd rows: 21h-5Fh to 40h-7Eh,
        cmp     dl, 7fh                 ; 60h-7Eh to 80h-9Eh
        jb      .first
        inc     dl
        jmp     .first
.even:  add     dl, 7eh                 ; even rows: 21h-7Eh to 9Fh-FCh
.first: inc     al
        shr     al, 1
        add     al, 70h                 ; rows 21h-5Eh to 81h-9Fh,
        cmp     al, 0a0h                ; 5Fh-7Eh to E0h-EFh
        jb      .store
        add     al, 40h
.store: stosb
        mov     al, dl
        stosb
        ret

%include "named-file.inc"
%include "machine.inc"

screen:
