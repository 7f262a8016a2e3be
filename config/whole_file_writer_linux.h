#pragma once
// The one way the program writes a whole file: the bytes go to a new
// temporary file beside the target (created exclusively, never through a
// link), are flushed and then renamed over the target, so a full disk or a
// crash leaves the old file or the new one and never a fragment. A target
// that exists and is not a regular file (a link, a FIFO, a device, a folder)
// is refused, so nothing can be redirected or blocked through it.
#include <cstddef>
#include <string>
#include <string_view>

namespace caldera {

struct WholeFileRules {
  size_t maxBytes = size_t{64} << 20;
  // A new file's permissions (the umask applies); a replaced file keeps its
  // own, with read and write for its owner.
  unsigned newFileMode = 0644;
  // The folder must belong to this user.
  bool ownFolderOnly = false;
  // For the program's own files: a link, FIFO or device at the target is
  // replaced by the new file (renamed over, never opened or followed)
  // instead of refused. A folder is refused all the same.
  bool replaceSpecial = false;
};

// The temporary files' names: "<name>.tmp-<pid>-XXXXXX", so a cleanup can
// tell a crashed writer's file from one that is being written.
inline constexpr char kWholeFileTemporaryInfix[] = ".tmp-";
inline constexpr size_t kWholeFileTemporarySuffixLength = 6;

// 0 on success, otherwise the errno of the step that failed: ELOOP for a
// link, EISDIR for a folder, EINVAL for any other file that is not regular
// (unless replaceSpecial),
// EFBIG for bytes over the bound, EPERM for a folder that is not the user's.
int ReplaceWholeFile(const std::string& path, std::string_view bytes, const WholeFileRules& rules = {});

// The same, in a folder already opened (the descriptor stays open).
int ReplaceWholeFileAt(int folderFd, const std::string& name, std::string_view bytes, const WholeFileRules& rules = {});

}  // namespace caldera
