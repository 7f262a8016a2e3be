#pragma once
// The history window's source: the store the recorder writes, opened for
// reading on each call (WAL: it never waits for the writer), the export's
// CSV in local time, and the clear: through the running recorder, which
// drops what it has not written yet too, else on a connection of its own.
#include <functional>
#include <optional>
#include <string>

#include "ui/history_source.h"

namespace caldera {

class HistoryArchive final : public IHistorySource {
 public:
  // storePath: asked on each read, as the store is found after the window exists.
  // clearThroughWriter: the recorder's clear, nullopt while it does not write.
  explicit HistoryArchive(std::function<std::string()> storePath,
                          std::function<std::optional<bool>()> clearThroughWriter = {})
      : storePath_(std::move(storePath)), clearThroughWriter_(std::move(clearThroughWriter)) {}

  int64_t Now() override;
  std::optional<HistoryTable> Read(int64_t from, int64_t to, bool perMinute) override;
  std::string Csv(const HistoryTable& table) override;
  bool Clear() override;

 private:
  std::function<std::string()> storePath_;
  std::function<std::optional<bool>()> clearThroughWriter_;
};

}  // namespace caldera
