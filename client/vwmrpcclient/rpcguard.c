// The exception frame of VwmRpcGuardCall, one per target:
// x64: a scope-table entry for the C runtime's language handler covers the call; its
//   filter stores the code in the guard's frame and takes every exception, the handler
//   unwinds to the landing label, which returns the stored code.
// x86: a registration record on the thread's exception chain; its handler stores the
//   code, unwinds the records above it and resumes at the landing label on the guard's
//   own stack.
#include <windows.h>
#include "rpcguard.h"

#if defined(__x86_64__)

// EstablisherFrame is the guard's stack pointer after its prologue; 32(%rsp) is its slot.
LONG VwmRpcGuardFilter(EXCEPTION_POINTERS* pointers, ULONG_PTR frame) {
    *(DWORD*)(frame + 32) = pointers->ExceptionRecord->ExceptionCode;
    return EXCEPTION_EXECUTE_HANDLER;
}

__asm__(
    "    .text\n"
    "    .globl VwmRpcGuardCall\n"
    "    .def VwmRpcGuardCall; .scl 2; .type 32; .endef\n"
    "    .seh_proc VwmRpcGuardCall\n"
    "VwmRpcGuardCall:\n"
    "    subq $40, %rsp\n"
    "    .seh_stackalloc 40\n"
    "    .seh_endprologue\n"
    "    movl $0, 32(%rsp)\n"
    "    movq %rcx, %rax\n"
    "    movq %rdx, %rcx\n"
    ".Lvwm_guard_begin:\n"
    "    callq *%rax\n"
    "    nop\n"
    ".Lvwm_guard_end:\n"
    "    xorl %eax, %eax\n"
    "    addq $40, %rsp\n"
    "    ret\n"
    ".Lvwm_guard_caught:\n"
    "    movl 32(%rsp), %eax\n"
    "    addq $40, %rsp\n"
    "    ret\n"
    "    .seh_handler __C_specific_handler, @except\n"
    "    .seh_handlerdata\n"
    "    .long 1\n"
    "    .rva .Lvwm_guard_begin, .Lvwm_guard_end, VwmRpcGuardFilter, .Lvwm_guard_caught\n"
    "    .text\n"
    "    .seh_endproc\n");

#elif defined(__i386__)

// Layout below the saved ebp, ebx, esi and edi: the code slot, then the registration
// record (next, handler) at the stack pointer; ebp = record + 24.
void VwmRpcGuardResume(void* record);

EXCEPTION_DISPOSITION __cdecl VwmRpcGuardHandler(EXCEPTION_RECORD* rec, void* frame, CONTEXT* context,
                                                 void* dispatcher) {
    (void)context;
    (void)dispatcher;
    if (rec->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    ((DWORD*)frame)[2] = rec->ExceptionCode;
    RtlUnwind(frame, 0, rec, 0);
    VwmRpcGuardResume(frame);
    return ExceptionContinueSearch;   // not reached
}

__asm__(
    "    .text\n"
    "    .globl _VwmRpcGuardCall\n"
    "_VwmRpcGuardCall:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    pushl $0\n"
    "    pushl $_VwmRpcGuardHandler\n"
    "    pushl %fs:0\n"
    "    movl %esp, %fs:0\n"
    "    pushl 12(%ebp)\n"
    "    call *8(%ebp)\n"
    "    addl $4, %esp\n"
    "    xorl %eax, %eax\n"
    "Lvwm_guard_out:\n"
    "    movl (%esp), %ecx\n"
    "    movl %ecx, %fs:0\n"
    "    addl $12, %esp\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    popl %ebp\n"
    "    ret\n"
    "    .globl _VwmRpcGuardResume\n"
    "_VwmRpcGuardResume:\n"
    "    movl 4(%esp), %esp\n"
    "    leal 24(%esp), %ebp\n"
    "    movl 8(%esp), %eax\n"
    "    jmp Lvwm_guard_out\n");

#else
#error "VwmRpcGuardCall has no exception frame for this target"
#endif
