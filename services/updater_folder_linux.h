#pragma once
// The program folder as the updater's worker uses it: opened once along a
// trusted path, then every step works relative to that descriptor, so a path
// swapped underneath cannot redirect a write.
#include <atomic>
#include <chrono>
#include <string>

namespace caldera {

// A folder descriptor, closed with the object.
class FolderHandle {
 public:
  FolderHandle() = default;
  explicit FolderHandle(int fd) : fd_(fd) {}
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens an absolute folder path. Every folder on the way must belong to this
// user or to root and be writable by nobody else unless it is sticky, and a
// symbolic link on the way is followed only when it belongs to this user or
// to root (so another user's link can never lead there). Invalid when the
// path is not absolute, not such a folder, or not reachable that way.
FolderHandle OpenOwnFolder(const std::string& path);

// What is at a name in the folder, without following a link.
enum class EntryKind { kNothing, kFolder, kOther };
EntryKind EntryAt(const FolderHandle& folder, const std::string& name);

// Gives the owner read, write and search (folders) or read and write (files)
// on the entry and everything below it; links are left alone. False when any
// entry could not be changed or listed; the walk goes on regardless.
bool GrantAccessTree(const FolderHandle& folder, const std::string& name);

// Moves the folder at name to backupName in the same folder, never over an
// existing entry. A failed move is retried once after GrantAccessTree.
bool MoveFolderAside(const FolderHandle& folder, const std::string& name, const std::string& backupName);

// Holds the folder's writer lock (shared with other processes) while alive.
class WriterLock {
 public:
  // Waits up to the bound, testing every 100 ms, and gives up once stop is set.
  WriterLock(const FolderHandle& folder, std::chrono::milliseconds bound, const std::atomic<bool>& stop);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A new file under a name no one else can have chosen, beside the final one;
// removed again unless Commit renames it into place.
class PendingFile {
 public:
  explicit PendingFile(const FolderHandle& folder);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Reads back what was written.
  bool ReadAll(std::string& bytes, size_t maxBytes) const;
  // Sets the mode, flushes and renames onto name, replacing what is there
  // (a link at name is replaced, not followed).
  bool Commit(const std::string& name, unsigned mode);

 private:
  int folderFd_;
  int fd_ = -1;
  std::string name_;
};

// Writes bytes to name through the whole-file writer (mode for a new file,
// after the umask); whatever is at name that is not a folder is replaced.
bool WriteFileInto(const FolderHandle& folder, const std::string& name, const std::string& bytes, unsigned mode);

// Reads at most maxBytes of the regular file at name, which must belong to
// this user and be writable by nobody else; a link is not followed. False
// when it is not such a file or is larger.
bool ReadOwnFile(const FolderHandle& folder, const std::string& name, size_t maxBytes, std::string& bytes);

}  // namespace caldera
