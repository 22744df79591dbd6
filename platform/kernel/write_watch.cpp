// Watches as read-only pages and a fault handler that lets the first write
// through. The handler touches nothing but the slots below, whose fields are
// lock-free atomics, and makes one system call; a fault outside every watch
// goes on to whatever handled SIGSEGV before, or to the default action.
#include "platform/kernel/write_watch.h"

#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace kernel {

namespace {

// A watch in force: its pages, and the epoch that names it. Epoch 0 is a
// free slot; a write or the end of the watch sets it back to 0, so a watch
// whose slot holds another epoch is over.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<std::uint64_t> epoch{0};
};

// A few large pictures at a time are all a program draws again and again.
constexpr int kSlotCount = 16;
Slot g_slots[kSlotCount];
std::atomic<std::uint64_t> g_lastEpoch{0};
struct sigaction g_previous {};

void MakeWritable(std::uintptr_t begin, std::uintptr_t end)
{
    mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_READ | PROT_WRITE);
}

// Ends the watches that cover the address, or that overlap [low, high).
bool EndOverlapping(std::uintptr_t low, std::uintptr_t high)
{
    bool ended = false;
    for (Slot& slot : g_slots) {
        if (slot.epoch.load() == 0) continue;
        const std::uintptr_t begin = slot.begin.load(), end = slot.end.load();
        if (begin >= high || low >= end) continue;
        MakeWritable(begin, end);
        slot.epoch.store(0);
        ended = true;
    }
    return ended;
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code == SEGV_ACCERR && EndOverlapping(address, address + 1)) return;  // the write is made again
    if (g_previous.sa_flags & SA_SIGINFO) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
    } else {
        // Back to the default: the faulting instruction runs again and ends
        // the program as it would have without us.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGSEGV, &fallback, nullptr);
    }
}

bool InstallHandler()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        installed = sigaction(SIGSEGV, &action, &g_previous) == 0;
    });
    return installed;
}

bool CoveredByAnother(int self, std::uintptr_t begin, std::uintptr_t end)
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (i == self || g_slots[i].epoch.load() == 0) continue;
        if (g_slots[i].begin.load() < end && begin < g_slots[i].end.load()) return true;
    }
    return false;
}

}  // namespace

WriteWatch WriteWatch::OfGlobalBytes(const void* bytes, std::size_t size)
{
    WriteWatch watch;
    std::uintptr_t begin = 0, end = 0;
    if (size == 0 || !FindOwnPagesOfGlobalBytes(bytes, size, begin, end) || !InstallHandler()) return watch;
    for (int i = 0; i < kSlotCount; ++i) {
        Slot& slot = g_slots[i];
        if (slot.epoch.load() != 0) continue;
        slot.begin.store(begin);
        slot.end.store(end);
        const std::uint64_t epoch = g_lastEpoch.fetch_add(1) + 1;
        slot.epoch.store(epoch);
        // Read-only only once the slot names the pages, so that a write
        // right after finds the watch it ends.
        if (mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_READ) != 0) {
            slot.epoch.store(0);
            return watch;
        }
        watch.m_slot = i;
        watch.m_epoch = epoch;
        return watch;
    }
    return watch;
}

WriteWatch::WriteWatch(WriteWatch&& other) noexcept : m_slot(other.m_slot), m_epoch(other.m_epoch)
{
    other.m_slot = -1;
}

WriteWatch& WriteWatch::operator=(WriteWatch&& other) noexcept
{
    if (this != &other) {
        End();
        m_slot = other.m_slot;
        m_epoch = other.m_epoch;
        other.m_slot = -1;
    }
    return *this;
}

WriteWatch::~WriteWatch()
{
    End();
}

bool WriteWatch::Unwritten() const
{
    return m_slot >= 0 && g_slots[m_slot].epoch.load() == m_epoch;
}

void WriteWatch::End()
{
    if (m_slot < 0) return;
    Slot& slot = g_slots[m_slot];
    std::uint64_t expected = m_epoch;
    const std::uintptr_t begin = slot.begin.load(), end = slot.end.load();
    // Still in force: the pages stay read-only only for another watch on them.
    if (slot.epoch.compare_exchange_strong(expected, 0) && !CoveredByAnother(m_slot, begin, end))
        MakeWritable(begin, end);
    m_slot = -1;
}

void EndWatchesOn(const void* bytes, std::size_t size)
{
    const auto low = reinterpret_cast<std::uintptr_t>(bytes);
    if (size > 0) EndOverlapping(low, low + size);
}

}  // namespace kernel
