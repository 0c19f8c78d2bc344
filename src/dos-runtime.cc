// The little of the C runtime that the programs use, for DOS, where there
// is none: memory and string routines, a heap in the program's own
// segment, and the process's end. Built freestanding, so that the
// compiler does not turn these loops into calls of themselves.

#include <cstddef>
#include <cstdint>

extern "C" {

extern char heap_start[];
void* memchr(const void* s, int c, std::size_t n);
void* memset(void* s, int c, std::size_t n);
int memcmp(const void* a, const void* b, std::size_t n);
std::size_t strlen(const char* s);
void* malloc(std::size_t n);
void free(void* p);
[[noreturn]] void exit(int status);

void* memchr(const void* s, int c, std::size_t n) {
  for (auto* p = static_cast<const unsigned char*>(s); n > 0; ++p, --n)
    if (*p == static_cast<unsigned char>(c))
      return const_cast<unsigned char*>(p);
  return nullptr;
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

// The heap runs from the end of the program up to the stack, less what the
// stack needs; a .COM has the rest of its 64 KiB segment, or less where DOS
// has less to give. Nothing is given back: a run allocates a few blocks.
void* malloc(std::size_t n) {
  constexpr std::uintptr_t stack_reserve = 4096;
  static std::uintptr_t next = reinterpret_cast<std::uintptr_t>(heap_start);
  std::uint16_t sp;
  asm volatile("mov %%sp, %0" : "=r"(sp));
  n = (n + 1) & ~std::size_t{1};
  if (sp < stack_reserve || next + n > sp - stack_reserve) return nullptr;
  void* p = reinterpret_cast<void*>(next);
  next += n;
  return p;
}

void free(void*) {}

void exit(int status) {
  asm volatile("int $0x21" : : "a"(0x4c00 | (status & 0xff)));
  __builtin_unreachable();
}

}  // extern "C"
