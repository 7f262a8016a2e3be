#pragma once
// Plain HTTP and HTTPS requests for the update check (libcurl): a direct
// connection (no proxy), no cache, the body exactly as sent (no content
// decoding), no user agent, redirects only to http and https. Every request
// is bounded in time and size and ends early once stop is set.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace caldera {

struct FetchOptions {
  std::chrono::milliseconds connectTimeout{10'000};
  std::chrono::milliseconds totalTimeout{30'000};
  std::chrono::seconds stallTime{0};  // below 1 KiB/s this long ends it; 0: no such rule
  size_t maxBytes = 0;
  std::string caFile;  // empty: the system's certificate authorities
  const std::atomic<bool>* stop = nullptr;
};

// At most maxBytes of the body, whatever the status and however the request
// ended: what was received before an error, a time-out or the cap is kept.
std::string FetchBodyPrefix(const std::string& url, const FetchOptions& options);

// The whole body into the file descriptor. True only for a success status
// and a complete body of at most maxBytes.
bool FetchToFile(const std::string& url, int fd, const FetchOptions& options);

// The whole body into memory under the same rule; false otherwise.
bool FetchWhole(const std::string& url, const FetchOptions& options, std::string& body);

}  // namespace caldera
