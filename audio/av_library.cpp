/*
 * Fills one table of FFmpeg calls from the list in DWIP_AV_CALLS, by plain address on Windows and
 * by name through dlopen and dlsym elsewhere. There the first AvLibraries call loads, and its
 * outcome, good or bad, stands for the whole run.
 */
#include "av_library.h"

#ifdef _WIN32

const AvCalls* AvLibraries(const char** /*problem*/) {
#define DWIP_AV_LINKED(name) &::name,
    static const AvCalls calls{DWIP_AV_CALLS(DWIP_AV_LINKED)};
#undef DWIP_AV_LINKED
    return &calls;
}

#else

#include <dlfcn.h>

#include <mutex>

namespace {

// The major number comes from the headers compiled against, so the structures match the library
// loaded: 61 gives "libavformat.so.61".
#define DWIP_SONAME(library, major) "lib" library ".so." AV_STRINGIFY(major)
const char* const Libraries[] = {DWIP_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
                                 DWIP_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                 DWIP_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR)};
#undef DWIP_SONAME

AvCalls Calls{};
const char* Missing = nullptr;

void Load() {
    void* handles[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Kept loaded for the rest of the run.
        handles[i] = dlopen(Libraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            Missing = Libraries[i];
            return;
        }
    }
    // Tries each library in turn, as the list does not say which holds a call. One name not found
    // sets Missing, which withholds the whole table.
    const auto find = [&](const char* name) -> void* {
        for (void* handle : handles) {
            if (void* call = dlsym(handle, name)) {
                return call;
            }
        }
        Missing = name;
        return nullptr;
    };
#define DWIP_AV_FOUND(name) Calls.name = reinterpret_cast<decltype(Calls.name)>(find(#name));
    DWIP_AV_CALLS(DWIP_AV_FOUND)
#undef DWIP_AV_FOUND
}

}  // namespace

const AvCalls* AvLibraries(const char** problem) {
    static std::once_flag once;
    std::call_once(once, Load);
    if (Missing) {
        *problem = Missing;
        return nullptr;
    }
    return &Calls;
}

#endif
