#include "services/http_fetch_linux.h"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace caldera {
namespace {

constexpr long kStallBytesPerSecond = 1024;
constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Sink {
  size_t maxBytes = 0;
  size_t received = 0;
  std::string* memory = nullptr;
  int fd = -1;
  bool overCap = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  const size_t room = sink.maxBytes - sink.received;
  const size_t taken = bytes < room ? bytes : room;
  if (sink.memory) {
    sink.memory->append(data, taken);
  } else {
    for (size_t done = 0; done < taken;) {
      const ssize_t written = ::write(sink.fd, data + done, taken - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return 0;
      done += static_cast<size_t>(written);
    }
  }
  sink.received += taken;
  if (taken < bytes) {
    sink.overCap = true;
    return 0;  // ends the transfer
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* stop = static_cast<const std::atomic<bool>*>(user);
  return stop && stop->load() ? 1 : 0;
}

// Runs one GET into the sink; true when the transfer ended without error and
// with a 2xx status.
bool Perform(const std::string& url, const FetchOptions& options, Sink& sink) {
  InitCurlOnce();
  std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) return false;
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, "Pragma: no-cache"));
  if (!headers) return false;
  curl_slist* list = curl_slist_append(headers.get(), "Cache-Control: no-cache");
  if (!list) return false;
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROXY, "");
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
  if (options.stallTime.count() > 0) {
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTime.count()));
  }
  if (!options.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.stop));
  if (curl_easy_perform(h) != CURLE_OK) return false;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300;
}

}  // namespace

std::string FetchBodyPrefix(const std::string& url, const FetchOptions& options) {
  std::string body;
  Sink sink{options.maxBytes, 0, &body, -1, false};
  Perform(url, options, sink);
  return body;
}

bool FetchToFile(const std::string& url, int fd, const FetchOptions& options) {
  Sink sink{options.maxBytes, 0, nullptr, fd, false};
  return Perform(url, options, sink) && !sink.overCap;
}

bool FetchWhole(const std::string& url, const FetchOptions& options, std::string& body) {
  body.clear();
  Sink sink{options.maxBytes, 0, &body, -1, false};
  return Perform(url, options, sink) && !sink.overCap;
}

}  // namespace caldera
