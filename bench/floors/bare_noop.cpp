// The floor of starting any program here: one with no C library at all,
// which the kernel maps and starts and which ends at once by the exit
// system call. What a program linked with a C library costs beyond it is
// that library's start and end.
#if defined(__x86_64__)
extern "C" [[noreturn]] void _start() {
    __asm__ volatile("mov $231, %eax\n\txor %edi, %edi\n\tsyscall");  // exit_group(0)
    __builtin_unreachable();
}
#elif defined(__aarch64__)
extern "C" [[noreturn]] void _start() {
    __asm__ volatile("mov x0, #0\n\tmov x8, #94\n\tsvc #0");  // exit_group(0)
    __builtin_unreachable();
}
#else
#error "the no-libc no-op is written for x86-64 and AArch64"
#endif
