/*
 * Runs one blocking GET at a time through a table of libcurl functions obtained at run time. Each
 * entry point builds a Sink aimed at a string or a file descriptor and passes it to Perform, which
 * sets up a fresh handle and header list for that request. While the transfer runs, libcurl hands
 * body data to WriteBody and polls OnProgress for the stop flag, and either can end it through its
 * return value.
 */
#include "services/http_fetch_linux.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

#include "services/curl_library_linux.h"

namespace caldera {
namespace {

// Of type long because curl_easy_setopt takes variadic arguments and reads numeric options as
// long; a plain int would not be converted.
constexpr long kStallBytesPerSecond = 1024;
constexpr long kMaxRedirects = 5;

// The cleanup function is reached through the loaded table, so the deleter has to carry a pointer
// to it.
struct EasyDeleter {
  const CurlLibrary* curl;
  void operator()(CURL* handle) const { curl->easyCleanup(handle); }
};
struct HeaderListDeleter {
  const CurlLibrary* curl;
  void operator()(curl_slist* list) const { curl->slistFreeAll(list); }
};

// Where the body goes and how much of it has arrived: memory when that pointer is set, otherwise
// fd. received never exceeds maxBytes.
struct Sink {
  size_t maxBytes = 0;
  size_t received = 0;
  std::string* memory = nullptr;
  int fd = -1;
  bool overCap = false;
};

// Takes what still fits under the cap. With maxBytes 10 and 8 received, a chunk of 5 gives room 2:
// two bytes are stored, overCap is set and the transfer ends. A body of exactly maxBytes is not
// over the cap.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const size_t bytes = size * count;
  const size_t room = sink.maxBytes - sink.received;
  const size_t taken = bytes < room ? bytes : room;
  if (sink.memory) {
    sink.memory->append(data, taken);
  } else {
    // write may take only part of the data, so the loop goes on from done; an interrupted call is
    // repeated, and any other failure returns 0, which libcurl treats as a write error.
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

// A non-zero result makes libcurl abort the transfer; a null stop means the request cannot be
// cancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* stop = static_cast<const std::atomic<bool>*>(user);
  return stop && stop->load() ? 1 : 0;
}

// Runs one GET into the sink; true when the transfer ended without error and
// with a 2xx status. Without libcurl nothing is fetched.
bool Perform(const std::string& url, const FetchOptions& options, Sink& sink) {
  const CurlLibrary* api = LoadCurlLibrary();
  if (!api) return false;
  const auto setOption = api->easySetopt;
  std::unique_ptr<CURL, EasyDeleter> curl(api->easyInit(), EasyDeleter{api});
  if (!curl) return false;
  std::unique_ptr<curl_slist, HeaderListDeleter> headers(api->slistAppend(nullptr, "Pragma: no-cache"),
                                                         HeaderListDeleter{api});
  if (!headers) return false;
  // Appending keeps the head of a non-empty list, so headers still owns both entries. On failure
  // the result is null and the old list is still freed by its owner.
  curl_slist* list = api->slistAppend(headers.get(), "Cache-Control: no-cache");
  if (!list) return false;
  CURL* h = curl.get();
  setOption(h, CURLOPT_URL, url.c_str());
  setOption(h, CURLOPT_PROTOCOLS_STR, "http,https");
  setOption(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  setOption(h, CURLOPT_FOLLOWLOCATION, 1L);
  setOption(h, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Keeps libcurl from using signals for its time-outs, which matters in a program with several
  // threads.
  setOption(h, CURLOPT_NOSIGNAL, 1L);
  // An empty proxy string also overrides the proxy environment variables, which libcurl would
  // otherwise follow.
  setOption(h, CURLOPT_PROXY, "");
  setOption(h, CURLOPT_NOPROXY, "*");
  // libcurl does not copy this list, so headers must live until the transfer has ended.
  setOption(h, CURLOPT_HTTPHEADER, headers.get());
  setOption(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  setOption(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
  setOption(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
  if (options.stallTime.count() > 0) {
    setOption(h, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    setOption(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTime.count()));
  }
  if (!options.caFile.empty()) setOption(h, CURLOPT_CAINFO, options.caFile.c_str());
  setOption(h, CURLOPT_WRITEFUNCTION, WriteBody);
  setOption(h, CURLOPT_WRITEDATA, &sink);
  // The progress callback is called only with NOPROGRESS off; without this line the stop flag
  // would go unread.
  setOption(h, CURLOPT_NOPROGRESS, 0L);
  setOption(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  setOption(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.stop));
  if (api->easyPerform(h) != CURLE_OK) return false;
  long status = 0;
  // After redirects this is the status of the last response.
  api->easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status < 300;
}

}  // namespace

std::string FetchBodyPrefix(const std::string& url, const FetchOptions& options) {
  std::string body;
  Sink sink{options.maxBytes, 0, &body, -1, false};
  // The result is dropped on purpose: body already holds whatever arrived before the end.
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
