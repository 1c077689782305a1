// Memory helpers: none of them returns null; running out of memory ends the
// program through Quit. Blocks are plain malloc blocks, so anything they
// return may also be released with free().
#pragma once

#include <cstddef>

namespace tolme {

void* allocmem(size_t bytes);
void* reallocmem(void* p, size_t bytes);
void freemem(void* p);
char* strsave(const char* s);

// As allocmem/reallocmem; the name says what the block is for in the failure
// message.
void* ckalloc(size_t bytes, const char* name);
void* ckrealloc(void* p, size_t bytes, const char* name);

// Byte count of n elements of the given size; a negative count or a product
// that does not fit ends the program.
size_t ArrayBytes(long long n, size_t elementSize);

}  // namespace tolme
