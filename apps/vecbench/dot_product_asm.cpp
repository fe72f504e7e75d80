// The hand-written kernels, each exactly its instruction sequence in a function of its own.
// Arguments arrive in RDI (a) and RSI (b); the sum is kept in R8D and returned in EAX.

#include "apps/vecbench/dot_product.h"

namespace karn {

__attribute__((naked, noinline, aligned(kKernelAlignment))) uint32_t DotProductX86(
    const uint16_t*, const uint16_t*) {
  asm("xor %r8d, %r8d\n\t"
      "mov $200, %ecx\n"
      "1:\n\t"
      "movzwl (%rdi), %eax\n\t"  // AX = a[i], upper half of EAX cleared
      "add $2, %rdi\n\t"
      "mulw (%rsi)\n\t"  // DX:AX = AX * b[i]
      "add $2, %rsi\n\t"
      "shl $16, %edx\n\t"  // DX into the upper half
      "mov %ax, %dx\n\t"   // AX into the lower half
      "add %edx, %r8d\n\t"
      "dec %ecx\n\t"
      "jnz 1b\n\t"
      "mov %r8d, %eax\n\t"
      "ret");
}

__attribute__((naked, noinline, aligned(kKernelAlignment))) uint32_t DotProductMmx(
    const uint16_t*, const uint16_t*) {
  // The 64-bit temporary lives in the red zone below the stack pointer.
  asm("xor %r8d, %r8d\n\t"
      "mov $50, %ecx\n"
      "1:\n\t"
      "movq (%rdi), %mm0\n\t"
      "pmaddwd (%rsi), %mm0\n\t"
      "add $8, %rdi\n\t"
      "add $8, %rsi\n\t"
      "movq %mm0, -8(%rsp)\n\t"
      "add -8(%rsp), %r8d\n\t"
      "add -4(%rsp), %r8d\n\t"
      "dec %ecx\n\t"
      "jnz 1b\n\t"
      "emms\n\t"
      "mov %r8d, %eax\n\t"
      "ret");
}

}  // namespace karn
