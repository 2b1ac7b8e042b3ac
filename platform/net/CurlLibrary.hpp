#pragma once
// The libcurl functions the HTTP client and web addresses call, looked up in libcurl's shared
// library instead of being linked into the program: libcurl and the libraries it loads (two TLS
// libraries, SSH, LDAP, Kerberos, IDN and their own) are a quarter of the program's shared
// libraries, and loading them all before the first frame held it back, though nothing on that
// frame needs them. The library is the one of the interface version the program was built against
// ("libcurl.so.4"), found where the system keeps its libraries; it stays loaded, and libcurl's
// global set-up runs once, right after it is loaded. Thread-safe.

#include <curl/curl.h>

#include <functional>
#include <string>
#include <thread>

// Each function by its name without "curl_".
#define KIT_CURL_FUNCTIONS(X) \
  X(global_init)              \
  X(free)                     \
  X(easy_init)                \
  X(easy_cleanup)             \
  X(easy_reset)               \
  X(easy_setopt)              \
  X(easy_getinfo)             \
  X(easy_pause)               \
  X(easy_strerror)            \
  X(slist_append)             \
  X(slist_free_all)           \
  X(version_info)             \
  X(multi_init)               \
  X(multi_cleanup)            \
  X(multi_setopt)             \
  X(multi_add_handle)         \
  X(multi_remove_handle)      \
  X(multi_socket_action)      \
  X(multi_info_read)          \
  X(url)                      \
  X(url_cleanup)              \
  X(url_set)                  \
  X(url_get)

namespace kit {

struct CurlLibrary {
#define KIT_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
  KIT_CURL_FUNCTIONS(KIT_CURL_POINTER)
#undef KIT_CURL_POINTER

  // The functions, loaded (and libcurl set up) at the first call, which waits for a load under
  // way on another thread; none when the library, a function or the set-up is missing (see
  // loadError()).
  static const CurlLibrary* get();
  // Why get() gave none, or empty text.
  static std::string loadError();
  // For a program's start: the library is to be loaded by loadInBackground(), later, so
  // requests made until then wait for that load instead of loading it at once. Call it before
  // anything uses the network.
  static void deferLoading();
  // Starts loading on a thread of its own, so that the program goes on while the library loads;
  // the thread ends (is joined) when the returned object goes. Once per process.
  static std::jthread loadInBackground();
  // Whether loading was deferred or runs on its thread, and has not ended. Never waits.
  static bool isLoadingInBackground();
  // Runs `done` once loading has ended (loaded or not): on the loading thread when that load is
  // deferred or under way, else at once, on the calling thread, after loading here if nothing
  // loaded yet.
  static void whenLoaded(std::function<void()> done);
};

// libcurl's functions, for code that runs only once CurlLibrary::get() gave them (the transfer
// loop once it has a multi handle, a web address once it asked).
inline const CurlLibrary& curl() {
  return *CurlLibrary::get();
}

}  // namespace kit
