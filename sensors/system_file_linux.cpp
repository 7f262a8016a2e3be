/*
 * Reads small system files to the end, lists folders and finds the program's own path, reporting
 * file errors through return values. ReadSysfsAttribute builds on ReadWholeFile, which collects
 * the content in a local string and hands it over only on success.
 */
#include "sensors/system_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace caldera {
namespace {

// No errno names "not a regular file"; a private code outside errno's range.
constexpr int kNotRegularFile = -1;

std::string ErrorText(int code) {
  switch (code) {
    case EACCES:
    case EPERM: return "permission denied";
    case ENOENT: return "no such file";
    case kNotRegularFile: return "not a regular file";
    default: return std::strerror(code);
  }
}

bool Fail(std::string* error, int code) {
  if (error != nullptr) *error = ErrorText(code);
  return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& contents, std::string* error) {
  // Non-blocking, so a FIFO or a device node planted in the tree cannot stall
  // the open; only regular files are read (sysfs and procfs attributes are).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Fail(error, errno);
  struct stat info {};
  // Checks the opened descriptor rather than the path, so the answer concerns the very file that
  // is read below.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(error, kNotRegularFile);
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data arrived; trying again loses nothing.
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      const int code = errno;
      ::close(fd);
      return Fail(error, code);
    }
    if (n == 0) break;
    // Tested before appending, so exactly 16 MiB is accepted and one byte more fails with EFBIG.
    if (data.size() + std::size_t(n) > kMaxSystemFileBytes) {
      ::close(fd);
      return Fail(error, EFBIG);
    }
    data.append(buffer, std::size_t(n));
  }
  ::close(fd);
  contents = std::move(data);
  return true;
}

// An empty file gives an empty string, not nullopt. Leading spaces are kept.
std::optional<std::string> ReadSysfsAttribute(const std::string& path) {
  std::string value;
  if (!ReadWholeFile(path, value)) return std::nullopt;
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
  return value;
}

std::vector<std::filesystem::directory_entry> ListDirectory(const std::filesystem::path& folder) {
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  // With the error_code overloads a failed open or step sets ec, which ends the loop and keeps the
  // entries gathered so far.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) entries.push_back(*it);
  return entries;
}

std::string ExecutablePath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace caldera
