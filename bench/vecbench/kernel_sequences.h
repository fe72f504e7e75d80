#pragma once
// The instruction sequences of the three vecbench kernels as bare loops, for a benchmark to
// run in its own loop with no call: each starts on a 64-byte boundary (jumped to over the
// padding), so that its loop lies at the same place in a cache line as the kernel's. The
// portable one is the loop g++ 12 makes of DotProductPortable at -O2 without vectorisation.

#include <cstdint>

namespace karn::bench {

__attribute__((always_inline)) inline uint32_t PortableSequence(const uint16_t* a,
                                                                const uint16_t* b) {
  uint32_t sum;
  asm volatile(
      "jmp 2f\n\t"
      ".p2align 6\n"
      "2:\n\t"
      "xor %%eax, %%eax\n\t"
      "xor %%ecx, %%ecx\n\t"
      ".p2align 3\n"
      "1:\n\t"
      "movzwl (%%rdi,%%rax,1), %%edx\n\t"
      "movzwl (%%rsi,%%rax,1), %%r8d\n\t"
      "add $2, %%rax\n\t"
      "imul %%r8d, %%edx\n\t"
      "add %%edx, %%ecx\n\t"
      "cmp $400, %%rax\n\t"
      "jne 1b\n\t"
      "mov %%ecx, %%eax"
      : "=&a"(sum), "+D"(a), "+S"(b)
      :
      : "rcx", "rdx", "r8", "cc", "memory");
  return sum;
}

__attribute__((always_inline)) inline uint32_t X86Sequence(const uint16_t* a, const uint16_t* b) {
  uint32_t sum;
  asm volatile(
      "jmp 2f\n\t"
      ".p2align 6\n"
      "2:\n\t"
      "xor %%r8d, %%r8d\n\t"
      "mov $200, %%ecx\n"
      "1:\n\t"
      "movzwl (%%rdi), %%eax\n\t"
      "add $2, %%rdi\n\t"
      "mulw (%%rsi)\n\t"
      "add $2, %%rsi\n\t"
      "shl $16, %%edx\n\t"
      "mov %%ax, %%dx\n\t"
      "add %%edx, %%r8d\n\t"
      "dec %%ecx\n\t"
      "jnz 1b\n\t"
      "mov %%r8d, %%eax"
      : "=&a"(sum), "+D"(a), "+S"(b)
      :
      : "rcx", "rdx", "r8", "cc", "memory");
  return sum;
}

// The kernel keeps its 64-bit temporary in the red zone; here the stack pointer is moved
// past it first, outside the aligned code, since the calling function may be using it.
__attribute__((always_inline)) inline uint32_t MmxSequence(const uint16_t* a, const uint16_t* b) {
  uint32_t sum;
  asm volatile(
      "add $-128, %%rsp\n\t"
      "jmp 2f\n\t"
      ".p2align 6\n"
      "2:\n\t"
      "xor %%r8d, %%r8d\n\t"
      "mov $50, %%ecx\n"
      "1:\n\t"
      "movq (%%rdi), %%mm0\n\t"
      "pmaddwd (%%rsi), %%mm0\n\t"
      "add $8, %%rdi\n\t"
      "add $8, %%rsi\n\t"
      "movq %%mm0, -8(%%rsp)\n\t"
      "add -8(%%rsp), %%r8d\n\t"
      "add -4(%%rsp), %%r8d\n\t"
      "dec %%ecx\n\t"
      "jnz 1b\n\t"
      "emms\n\t"
      "mov %%r8d, %%eax\n\t"
      "sub $-128, %%rsp"
      : "=&a"(sum), "+D"(a), "+S"(b)
      :
      : "rcx", "r8", "mm0", "cc", "memory");
  return sum;
}

}  // namespace karn::bench
