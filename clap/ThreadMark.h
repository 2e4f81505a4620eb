#pragma once

#include <atomic>
#include <thread>

namespace corvane::clap
{
/** Marks the thread inside a stretch of code, so that callbacks can tell whether they run within it.

    A thread id rather than a thread-local: a plug-in module's thread-locals come into being on
    each thread's first touch, from the heap, which an audio thread must never meet. */
class ThreadMark
{
public:
    bool isCurrentThread() const noexcept { return owner.load (std::memory_order_acquire) == std::this_thread::get_id(); }

    class Scope
    {
    public:
        explicit Scope (ThreadMark& m) noexcept : mark (m), previous (m.owner.exchange (std::this_thread::get_id(), std::memory_order_acq_rel)) {}
        ~Scope() { mark.owner.store (previous, std::memory_order_release); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        ThreadMark& mark;
        const std::thread::id previous;
    };

private:
    std::atomic<std::thread::id> owner {};
};
} // namespace corvane::clap
