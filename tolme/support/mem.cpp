/*
 * Thin wrappers around malloc, realloc and free that end the program through Quit instead of
 * returning null.
 */
#include "support/mem.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/messages.h"

namespace tolme {

void* allocmem(size_t bytes) { return ckalloc(bytes, "allocmem"); }

void* reallocmem(void* p, size_t bytes) { return ckrealloc(p, bytes, "reallocmem"); }

void freemem(void* p) { free(p); }

char* strsave(const char* s) {
    size_t n = strlen(s) + 1;
    char* copy = static_cast<char*>(allocmem(n));
    memcpy(copy, s, n);
    return copy;
}

void* ckalloc(size_t bytes, const char* name) {
    // A request of 0 bytes asks for 1, so that a null from malloc(0) is never taken for running
    // out of memory.
    void* p = malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) Quit("Out of memory (%s), %zu bytes", name, bytes);
    return p;
}

void* ckrealloc(void* p, size_t bytes, const char* name) {
    void* q = realloc(p, bytes == 0 ? 1 : bytes);
    if (q == nullptr) Quit("Out of memory (%s), %zu bytes", name, bytes);
    return q;
}

size_t ArrayBytes(long long n, size_t elementSize) {
    // With an element size of 8, any n above SIZE_MAX / 8 would wrap the product, so it is
    // refused; an element size of 0 always gives 0.
    if (n < 0 || (elementSize != 0 && static_cast<unsigned long long>(n) > SIZE_MAX / elementSize))
        Quit("Invalid array size %lld", n);
    return static_cast<size_t>(n) * elementSize;
}

}  // namespace tolme
