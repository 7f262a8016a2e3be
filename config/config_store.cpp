#include "config/config_store.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <utility>

#include "base/ascii.h"
#include "base/folder_path.h"
#include "base/utf8_decode.h"
#include "model/user_texts.h"

namespace caldera {
namespace {

const xmlChar* Utf8(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

bool IsXmlName(const std::string& name) {
  return !name.empty() && xmlValidateNameValue(Utf8(name)) == 1 && name.find(':') == std::string::npos;
}

// Characters XML 1.0 can carry: tab, line feed, carriage return and every
// character from U+0020 on except the surrogates, U+FFFE and U+FFFF.
bool IsXmlChar(uint32_t point) {
  if (point < 0x20) return point == '\t' || point == '\n' || point == '\r';
  return point != 0xFFFE && point != 0xFFFF;  // surrogates never decode
}

// Text that survives a write and a re-read: strict UTF-8 of XML characters
// only. Anything else would leave a file the reader refuses as a whole.
bool IsStorableText(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    uint32_t point = 0;
    if (!DecodeUtf8Char(text, i, point) || !IsXmlChar(point)) return false;
  }
  return true;
}

std::vector<std::string> SplitSectionPath(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return PathParts(path);
}

XmlDocument EmptyDocument() {
  xmlInitParser();
  return XmlDocument(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
}

}  // namespace

std::string InitFlagText(const std::string& section, const std::string& key) {
  if (section == "FreeMemSet") return "false";
  if (key == "Lock" || key == "CanOverTaskWindow") return "false";
  return "true";
}

int32_t ParseConfigInt(const std::string& text) {
  size_t i = 0;
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > int64_t{INT32_MAX} + 1) break;  // saturates below
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

ConfigStore::ConfigStore(std::string path, std::string rootName, const IConfigFiles& files, ShowUserMessage showMessage)
    : path_(std::move(path)), rootName_(std::move(rootName)), files_(&files), showMessage_(std::move(showMessage)) {
  Load();
}

ConfigStore::ConfigStore(ConfigStore&&) noexcept = default;
ConfigStore& ConfigStore::operator=(ConfigStore&&) noexcept = default;
ConfigStore::~ConfigStore() = default;

ConfigStore::UpdateScope::UpdateScope(ConfigStore& store) : store_(store) {
  if (store_.updateDepth_++ == 0) store_.updateLock_ = store_.files_->LockForUpdate(store_.path_);
}

ConfigStore::UpdateScope::~UpdateScope() {
  if (--store_.updateDepth_ == 0) store_.updateLock_.reset();
}

ConfigStore::BatchedWrites::BatchedWrites(ConfigStore& store) : store_(store) {
  ++store_.updateDepth_;
  if (store_.updateDepth_ == 1) store_.updateLock_ = store_.files_->LockForUpdate(store_.path_);
  ++store_.batchDepth_;
}

ConfigStore::BatchedWrites::~BatchedWrites() {
  if (--store_.batchDepth_ == 0 && store_.batchChanged_) {
    store_.batchChanged_ = false;
    store_.Save();
  }
  if (--store_.updateDepth_ == 0) store_.updateLock_.reset();
}

void ConfigStore::Load() {
  UpdateScope update(*this);
  opened_ = true;
  current_ = nullptr;
  document_.reset();
  unsaved_.clear();
  files_->RemoveLeftoverTemporaries(path_);  // from a write cut short by a crash
  const FileContents file = files_->ReadFile(path_, kMaxSettingsFileBytes);
  if (file.status == FileReadStatus::kMissing) {
    BuildNewFile();
    return;
  }
  TakeOverFile(file);
  if (!document_) document_ = EmptyDocument();
}

void ConfigStore::TakeOverFile(const FileContents& file) {
  lastSyncedPresent_ = file.status == FileReadStatus::kRead;
  lastSyncedBytes_ = file.status == FileReadStatus::kRead ? file.bytes : std::string();
  XmlDocument parsed;
  if (file.status == FileReadStatus::kRead) parsed = ParseSettingsXml(file.bytes);
  // A file of another layout (unparsable, or another root element) is never
  // written over before a copy of it is kept beside it.
  if (!parsed || !FindRootElement(*parsed, rootName_)) {
    keepCopyBeforeWrite_ = true;
    return;
  }
  document_ = std::move(parsed);
  current_ = nullptr;
  keepCopyBeforeWrite_ = false;
}

void ConfigStore::BuildNewFile() {
  document_ = NewSettingsDocument(rootName_);
  if (!document_) {
    if (showMessage_) showMessage_(kConfigLoadErrorText, "", MessageIcon::kInformation);
    return;
  }
  Save();
}

bool ConfigStore::Save() {
  if (!opened_ || !document_) return false;
  UpdateScope update(*this);
  // What another process wrote since is taken over first; this store's own
  // changes that are not on disk yet are applied again on top.
  RefreshIfChangedOnDisk();
  std::optional<std::string> text = PrettyPrintSettingsXml(*document_);
  // The bound guards the reader; the indentation alone must not make a file
  // that was read unreadable, so such a document is written as it came.
  if (text && text->size() > kMaxSettingsFileBytes) text = CompactSettingsXml(*document_);
  if (!text) return false;
  if (keepCopyBeforeWrite_) {
    // Probe with a zero bound: anything but "missing" means there is a file to
    // keep. The file is rebuilt even where no copy can be made beside it: the
    // program cannot read it, and a file it never rewrote would stay broken.
    const bool gone = files_->ReadFile(path_, 0).status == FileReadStatus::kMissing;
    if (!gone) files_->KeepCopy(path_);
    keepCopyBeforeWrite_ = false;
  }
  if (!files_->WriteFileAtomic(path_, *text)) return false;
  unsaved_.clear();
  // Read back what was written, so the document mirrors the file. Should the
  // file vanish at once, the written text stands in for it.
  FileContents written = files_->ReadFile(path_, kMaxSettingsFileBytes);
  XmlDocument parsed;
  if (written.status == FileReadStatus::kRead) parsed = ParseSettingsXml(written.bytes);
  if (!parsed || !FindRootElement(*parsed, rootName_)) {
    written.status = FileReadStatus::kRead;
    written.bytes = *text;
    parsed = ParseSettingsXml(*text);
  }
  if (parsed) {
    document_ = std::move(parsed);
    current_ = nullptr;
    lastSyncedPresent_ = true;
    lastSyncedBytes_ = std::move(written.bytes);
  }
  return true;
}

bool ConfigStore::SelectRoot() {
  current_ = nullptr;
  if (!document_) return false;
  current_ = FindRootElement(*document_, rootName_);
  if (current_ || xmlDocGetRootElement(document_.get())) return current_ != nullptr;
  xmlNode* root = xmlNewDocNode(document_.get(), nullptr, Utf8(rootName_), nullptr);
  if (!root) return false;
  xmlDocSetRootElement(document_.get(), root);
  current_ = root;
  return true;
}

bool ConfigStore::SelectPath(const std::string& sectionPath, bool create) {
  bool allExisted = true;
  for (const std::string& part : SplitSectionPath(sectionPath)) {
    if (!current_) return false;
    xmlNode* child = FindChildElement(*current_, part);
    if (!child) {
      allExisted = false;
      if (create && IsXmlName(part)) child = xmlNewChild(current_, nullptr, Utf8(part), nullptr);
    }
    current_ = child;
  }
  return allExisted && current_ != nullptr;
}

bool ConfigStore::HasValue(const std::string& key) const { return current_ && !AttributeText(*current_, key).empty(); }

bool ConfigStore::SetValue(const std::string& section, const std::string& key, const std::string& text) {
  if (!IsXmlName(key) || text.size() >= kMaxSettingsFileBytes || !IsStorableText(text)) return false;
  UpdateScope update(*this);
  RefreshIfChangedOnDisk();
  if (!SelectRoot()) return false;
  SelectPath(section, true);
  if (!current_) return false;
  if (AttributeText(*current_, key) == text) return false;
  if (!xmlSetProp(current_, Utf8(key), Utf8(text))) return false;
  RememberUnsaved({section, key, text});
  if (batchDepth_ > 0) {
    batchChanged_ = true;
  } else {
    Save();
  }
  return true;
}

void ConfigStore::RememberUnsaved(PendingChange change) {
  for (PendingChange& earlier : unsaved_) {
    if (earlier.section == change.section && earlier.key == change.key) {
      earlier.text = std::move(change.text);
      return;
    }
  }
  unsaved_.push_back(std::move(change));
}

void ConfigStore::ApplyInMemory(const PendingChange& change) {
  if (!SelectRoot()) return;
  SelectPath(change.section, true);
  if (current_) xmlSetProp(current_, Utf8(change.key), Utf8(change.text));
}

void ConfigStore::RefreshIfChangedOnDisk() {
  if (!opened_) return;
  const FileContents file = files_->ReadFile(path_, kMaxSettingsFileBytes);
  if (file.status == FileReadStatus::kMissing) return;  // the next write re-creates it whole
  if (file.status != FileReadStatus::kRead) {
    keepCopyBeforeWrite_ = true;
    return;
  }
  if (lastSyncedPresent_ && file.bytes == lastSyncedBytes_) return;
  XmlDocument parsed = ParseSettingsXml(file.bytes);
  lastSyncedPresent_ = true;
  lastSyncedBytes_ = file.bytes;
  if (!parsed || !FindRootElement(*parsed, rootName_)) {
    keepCopyBeforeWrite_ = true;  // keep what is in memory, and the broken file
    return;
  }
  document_ = std::move(parsed);
  current_ = nullptr;
  keepCopyBeforeWrite_ = false;
  for (const PendingChange& change : unsaved_) ApplyInMemory(change);
}

std::string ConfigStore::GetString(const std::string& section, const std::string& key) {
  if (!SelectRoot()) return {};
  SelectPath(section, true);
  return current_ ? AttributeText(*current_, key) : std::string();
}

std::vector<std::pair<std::string, std::string>> ConfigStore::GetValues(const std::string& section) {
  std::vector<std::pair<std::string, std::string>> values;
  if (!SelectRoot() || !SelectPath(section, false)) return values;
  for (const xmlAttr* a = current_->properties; a; a = a->next) {
    const std::string key(reinterpret_cast<const char*>(a->name));
    values.emplace_back(key, AttributeText(*current_, key));
  }
  return values;
}

std::vector<std::string> ConfigStore::GetChildSections(const std::string& section) {
  std::vector<std::string> names;
  if (!SelectRoot() || !SelectPath(section, false)) return names;
  for (const xmlNode* child = current_->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) names.emplace_back(reinterpret_cast<const char*>(child->name));
  }
  return names;
}

bool ConfigStore::GetBool(const std::string& section, const std::string& key) {
  return EqualsIgnoringAsciiCase(GetString(section, key), "true");
}

int32_t ConfigStore::GetInt(const std::string& section, const std::string& key) {
  return ParseConfigInt(GetString(section, key));
}

bool ConfigStore::InitIfMissing(const std::string& section, const std::string& key, const std::string& initText) {
  // Judge "absent" by the file, not by this store's older copy: a value another
  // owner wrote meanwhile must not be replaced by the init text.
  UpdateScope update(*this);
  RefreshIfChangedOnDisk();
  SelectRoot();
  const bool existed = SelectPath(section, true);
  if (existed && HasValue(key)) return false;
  return SetValue(section, key, initText);
}

std::string ConfigStore::GetStringOrInit(const std::string& section, const std::string& key) {
  InitIfMissing(section, key, "");
  return GetString(section, key);
}

bool ConfigStore::GetBoolOrInit(const std::string& section, const std::string& key) {
  InitIfMissing(section, key, InitFlagText(section, key));
  return GetBool(section, key);
}

int32_t ConfigStore::GetIntOrInit(const std::string& section, const std::string& key) {
  InitIfMissing(section, key, "0");
  return GetInt(section, key);
}

}  // namespace caldera
