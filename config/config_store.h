#pragma once
// The settings file: an XML document whose root element holds one element per
// section and one attribute per key. The store keeps no typed values; every
// change is written through to disk at once (pretty-printed, atomically).
#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/config_files.h"
#include "config/settings_xml.h"
#include "model/user_message.h"

namespace caldera {

inline constexpr char kConfigRootName[] = "Caldera";

// The init text of a flag: "false" for every key of "FreeMemSet" and for the
// keys "Lock" and "CanOverTaskWindow"; "true" otherwise.
std::string InitFlagText(const std::string& section, const std::string& key);

// strtol-style reading of a number text: leading blanks, optional sign, digits
// up to the first non-digit; no digits gives 0. Out-of-range values saturate.
int32_t ParseConfigInt(const std::string& text);

class ConfigStore {
 public:
  // Remembers the file and loads it at once (creating it when missing). The
  // file system object must outlive the store. showMessage (may be empty)
  // tells the user when a new file's nodes cannot be built.
  ConfigStore(std::string path, std::string rootName, const IConfigFiles& files, ShowUserMessage showMessage);
  ConfigStore(ConfigStore&&) noexcept;
  ConfigStore& operator=(ConfigStore&&) noexcept;
  ~ConfigStore();

  // (Re)reads the file into a fresh document; a missing file is created with the
  // declaration and an empty root. An unreadable file leaves the document empty.
  void Load();

  // Writes the whole document (pretty-printed; without indentation when that
  // would pass the reader's size bound) and reads it back. False, with the
  // file left as it was, when it could not be written.
  bool Save();

  // For its life, changes stay in memory and are written together in one
  // atomic write when it ends, in the order they were made; the file's update
  // lock is held meanwhile. Used for the init texts of one start.
  class BatchedWrites {
   public:
    explicit BatchedWrites(ConfigStore& store);
    ~BatchedWrites();
    BatchedWrites(const BatchedWrites&) = delete;
    BatchedWrites& operator=(const BatchedWrites&) = delete;

   private:
    ConfigStore& store_;
  };

  // Makes the root element current, creating it when the document has none.
  bool SelectRoot();

  // Moves down the section path ("A/B" or "A\B"); true when every element
  // already existed. With create, missing elements are added in memory.
  bool SelectPath(const std::string& sectionPath, bool create);

  // The current element carries the attribute with non-empty text.
  bool HasValue(const std::string& key) const;

  // Stores one value and writes the file; true when the text differed from the
  // stored one (exact comparison) and the write was attempted. A text that
  // alone passes the reader's size bound could never be read back: refused.
  bool SetValue(const std::string& section, const std::string& key, const std::string& text);

  std::string GetString(const std::string& section, const std::string& key);
  // Every attribute of the section's element, in document order; none when
  // the element is missing (nothing is created).
  std::vector<std::pair<std::string, std::string>> GetValues(const std::string& section);
  // The names of the section's child elements, in document order.
  std::vector<std::string> GetChildSections(const std::string& section);
  bool GetBool(const std::string& section, const std::string& key);    // "true" in any case
  int32_t GetInt(const std::string& section, const std::string& key);  // ParseConfigInt

  // As the readers above, but an absent or empty value first receives its init
  // text: "" for text (which writes nothing), "0" for numbers, InitFlagText for flags.
  // Absence is judged after taking over changes other owners wrote to the file.
  std::string GetStringOrInit(const std::string& section, const std::string& key);
  bool GetBoolOrInit(const std::string& section, const std::string& key);
  int32_t GetIntOrInit(const std::string& section, const std::string& key);

  // Takes over the file's contents when another store (or the user) changed it
  // since this store last read or wrote it. Changes this store could not write
  // are applied again on top. Called before every change and every OrInit read.
  void RefreshIfChangedOnDisk();

  const std::string& path() const { return path_; }
  bool opened() const { return opened_; }

 private:
  struct PendingChange {
    std::string section, key, text;
  };

  // Holds the file's update lock across one read-modify-write; nested
  // updates share the outermost one's lock.
  class UpdateScope {
   public:
    explicit UpdateScope(ConfigStore& store);
    ~UpdateScope();
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

   private:
    ConfigStore& store_;
  };

  void TakeOverFile(const FileContents& file);
  void BuildNewFile();
  void ApplyInMemory(const PendingChange& change);
  void RememberUnsaved(PendingChange change);
  bool InitIfMissing(const std::string& section, const std::string& key, const std::string& initText);

  std::string path_;
  std::string rootName_;
  const IConfigFiles* files_;
  ShowUserMessage showMessage_;
  XmlDocument document_;
  xmlNode* current_ = nullptr;
  bool opened_ = false;
  bool keepCopyBeforeWrite_ = false;  // the file on disk could not be read
  std::string lastSyncedBytes_;       // the file as this store last read or wrote it
  bool lastSyncedPresent_ = false;
  std::vector<PendingChange> unsaved_;  // changes whose write failed or waits for the batch
  std::unique_ptr<FileUpdateLock> updateLock_;
  int updateDepth_ = 0;
  int batchDepth_ = 0;
  bool batchChanged_ = false;
};

}  // namespace caldera
