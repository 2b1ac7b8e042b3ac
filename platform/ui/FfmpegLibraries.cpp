#include "platform/ui/FfmpegLibraries.hpp"

#include <dlfcn.h>

#include <mutex>

namespace kit {

namespace {

struct LoadedFfmpeg {
  FfmpegLibraries functions;
  bool complete = false;
  std::string error;
};

// A library of the major version the headers describe ("libavcodec.so.59"), by the name the
// dynamic linker would have looked for; the system's library folders are searched, never the
// working folder.
void* openLibrary(const char* base, int major, std::string& error) {
  const std::string name = std::string("lib") + base + ".so." + std::to_string(major);
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error.empty()) {
    const char* reason = dlerror();
    error = reason ? reason : "cannot load " + name;
  }
  return handle;
}

const LoadedFfmpeg& loadedFfmpeg() {
  static const LoadedFfmpeg* result = [] {
    auto* out = new LoadedFfmpeg;  // lives for the process, as the libraries do
    std::string& error = out->error;
    // In the order they depend on each other.
    void* avutil = openLibrary("avutil", LIBAVUTIL_VERSION_MAJOR, error);
    void* swresample = openLibrary("swresample", LIBSWRESAMPLE_VERSION_MAJOR, error);
    void* swscale = openLibrary("swscale", LIBSWSCALE_VERSION_MAJOR, error);
    void* avcodec = openLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR, error);
    void* avformat = openLibrary("avformat", LIBAVFORMAT_VERSION_MAJOR, error);
    if (!avutil || !swresample || !swscale || !avcodec || !avformat)
      return out;
#define KIT_FFMPEG_LOOKUP(library, name)                                            \
  out->functions.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
  if (!out->functions.name) {                                                       \
    error = "FFmpeg has no " #name;                                                 \
    return out;                                                                     \
  }
    KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_LOOKUP)
#undef KIT_FFMPEG_LOOKUP
    out->complete = true;
    return out;
  }();
  return *result;
}

}  // namespace

const FfmpegLibraries* FfmpegLibraries::get() {
  const LoadedFfmpeg& l = loadedFfmpeg();
  return l.complete ? &l.functions : nullptr;
}

std::string FfmpegLibraries::loadError() {
  return loadedFfmpeg().error;
}

}  // namespace kit
