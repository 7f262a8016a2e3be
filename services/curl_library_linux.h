#pragma once
// libcurl, loaded the first time a request is made (the update button): at
// idle the program maps neither it nor its TLS, LDAP and SSH libraries. Its
// header gives the types and constants; the functions come from dlopen, so
// the package names libcurl4 among its dependencies by hand.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace caldera {

struct CurlLibrary {
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// The library, loaded and globally initialised once for the process, and
// kept to its end; null when it is not installed or lacks a function.
const CurlLibrary* LoadCurlLibrary();

}  // namespace caldera
