/*
 * Gives typed access to named values kept in one text file. Between calls a RegistryKey remembers
 * the chosen root, the sub-key path and the last status, but no file contents; FullKey joins root
 * and path into the name looked up in the RegistryFile. Reads take the process-wide mutex and load
 * the file. Changes also take the update lock before loading and hold both until StoreBack is
 * done, so that a change starts from current contents. Strings pass through the UTF-16LE
 * converters, and numbers are stored as four little-endian bytes.
 */
#include "config/registry_key.h"

#include <mutex>

#include "base/utf8_decode.h"
#include "config/registry_file.h"

namespace caldera {
namespace {

// Read-modify-write of the one file is serialised between the keys of the
// process (each key lives on its own thread), and between processes by the
// file's update lock.
std::mutex& StoreMutex() {
  // One mutex serves all RegistryKey objects, whatever their store path. It is not recursive, so a
  // method holding it must not call another that locks it.
  static std::mutex mutex;
  return mutex;
}

const char* RootName(RegistryRoot root) {
  return root == RegistryRoot::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Inner backslashes stay: "\Software\X\" becomes "Software\X". A path of backslashes alone becomes
// empty, which OpenKey takes as the root.
std::string WithoutOuterBackslashes(const std::string& path) {
  const size_t first = path.find_first_not_of('\\');
  if (first == std::string::npos) return {};
  const size_t last = path.find_last_not_of('\\');
  return path.substr(first, last - first + 1);
}

struct LoadedStore {
  RegistryFile file;
  bool keepCopyBeforeWrite = false;  // a rewrite would drop what could not be read
};

// A store that cannot be read (too large, not a regular file, a link that is
// not followed) reads as empty; the first write keeps it aside and rebuilds it,
// so one bad file cannot fail every later operation.
LoadedStore LoadStore(const IConfigFiles& files, const std::string& path) {
  const FileContents contents = files.ReadFile(path, kRegMaxFileBytes);
  // A missing file is simply an empty store; there is nothing to keep aside before the first
  // write.
  if (contents.status == FileReadStatus::kMissing) return {RegistryFile{}, false};
  if (contents.status != FileReadStatus::kRead) return {RegistryFile{}, true};
  RegistryFile file = RegistryFile::Parse(contents.bytes);
  const bool unreadable = file.skippedLines() > 0;
  return {std::move(file), unreadable};
}

// Unreadable lines are dropped by a rewrite, so the old file is kept first.
bool StoreBack(const IConfigFiles& files, const std::string& path, const LoadedStore& store) {
  // When the copy cannot be made the write is given up, so the only copy of the unreadable
  // contents is not replaced.
  if (store.keepCopyBeforeWrite && !files.KeepCopy(path)) return false;
  files.RemoveLeftoverTemporaries(path);
  return files.WriteFileAtomic(path, store.file.Serialize());
}

void AppendUtf16Unit(std::string& out, uint32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

bool Utf8ToUtf16Le(const std::string& utf8, std::string& utf16le) {
  utf16le.clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t point = 0;
    // The loop header has no increment; it relies on the decoder to move i past the character.
    if (!DecodeUtf8Char(utf8, i, point)) return false;
    if (point >= 0x10000) {
      // Points above the 16-bit range become a surrogate pair. U+1F600 leaves 0xF600, whose upper
      // bits give 0xD83D and lower ten bits 0xDE00, stored as 3D D8 00 DE.
      point -= 0x10000;
      AppendUtf16Unit(utf16le, 0xD800 | (point >> 10));
      AppendUtf16Unit(utf16le, 0xDC00 | (point & 0x3FF));
    } else {
      AppendUtf16Unit(utf16le, point);
    }
  }
  return true;
}

std::string Utf16LeToUtf8UpToZero(const std::string& utf16le) {
  std::string out;
  auto unitAt = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(utf16le[i])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(utf16le[i + 1])) << 8);
  };
  // The bound needs two whole bytes per unit, so an odd last byte is ignored, and data without a
  // terminating zero ends at its last full unit.
  for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
    uint32_t point = unitAt(i);
    if (point == 0) break;
    // A high surrogate is joined only if a complete unit follows and is a low surrogate. Otherwise
    // it falls through to the replacement below, and the following unit is read on its own.
    if (point >= 0xD800 && point <= 0xDBFF && i + 3 < utf16le.size()) {
      const uint32_t low = unitAt(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (point >= 0xD800 && point <= 0xDFFF) point = 0xFFFD;  // a lone surrogate
    if (point < 0x80) {
      out += static_cast<char>(point);
    } else if (point < 0x800) {
      out += static_cast<char>(0xC0 | (point >> 6));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      // Three-byte form, for example U+20AC: 2, 0x02 and 0x2C give E2 82 AC.
      out += static_cast<char>(0xE0 | (point >> 12));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (point >> 18));
      out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return out;
}

RegistryKey::RegistryKey(const IConfigFiles& files, std::string storePath)
    : files_(&files), storePath_(std::move(storePath)) {}

// Uses the root at the time of the call, so SetRoot after OpenKey applies the remembered sub-key
// to the new root.
std::string RegistryKey::FullKey(const std::string& subKey) const {
  return subKey.empty() ? std::string(RootName(root_)) : std::string(RootName(root_)) + "\\" + subKey;
}

bool RegistryKey::OpenKey(const std::string& subKey, bool create) {
  const std::string path = WithoutOuterBackslashes(subKey);
  if (path.empty()) {
    subKey_.clear();
    return true;
  }
  std::lock_guard lock(StoreMutex());
  // Only a creating open may write, so a plain open does without the update lock. The lock is held
  // in this variable until the function returns.
  const auto update = create ? files_->LockForUpdate(storePath_) : nullptr;
  LoadedStore store = LoadStore(*files_, storePath_);
  // A parent of a stored key counts as existing, so opening it with create writes nothing.
  if (store.file.KeyExists(FullKey(path))) {
    lastError_ = kRegErrorSuccess;
    subKey_ = path;
    return true;
  }
  if (!create) {
    lastError_ = kRegErrorFileNotFound;
    // Remembered although the key is absent: value reads then find nothing, and WriteValue checks
    // for the key again.
    subKey_ = path;
    return false;
  }
  store.file.CreateKey(FullKey(path));
  if (!StoreBack(*files_, storePath_, store)) {
    lastError_ = kRegErrorAccessDenied;
    return false;
  }
  lastError_ = kRegErrorSuccess;
  subKey_ = path;
  return true;
}

uint32_t RegistryKey::GetValueType(const std::string& name) {
  std::lock_guard lock(StoreMutex());
  const LoadedStore store = LoadStore(*files_, storePath_);
  const RegistryValue* value = store.file.FindValue(FullKey(subKey_), name);
  // The status tells an absent value from one stored with type 0, as both return kRegNone.
  lastError_ = value ? kRegErrorSuccess : kRegErrorFileNotFound;
  return value ? value->type : kRegNone;
}

std::string RegistryKey::GetStringValue(const std::string& name, const std::string& defaultText) {
  // Called before the mutex is taken, because GetValueType locks it itself.
  const uint32_t type = GetValueType(name);
  if (type != kRegSz && type != kRegExpandSz && type != kRegMultiSz) return defaultText;
  std::lock_guard lock(StoreMutex());
  const LoadedStore store = LoadStore(*files_, storePath_);
  const RegistryValue* value = store.file.FindValue(FullKey(subKey_), name);
  // The file was loaded a second time, so the value may have gone since its type was read.
  if (!value) {
    lastError_ = kRegErrorFileNotFound;
    return defaultText;
  }
  // The limit counts stored bytes including the terminating zero; exactly 1024 still passes.
  if (value->data.size() > kRegStringBufferBytes) {
    lastError_ = kRegErrorMoreData;
    return defaultText;
  }
  lastError_ = kRegErrorSuccess;
  return Utf16LeToUtf8UpToZero(value->data);
}

uint32_t RegistryKey::GetDwordValue(const std::string& name, uint32_t defaultValue) {
  std::lock_guard lock(StoreMutex());
  const LoadedStore store = LoadStore(*files_, storePath_);
  const RegistryValue* value = store.file.FindValue(FullKey(subKey_), name);
  if (!value) {
    lastError_ = kRegErrorFileNotFound;
    return defaultValue;
  }
  // Only the length is checked, not the type, so a four-byte value of another type is read as a
  // number too.
  if (value->data.size() != 4) {
    lastError_ = kRegErrorMoreData;
    return defaultValue;
  }
  lastError_ = kRegErrorSuccess;
  uint32_t result = 0;
  // Starts at the highest byte, which is stored last: 01 02 00 00 gives 0x0201, or 513.
  for (int i = 3; i >= 0; --i) result = (result << 8) | static_cast<unsigned char>(value->data[i]);
  return result;
}

bool RegistryKey::SetDwordValue(const std::string& name, uint32_t value) {
  std::string data;
  for (int i = 0; i < 4; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
  return WriteValue(name, kRegDword, std::move(data));
}

bool RegistryKey::SetStringValue(const std::string& name, const std::string& text) {
  std::string data;
  // Counts UTF-16 units before the zero is added, so a surrogate pair counts as two. The longest
  // accepted text has 254 units, 510 bytes with its zero, well within what GetStringValue reads.
  if (!Utf8ToUtf16Le(text, data) || data.size() / 2 >= kRegMaxStringChars) {
    lastError_ = kRegErrorInvalidParameter;
    return false;
  }
  data.append(2, '\0');
  return WriteValue(name, kRegSz, std::move(data));
}

bool RegistryKey::WriteValue(const std::string& name, uint32_t type, std::string data) {
  std::lock_guard lock(StoreMutex());
  // Must come before LoadStore: a change another process made between loading and locking would be
  // overwritten.
  const auto update = files_->LockForUpdate(storePath_);
  LoadedStore store = LoadStore(*files_, storePath_);
  const std::string key = FullKey(subKey_);
  // The root needs no entry of its own beforehand. A sub-key must exist, but being the parent of a
  // stored key is enough; SetValue then adds its entry.
  if (!subKey_.empty() && !store.file.KeyExists(key)) {
    lastError_ = kRegErrorFileNotFound;
    return false;
  }
  store.file.SetValue(key, RegistryValue{name, type, std::move(data)});
  if (!StoreBack(*files_, storePath_, store)) {
    lastError_ = kRegErrorAccessDenied;
    return false;
  }
  lastError_ = kRegErrorSuccess;
  return true;
}

bool RegistryKey::DeleteValue(const std::string& name) {
  std::lock_guard lock(StoreMutex());
  const auto update = files_->LockForUpdate(storePath_);
  LoadedStore store = LoadStore(*files_, storePath_);
  // A missing key and a missing value end alike here, and the file is not rewritten.
  if (!store.file.DeleteValue(FullKey(subKey_), name)) {
    lastError_ = kRegErrorFileNotFound;
    return false;
  }
  if (!StoreBack(*files_, storePath_, store)) {
    lastError_ = kRegErrorAccessDenied;
    return false;
  }
  lastError_ = kRegErrorSuccess;
  return true;
}

}  // namespace caldera
