; Runs a program in a hole of memory just below a block of 64 KiB that it
; watches, and tells whether the program wrote into that block or into the
; block's arena header (the paragraph before it: signature, owner, size).
;
;   LOADER BYTES PROGRAM [ARGUMENT...]
;
; BYTES, the hole, is a multiple of 16 below 65,520. Prints
; "status S changed N header ok" (or "bad"), S being the program's exit
; status; the errorlevel is 0 when the block and its header are untouched,
; 1 when not, 2 when the memory could not be laid out.
;
; nasm -f bin -o LOADER.COM loader.asm

        org     100h

dos_print_char  equ     02h
dos_allocate    equ     48h
dos_free        equ     49h
dos_resize      equ     4ah
dos_exec        equ     4bh
dos_exit        equ     4ch
dos_exit_status equ     4dh

psp_env         equ     2ch     ; the PSP's word: the environment's segment
mcb_size        equ     3       ; an arena header's word: its block's size
name_room       equ     8       ; paragraphs, for the name DOS adds to a copy
watched_size    equ     1000h   ; paragraphs: the whole 64 KiB
; DOS writes the program's first return address at the top of its 64 KiB
; segment, FFFE, and DOSBox pushes CS:IP below it to start the program:
; those bytes, PSP:FFFA to PSP:FFFF, the program has no say in.
start_push      equ     0fffah
start_push_size equ     6

start:
        mov     sp, stack_top
        mov     bx, image_end + 15
        shr     bx, 4
        mov     ah, dos_resize
        int     21h
        jc      setup_failed

        mov     si, 81h
        call    skip_blanks
        call    read_number
        shr     ax, 4
        mov     [hole_size], ax
        call    skip_blanks
        mov     di, program
.name:  lodsb
        cmp     al, ' '
        jbe     .named
        stosb
        jmp     .name
.named: mov     byte [di], 0
        dec     si
        ; What follows the name, with its CR, is the program's tail.
        mov     di, tail + 1
.tail:  lodsb
        stosb
        cmp     al, 13
        jne     .tail
        mov     ax, di
        sub     ax, tail + 2
        mov     [tail], al

        ; Small free blocks lie about below the loader, where first fit
        ; would put the blocks that follow: everything is taken, then the
        ; largest block, the first taken, given back to be carved.
        call    take_all
        mov     es, ax
        mov     ah, dos_free
        int     21h
        jc      setup_failed
        ; The environment's room comes first, so that the program's copy
        ; goes there and the program's own block begins at the hole; a
        ; paragraph kept between them stops DOS joining the two. Were the
        ; copy to go elsewhere, the start's bytes would count as changed.
        ; The copy is the loader's own environment and the program's name:
        ; its size is the emulator's, which may hold a long PATH.
        push    es
        mov     ax, [psp_env]
        dec     ax
        mov     es, ax
        mov     bx, [es:mcb_size]
        pop     es
        add     bx, name_room
        call    allocate
        mov     [env_seg], ax
        mov     bx, 1
        call    allocate
        mov     bp, ax
        mov     bx, [hole_size]
        call    allocate
        mov     [hole_seg], ax
        mov     bx, watched_size
        call    allocate
        mov     [watched_seg], ax
        sub     ax, bp
        mov     bx, [hole_size]
        add     bx, 3
        cmp     ax, bx
        jne     setup_failed
        ; All the rest is taken too, so that the hole is the largest free
        ; block and DOS loads the program there.
        call    take_all
        mov     es, [env_seg]
        mov     ah, dos_free
        int     21h
        jc      setup_failed
        mov     es, [hole_seg]
        mov     ah, dos_free
        int     21h
        jc      setup_failed

        mov     es, [watched_seg]
        xor     di, di
