; Has DOSBox-X take a picture of the screen, through its integration device
; (on when the configuration says "integration device=true"), into its
; capture folder.
;
;   SHOT                    a picture of the screen now
;   SHOT PROGRAM [ARGS...]  runs PROGRAM, and takes the picture the first
;                           time PROGRAM asks DOS the time: VQ does so once
;                           its bars are on the screen and it waits
;
; Returns once the picture is taken, at the emulator's next vertical
; retrace; exits 0, or 1 when the emulator took none (or PROGRAM did not
; run).
;
; nasm -f bin -i demo/ -o SHOT.COM shot.asm

        org     100h
        cpu     386

dos_get_time    equ     2ch
dos_set_vector  equ     25h
dos_get_vector  equ     35h
dos_resize      equ     4ah
dos_exec        equ     4bh
dos_exit        equ     4ch
dos_interrupt   equ     21h
ibm_ports       equ     28h             ; the device's index, data, command
pc98_ports      equ     0db28h          ; 28h-2Bh are DMA registers there
ibm_status      equ     3dah            ; bit 3: in vertical retrace
ibm_retrace     equ     08h
pc98_status     equ     60h             ; the text GDC's; bit 5 likewise
pc98_retrace    equ     20h
reset_device    equ     0ffh
reset_latch     equ     00h
screenshot      equ     00c54010h       ; the trigger register's index
take_image      equ     1               ; written: take one; read: pending
not_enabled     equ     1 << 30

start:
        mov     sp, stack_top
        call    is_pc98
        jnc     .known
        mov     word [ports], pc98_ports
        mov     word [status], pc98_status
        mov     byte [retrace], pc98_retrace
.known:

        ; The program's name, then its tail, from SHOT's own.
        mov     si, 81h
.blank: lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 0dh
        jne     .named
        call    picture
        jmp     finish
.named: mov     di, program
.name:  stosb
        lodsb
        cmp     al, ' '
        ja      .name
        mov     byte [di], 0
        dec     si
        mov     di, tail + 1
.tail:  lodsb
        stosb
        cmp     al, 0dh
        jne     .tail
        mov     ax, di
        sub     ax, tail + 2
        mov     [tail], al

        mov     bx, image_end + 15
        shr     bx, 4
        mov     ah, dos_resize
        int     21h
        jc      failed
        mov     ax, dos_get_vector << 8 | dos_interrupt
        int     21h
        mov     [dos_vector], bx
        mov     [dos_vector + 2], es
        push    cs
        pop     es
        mov     ax, dos_set_vector << 8 | dos_interrupt
        mov     dx, watch
        int     21h
        mov     [exec_block + 4], cs
        mov     [exec_block + 8], cs
        mov     [exec_block + 12], cs
        mov     dx, program
        mov     bx, exec_block
        mov     ax, dos_exec << 8
        int     21h
        ; Old versions of DOS keep no register over EXEC.
        cli
        mov     ax, cs
        mov     ss, ax
        mov     sp, stack_top
        sti
        mov     ds, ax
        mov     es, ax
        pushf
        push    ds
        lds     dx, [dos_vector]
        mov     ax, dos_set_vector << 8 | dos_interrupt
        int     21h
        pop     ds
        popf
        jc      failed
finish: cmp     byte [taken], 1
        jne     failed
        mov     ax, dos_exit << 8
        int     21h
failed: mov     ax, dos_exit << 8 | 1
        int     21h

; INT 21h while PROGRAM runs: its first "get time" takes the picture, then
; every call goes on to DOS.
watch:  cmp     ah, dos_get_time
        jne     .dos
        cmp     byte [cs:asked], 0
        jne     .dos
        mov     byte [cs:asked], 1
        push    ds
        push    cs
        pop     ds
        call    picture
        pop     ds
.dos:   jmp     far [cs:dos_vector]

; Asks for the picture and waits until it is taken; [taken] is 1 when it
; was. The emulator keeps the frame that ends at the next retrace, which
; began before the request: the request waits for a retrace to begin, so
; that the frame shows everything drawn before it. Keeps every register.
picture:
        pushad
        mov     dx, [status]
        mov     ah, [retrace]
.in:    in      al, dx
        test    al, ah
        jnz     .in
.out:   in      al, dx
        test    al, ah
        jz      .out
        mov     dx, [ports]
        add     dx, 2
        mov     al, reset_device
        out     dx, al
        mov     al, reset_latch
        out     dx, al
        sub     dx, 2
        mov     eax, screenshot
        out     dx, eax
        inc     dx
        mov     eax, take_image
        out     dx, eax
.wait:  in      eax, dx
        test    eax, not_enabled
        jnz     .done
        test    eax, take_image
        jnz     .wait
        mov     byte [taken], 1
.done:  popad
        ret

%include "machine.inc"

ports           dw      ibm_ports
status          dw      ibm_status
retrace         db      ibm_retrace
asked           db      0
taken           db      0
; EXEC's block: the environment (0, a copy of SHOT's), then far pointers
; to the tail and the two FCBs, SHOT's own.
exec_block      dw      0, tail, 0, 5ch, 0, 6ch, 0

        section .bss
dos_vector      resd    1
program         resb    128
tail            resb    128
                resb    512
stack_top:
image_end:
