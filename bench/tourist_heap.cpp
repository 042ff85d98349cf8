// What the heap of one tourist is made of: the blocks still alive after tourists were added and
// had a minute to spread, grouped by the code that allocated them and by size class.
//   tourist_heap [tourists=200]
// Counts operator new and Detour's allocator, like bench_resort. A block's site is the first
// frame of its call stack outside the allocator and the standard library; names come from
// addr2line, so build with symbols (the default preset) for file and line.
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <malloc.h>
#include <recastnavigation/DetourAlloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/CountingHeap.h"
#include "bench/ResortBenchSupport.h"
#include "engine/core/Log.h"

namespace {

constexpr int kFrames = 14;

// The book of live blocks is kept with malloc so that keeping it is not counted.
template <class T>
struct MallocAllocator {
    using value_type = T;
    MallocAllocator() = default;
    template <class U>
    MallocAllocator(const MallocAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(std::malloc(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { std::free(p); }
    friend bool operator==(const MallocAllocator&, const MallocAllocator&) { return true; }
};

struct Block {
    std::size_t bytes;
    int depth;
    void* frames[kFrames];
};

using Book = std::unordered_map<void*, Block, std::hash<void*>, std::equal_to<void*>,
                                MallocAllocator<std::pair<void* const, Block>>>;
Book* g_book = nullptr;
bool g_recording = false;
thread_local bool t_inHook = false;

void Record(void* p, std::size_t n) {
    if (!g_recording || t_inHook) return;
    t_inHook = true;
    Block b{};
    b.bytes = malloc_usable_size(p);
    (void)n;
    b.depth = backtrace(b.frames, kFrames);
    (*g_book)[p] = b;
    t_inHook = false;
}

void Forget(void* p) {
    if (!g_book || t_inHook) return;
    t_inHook = true;
    g_book->erase(p);
    t_inHook = false;
}

void* DetourAlloc(std::size_t n, dtAllocHint) {
    return counting_heap::Allocate(n);
}
[[maybe_unused]] const bool g_detourCounted = (dtAllocSetCustom(DetourAlloc, counting_heap::Free), true);

std::uintptr_t ExecutableBase() {
    std::uintptr_t base = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first entry is the program itself
        },
        &base);
    return base;
}

// Short name of a function: no argument list, no template arguments.
std::string ShortName(std::string fn) {
    std::string out;
    int angle = 0, paren = 0;
    for (char c : fn) {
        if (c == '<') ++angle;
        if (c == '(' && angle == 0) ++paren;
        if (angle == 0 && paren == 0) out += c;
        if (c == '>' && angle > 0) --angle;
        if (c == ')' && angle == 0 && paren > 0) --paren;
    }
    return out;
}

// Function and place of each address, innermost inlined call first (outside the program: the
// library's name).
std::map<void*, std::vector<std::string>> Symbolize(const std::vector<void*>& addresses) {
    std::map<void*, std::vector<std::string>> names;
    const std::uintptr_t base = ExecutableBase();
    const std::string list = "/tmp/tourist_heap_" + std::to_string(getpid()) + ".txt";
    FILE* f = std::fopen(list.c_str(), "w");
    if (!f) return names;
    std::vector<void*> mine;
    for (void* a : addresses) {
        Dl_info info{};
        if (dladdr(a, &info) && info.dli_fbase != reinterpret_cast<void*>(base)) {
            names[a] = {std::string("[") + (info.dli_fname ? info.dli_fname : "?") + "]"};
            continue;
        }
        // Return addresses point after the call: step back into it for the right line. Each
        // address is followed by 0, whose "??" ends its list of inlined calls.
        std::fprintf(f, "%#lx\n0\n",
                     static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(a) - base - 1));
        mine.push_back(a);
    }
    std::fclose(f);
    const std::string cmd = "addr2line -f -i -C -e /proc/" + std::to_string(getpid()) + "/exe < " + list;
    FILE* p = popen(cmd.c_str(), "r");
    char fn[8192];
    char where[4096];
    for (void* a : mine) {
        auto& out = names[a];
        while (p && std::fgets(fn, sizeof fn, p) && std::fgets(where, sizeof where, p)) {
            fn[std::strcspn(fn, "\n")] = 0;
            where[std::strcspn(where, "\n")] = 0;
            if (std::strcmp(fn, "??") == 0 && std::strncmp(where, "??:0", 4) == 0) break;
            std::string w = where;
            if (auto slash = w.rfind('/'); slash != std::string::npos) w = w.substr(slash + 1);
            if (auto space = w.find(' '); space != std::string::npos) w = w.substr(0, space);
            out.push_back(ShortName(fn) + " (" + w + ")");
        }
    }
    if (p) pclose(p);
    std::remove(list.c_str());
    return names;
}

bool IsPlumbing(const std::string& name) {
    static const char* const kSkip[] = {
        "operator new", "std::",           "__gnu_cxx", "counting_heap::", "DetourAlloc", "dtAlloc",
        "allocate",     "__allocated_ptr", "[/",        "nlohmann::"};
    for (const char* s : kSkip)
        if (name.rfind(s, 0) == 0 || name.find(std::string("(anonymous namespace)::") + s) == 0) return true;
    return false;
}

}  // namespace

void counting_heap::OnAllocated(void* p, std::size_t n) {
    Record(p, n);
}
void counting_heap::OnFreed(void* p) {
    Forget(p);
}

int main(int argc, char** argv) {
    using namespace resort_bench;
    const int tourists = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before anything is recorded
    g_book = new (std::malloc(sizeof(Book))) Book();

    ResetGame();
    DataDir data;
    auto engine = StartEngine(data);
    if (!EnterFinishedResort(*engine)) {
        std::fprintf(stderr, "the resort could not be entered\n");
        return 1;
    }
    engine->RunSeconds(1.0, kDt);
    g_recording = true;
    AddTourists(*engine, tourists);
    engine->RunSeconds(60.0, kDt);
    g_recording = false;

    t_inHook = true;
    std::vector<void*> addresses;
    std::size_t bytes = 0;
    std::map<std::size_t, std::pair<std::size_t, std::size_t>> bySize;  // class -> blocks, bytes
    for (const auto& [p, b] : *g_book) {
        bytes += b.bytes;
        std::size_t cls = 16;
        while (cls < b.bytes) cls *= 2;
        bySize[cls].first++;
        bySize[cls].second += b.bytes;
        for (int i = 2; i < b.depth; ++i) addresses.push_back(b.frames[i]);
    }
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const auto names = Symbolize(addresses);

    struct Site {
        std::size_t blocks = 0, bytes = 0;
        std::map<std::size_t, std::size_t> sizes;  // usable size -> blocks
    };
    std::map<std::string, Site> sites;
    for (const auto& [p, b] : *g_book) {
        std::vector<std::string> calls;  // innermost first
        for (int i = 2; i < b.depth; ++i)
            if (auto it = names.find(b.frames[i]); it != names.end())
                for (const auto& n : it->second) calls.push_back(n);
        std::string site = "?";
        std::string caller;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (IsPlumbing(calls[i]) || calls[i].rfind("Record", 0) == 0) continue;
            site = calls[i];
            for (std::size_t k = i + 1; k < calls.size() && caller.empty(); ++k)
                if (!IsPlumbing(calls[k])) caller = calls[k];
            break;
        }
        Site& s = sites[site + (caller.empty() ? "" : "\n        <- " + caller)];
        s.blocks++;
        s.bytes += b.bytes;
        s.sizes[b.bytes]++;
    }
    std::vector<std::pair<std::string, Site>> sorted(sites.begin(), sites.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });

    const double n = tourists;
    std::printf("%d tourists: %.0f bytes in %.1f blocks per tourist\n\n", tourists, bytes / n,
                static_cast<double>(g_book->size()) / n);
    std::printf("by size class (usable bytes up to):\n");
    for (const auto& [cls, v] : bySize)
        std::printf("  %6zu  %6.2f blocks  %7.0f bytes\n", cls, v.first / n, v.second / n);
    std::printf("\nby site (per tourist):\n");
    for (const auto& [site, s] : sorted) {
        if (s.bytes / n < 8) continue;
        std::string sizes;
        for (const auto& [size, count] : s.sizes)
            if (count / n >= 0.05) {
                char one[48];
                std::snprintf(one, sizeof one, " %zux%.2f", size, count / n);
                sizes += one;
            }
        std::printf("  %7.0f B %6.2f blocks  %s\n        sizes:%s\n", s.bytes / n, s.blocks / n, site.c_str(),
                    sizes.c_str());
    }
    t_inHook = false;
    engine.reset();
    ResetGame();
    return 0;
}