.fill:  call    pattern
        stosb
        test    di, di
        jnz     .fill
        mov     ax, es
        dec     ax
        mov     ds, ax
        xor     si, si
        push    cs
        pop     es
        mov     di, header
        mov     cx, 5
        rep     movsb
        push    cs
        pop     ds

        mov     [exec_block + 4], cs
        mov     [exec_block + 8], cs
        mov     [exec_block + 12], cs
        mov     [saved_sp], sp
        mov     dx, program
        mov     bx, exec_block
        mov     ax, dos_exec << 8
        int     21h
        ; Old versions of DOS keep no register over EXEC; the flags survive
        ; these moves.
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, [cs:saved_sp]
        sti
        mov     ds, ax
        mov     es, ax
        jc      setup_failed
        mov     ah, dos_exit_status
        int     21h
        mov     [status], al

        ; The start's own bytes, as offsets into the watched block.
        mov     bx, [hole_size]
        inc     bx
        shl     bx, 4
        mov     dx, start_push
        sub     dx, bx
        mov     es, [watched_seg]
        xor     di, di
        xor     ebp, ebp
.check: call    pattern
        cmp     [es:di], al
        je      .same
        mov     ax, di
        sub     ax, dx
        cmp     ax, start_push_size
        jb      .same
        inc     ebp
.same:  inc     di
        jnz     .check

        mov     ax, es
        dec     ax
        mov     es, ax
        xor     di, di
        mov     si, header
        mov     cx, 5
        repe    cmpsb
        setne   [header_bad]
        ; Put the header back, so that DOS can still walk its chain.
        mov     di, 0
        mov     si, header
        mov     cx, 5
        rep     movsb
        push    cs
        pop     es

        mov     si, said_status
        call    print
        movzx   eax, byte [status]
        call    print_number
        mov     si, said_changed
        call    print
        mov     eax, ebp
        call    print_number
        mov     si, said_ok
        cmp     byte [header_bad], 0
        je      .said
        mov     si, said_bad
.said:  call    print
        mov     al, 0
        or      ebp, ebp
        jnz     .touched
        cmp     byte [header_bad], 0
        je      .exit
.touched:
        mov     al, 1
.exit:  mov     ah, dos_exit
        int     21h

setup_failed:
        push    cs
        pop     ds
        mov     si, said_setup
        call    print
        mov     ax, dos_exit << 8 | 2
        int     21h

; BX paragraphs; the segment in AX.
allocate:
        mov     ah, dos_allocate
        int     21h
        jc      setup_failed
        ret

; Takes every free block, the largest first; its segment in AX.
take_all:
        mov     bx, 0ffffh
        mov     ah, dos_allocate
        int     21h
        call    allocate
        push    ax
.next:  mov     bx, 0ffffh
        mov     ah, dos_allocate
        int     21h
        test    bx, bx
        jz      .done
        call    allocate
        jmp     .next
.done:  pop     ax
        ret

; The watched byte at DI, in AL.
pattern:
        mov     ax, di
        xor     al, ah
        xor     al, 5ah
        ret

skip_blanks:
        cmp     byte [si], ' '
        jne     .done
        inc     si
        jmp     skip_blanks
.done:  ret

; Decimal digits at SI; the value in AX.
read_number:
        xor     ax, ax
.digit: movzx   bx, byte [si]
        sub     bx, '0'
        cmp     bx, 9
        ja      .done
        imul    ax, 10
        add     ax, bx
        inc     si
        jmp     .digit
.done:  ret

; The zero-ended text at SI.
print:
        lodsb
        test    al, al
        jz      .done
        mov     dl, al
        mov     ah, dos_print_char
        int     21h
        jmp     print
.done:  ret

; EAX in decimal.
print_number:
        mov     ebx, 10
        xor     cx, cx
.divide:
        xor     edx, edx
        div     ebx
        push    dx
        inc     cx
        test    eax, eax
        jnz     .divide
.digit: pop     dx
        add     dl, '0'
        mov     ah, dos_print_char
        int     21h
        loop    .digit
        ret

said_status     db      'status ', 0
said_changed    db      ' changed ', 0
said_ok         db      ' header ok', 13, 10, 0
said_bad        db      ' header bad', 13, 10, 0
said_setup      db      'setup failed', 13, 10, 0

; EXEC's block: the environment (0, a copy of the loader's), then far
; pointers to the tail and the two FCBs, the loader's own.
exec_block      dw      0, tail, 0, 5ch, 0, 6ch, 0

        section .bss
hole_size       resw    1
env_seg         resw    1
hole_seg        resw    1
watched_seg     resw    1
saved_sp        resw    1
status          resb    1
header_bad      resb    1
header          resb    5
program         resb    128
tail            resb    128
                resb    512
stack_top:
image_end:
