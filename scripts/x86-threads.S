# Whether the threads of a 32-bit Linux program keep their own thread-local segment:
# exits 0 when they do, 1 when a second thread's setting changes the first thread's
# segment too, 2 when the segment cannot be set at all. scripts/x86-check --threads
# assembles and runs it (as --32, ld -m elf_i386; no C library).
#
# Wine's 32-bit loader reaches each thread's own data through such a segment (%fs, and
# the C library's %gs), set per thread and loaded again after signals: where the threads
# of a process share one, a 32-bit program with several threads crashes under Wine.
#
# The first thread takes a thread-local entry with base A and loads it into %gs; a second
# thread, made with the same entry and base B, sets a flag; the first thread then loads
# %gs again from the same selector and must still see A.
        .data
value_a: .long 0x11111111
value_b: .long 0x22222222
# struct user_desc: entry number (-1: any free one), base, limit, flags (32-bit segment,
# limit in pages, usable)
desc_a: .long -1, value_a, 0xfffff, 0x51
desc_b: .long 0, value_b, 0xfffff, 0x51
started: .long 0
        .bss
        .align 16
        .space 4096
stack_top:
        .text
        .globl _start
_start:
        mov $243, %eax                  # set_thread_area(&desc_a)
        lea desc_a, %ebx
        int $0x80
        test %eax, %eax
        jnz cannot
        mov desc_a, %eax                # the entry it took, for the second thread too
        mov %eax, desc_b
        shl $3, %eax
        or $3, %eax
        mov %eax, %gs
        mov %gs:0, %eax
        cmp $0x11111111, %eax
        jne cannot
        # clone(CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD |
        #       CLONE_SYSVSEM | CLONE_SETTLS, stack_top, 0, &desc_b, 0)
        mov $120, %eax
        mov $0xd0f00, %ebx
        lea stack_top, %ecx
        xor %edx, %edx
        lea desc_b, %esi
        xor %edi, %edi
        int $0x80
        test %eax, %eax
        jz second
        js cannot
wait:   mov started, %eax
        test %eax, %eax
        jnz reload
        mov $158, %eax                  # sched_yield
        int $0x80
        jmp wait
reload: mov %gs, %ax
        mov %ax, %gs
        mov %gs:0, %eax
        xor %ebx, %ebx
        cmp $0x11111111, %eax
        je done
        mov $1, %ebx
done:   mov $252, %eax                  # exit_group(ebx)
        int $0x80
cannot: mov $252, %eax
        mov $2, %ebx
        int $0x80
second: movl $1, started
spin:   mov $158, %eax
        int $0x80
        jmp spin
