#pragma once

namespace corvane::clap::testing
{
/** Counts the heap calls (malloc, calloc, realloc, and so the framework's heap blocks and every
    operator new but the over-aligned one) that the thread which made it makes while it lives, in
    this program and in every module it loaded. */
class HeapWatch
{
public:
    HeapWatch();
    ~HeapWatch();
    int calls() const;

    HeapWatch (const HeapWatch&) = delete;
    HeapWatch& operator= (const HeapWatch&) = delete;
};
} // namespace corvane::clap::testing
