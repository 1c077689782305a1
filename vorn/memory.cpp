/*
 * Keeps a per-thread note of what is being allocated, writes it when an allocation fails, and ends
 * the run with status 1. A terminate handler sends an uncaught std::bad_alloc the same way. Any
 * other termination goes to the previously installed handler, then aborts.
 */
#include "memory.h"

#include <exception>
#include <iostream>
#include <new>

#include "Common.h"

namespace vorn {

namespace {

struct MemoryUse {
    const char* what;
    long long number;
    const char* file;
};

// Each thread has its own note; a number of -1 is not printed.
thread_local MemoryUse use = {nullptr, -1, nullptr};

std::terminate_handler previous_terminate = nullptr;

[[noreturn]] void on_terminate() {
    if (std::current_exception()) {
        try {
            // Rethrowing the current exception is how its type is tested.
            throw;
        } catch (const std::bad_alloc&) {
            out_of_memory(nullptr);
        } catch (...) {
        }
    }
    if (previous_terminate != nullptr) previous_terminate();
    std::abort();
}

}  // namespace

void memory_use(const char* what, long long number, const char* file) { use = {what, number, file}; }

void write_memory_use(const char* structure, const char* detail) {
    std::cerr << "Cannot allocate ";
    if (structure != nullptr) std::cerr << structure;
    if (use.what != nullptr) {
        if (structure != nullptr) std::cerr << " of ";
        std::cerr << use.what;
        if (use.number >= 0) std::cerr << ' ' << use.number;
    }
    if (structure == nullptr && use.what == nullptr) std::cerr << "memory";
    if (use.file != nullptr) std::cerr << " (" << use.file << ')';
    if (detail != nullptr) std::cerr << detail;
    std::cerr << '\n';
}

void out_of_memory(const char* structure, int threadId) {
    std::cerr << "Out of memory!\n";
    write_memory_use(structure);
    die(1, threadId);
}

void end_on_uncaught_bad_alloc() {
    std::terminate_handler old = std::set_terminate(on_terminate);
    // Skipped when the handler is already installed, so a second call cannot make on_terminate
    // call itself.
    if (old != on_terminate) previous_terminate = old;
}

}  // namespace vorn
