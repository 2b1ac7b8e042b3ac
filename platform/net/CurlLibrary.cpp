#include "platform/net/CurlLibrary.hpp"

#include <dlfcn.h>

#include <mutex>
#include <utility>
#include <vector>

namespace kit {

namespace {

// libcurl's interface version: every libcurl since 7.16 is "libcurl.so.4".
constexpr char kLibraryName[] = "libcurl.so.4";

struct LoadedCurl {
  CurlLibrary functions;
  bool complete = false;
  std::string error;
};

const LoadedCurl& loadedCurl() {
  static const LoadedCurl* result = [] {
    auto* out = new LoadedCurl;  // lives for the process, as the library does
    // By the name alone, so only the system's library folders are searched, never the working
    // folder.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = dlerror();
      out->error = reason ? reason : std::string("cannot load ") + kLibraryName;
      return out;
    }
#define KIT_CURL_LOOKUP(name)                                                                      \
  out->functions.name = reinterpret_cast<decltype(&::curl_##name)>(dlsym(library, "curl_" #name)); \
  if (!out->functions.name) {                                                                      \
    out->error = "libcurl has no curl_" #name;                                                     \
    return out;                                                                                    \
  }
    KIT_CURL_FUNCTIONS(KIT_CURL_LOOKUP)
#undef KIT_CURL_LOOKUP
    // Once, before any other libcurl call, as libcurl asks.
    if (out->functions.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      out->error = "libcurl could not be set up";
      return out;
    }
    out->complete = true;
    return out;
  }();
  return *result;
}

// A load under way on a thread of its own, and who waits for its end.
struct BackgroundLoad {
  std::mutex mutex;
  bool deferred = false;
  bool started = false;
  bool ended = false;
  std::vector<std::function<void()>> waiting;
};

BackgroundLoad& backgroundLoad() {
  static BackgroundLoad load;
  return load;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
  const LoadedCurl& l = loadedCurl();
  return l.complete ? &l.functions : nullptr;
}

std::string CurlLibrary::loadError() {
  return loadedCurl().error;
}

std::jthread CurlLibrary::loadInBackground() {
  BackgroundLoad& load = backgroundLoad();
  {
    std::lock_guard lock(load.mutex);
    if (load.started)
      return {};
    load.started = true;
  }
  return std::jthread([&load] {
    loadedCurl();
    std::vector<std::function<void()>> waiting;
    {
      std::lock_guard lock(load.mutex);
      load.ended = true;
      waiting.swap(load.waiting);
    }
    for (auto& done : waiting)
      done();
  });
}

void CurlLibrary::deferLoading() {
  BackgroundLoad& load = backgroundLoad();
  std::lock_guard lock(load.mutex);
  load.deferred = true;
}

bool CurlLibrary::isLoadingInBackground() {
  BackgroundLoad& load = backgroundLoad();
  std::lock_guard lock(load.mutex);
  return (load.deferred || load.started) && !load.ended;
}

void CurlLibrary::whenLoaded(std::function<void()> done) {
  BackgroundLoad& load = backgroundLoad();
  {
    std::lock_guard lock(load.mutex);
    if ((load.deferred || load.started) && !load.ended) {
      load.waiting.push_back(std::move(done));
      return;
    }
  }
  loadedCurl();
  done();
}

}  // namespace kit
