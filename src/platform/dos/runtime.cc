// The little of the C runtime that the programs use, for DOS, where there
// is none: memory and string routines, a heap in the program's own
// memory, and the process's end. Built freestanding, so that the
// compiler does not turn these loops into calls of themselves.

#include <cstddef>
#include <cstdint>

extern "C" {

extern char heap_start[];
// Set by the startup before the program runs.
std::uintptr_t heap_end;
void* memchr(const void* s, int c, std::size_t n);
void* memcpy(void* to, const void* from, std::size_t n);
void* memset(void* s, int c, std::size_t n);
int memcmp(const void* a, const void* b, std::size_t n);
std::size_t strlen(const char* s);
void* malloc(std::size_t n);
void free(void* p);
[[noreturn]] void exit(int status);

// The scan's pass over every block: one repne scasb, which DOSBox counts a
// cycle a byte, where a loop of byte compares costs five instructions a byte
// and one of 32-bit words with the zero-byte test three (by Intel's timings
// a 386 takes 8 clocks a byte, against some 20 and 9). It takes EDI and ECX
// whole, as the compiler's pointers and sizes are; ES is DS and the direction
// flag clear, as the startup leaves them. With no bytes it would leave ZF as it
// found it.
void* memchr(const void* s, int c, std::size_t n) {
  if (n == 0) return nullptr;
  auto* p = static_cast<const unsigned char*>(s);
  bool found;
  asm("repne scasb %%es:(%%edi), %%al"
      : "+D"(p), "+c"(n), "=@ccz"(found)
      : "a"(static_cast<unsigned char>(c))
      : "memory");
  return found ? const_cast<unsigned char*>(p - 1) : nullptr;
}

// The compiler calls it to copy a structure.
void* memcpy(void* to, const void* from, std::size_t n) {
  auto* t = static_cast<unsigned char*>(to);
  for (auto* f = static_cast<const unsigned char*>(from); n > 0; ++t, ++f, --n)
    *t = *f;
  return to;
}

void* memset(void* s, int c, std::size_t n) {
  for (auto* p = static_cast<unsigned char*>(s); n > 0; ++p, --n)
    *p = static_cast<unsigned char>(c);
  return s;
}

int memcmp(const void* a, const void* b, std::size_t n) {
  auto* x = static_cast<const unsigned char*>(a);
  auto* y = static_cast<const unsigned char*>(b);
  for (; n > 0; ++x, ++y, --n)
    if (*x != *y) return *x - *y;
  return 0;
}

std::size_t strlen(const char* s) {
  std::size_t n = 0;
  while (s[n])
    ++n;
  return n;
}

// The heap runs from the end of the program up to heap_end, which the
// startup sets below the stack and its reserve: within the memory DOS gave.
// Both ends are even, and so is every step. Nothing is given back: a run
// allocates a few blocks.
void* malloc(std::size_t n) {
  static std::uintptr_t next = reinterpret_cast<std::uintptr_t>(heap_start);
  if (n > heap_end - next) return nullptr;
  void* p = reinterpret_cast<void*>(next);
  next += (n + 1) & ~std::size_t{1};
  return p;
}

void free(void*) {}

void exit(int status) {
  asm volatile("int $0x21" : : "a"(0x4c00 | (status & 0xff)));
  __builtin_unreachable();
}

}  // extern "C"
