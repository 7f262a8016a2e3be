/*
 * Opens libcurl at run time and hands out a table of its functions. The outcome of the first call
 * is kept for the rest of the process, failure included, so a library installed later is only
 * found after a restart.
 */
#include "services/curl_library_linux.h"

#include <dlfcn.h>

namespace caldera {
namespace {

constexpr const char* kCurlLibrary = "libcurl.so.4";

template <typename Function>
bool Bind(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

const CurlLibrary* Load() {
  // RTLD_NOW resolves the symbols at once, so an unusable library fails here and not in the middle
  // of a request.
  void* handle = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static CurlLibrary library;
  decltype(&curl_global_init) globalInit = nullptr;
  const bool complete =
      Bind(handle, "curl_global_init", globalInit) && Bind(handle, "curl_easy_init", library.easyInit) &&
      Bind(handle, "curl_easy_cleanup", library.easyCleanup) && Bind(handle, "curl_easy_setopt", library.easySetopt) &&
      Bind(handle, "curl_easy_perform", library.easyPerform) &&
      Bind(handle, "curl_easy_getinfo", library.easyGetinfo) &&
      Bind(handle, "curl_slist_append", library.slistAppend) &&
      Bind(handle, "curl_slist_free_all", library.slistFreeAll);
  // The order matters: globalInit is called only when every function was bound, as it may still be
  // null otherwise.
  if (!complete || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    dlclose(handle);
    return nullptr;
  }
  return &library;
}

}  // namespace

const CurlLibrary* LoadCurlLibrary() {
  static const CurlLibrary* const library = Load();
  return library;
}

}  // namespace caldera
