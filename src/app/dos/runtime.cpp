// What gcc's code calls even when freestanding, written here because no C
// or C++ library is linked: the memory functions it calls for copies and
// clears, and the few names static objects and virtual functions refer to.
// The string instructions use ECX, ESI and EDI whole (addr32); gcc leaves
// the direction flag clear.
#include <cstddef>

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  void* next = to;
  asm volatile("addr32 rep movsb" : "+D"(next), "+S"(from), "+c"(size) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
  auto* target = static_cast<unsigned char*>(to);
  const auto* source = static_cast<const unsigned char*>(from);
  if (target <= source || target >= source + size) return memcpy(to, from, size);
  // Overlapping with the target after the source: copy from the end down.
  unsigned char* last = target + size - 1;
  const unsigned char* lastSource = source + size - 1;
  asm volatile("std\n\taddr32 rep movsb\n\tcld"
               : "+D"(last), "+S"(lastSource), "+c"(size)
               :
               : "memory");
  return to;
}

void* memset(void* to, int value, std::size_t size) {
  void* next = to;
  asm volatile("addr32 rep stosb" : "+D"(next), "+c"(size) : "a"(value) : "memory");
  return to;
}

int memcmp(const void* left, const void* right, std::size_t size) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// Destructors of static objects are registered here; the program never
// runs them, since it ends with int 21h AH=4Ch.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"
