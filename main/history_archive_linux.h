#pragma once
// The history window's source: the store the recorder writes, opened for
// reading on each call (WAL: it never waits for the writer), and the
// export's CSV in local time.
#include <functional>
#include <string>

#include "ui/history_source.h"

namespace caldera {

class HistoryArchive final : public IHistorySource {
 public:
  // storePath: asked on each read, as the store is found after the window exists.
  explicit HistoryArchive(std::function<std::string()> storePath) : storePath_(std::move(storePath)) {}

  int64_t Now() override;
  std::optional<HistoryTable> Read(int64_t from, int64_t to, bool perMinute) override;
  std::string Csv(const HistoryTable& table) override;

 private:
  std::function<std::string()> storePath_;
};

}  // namespace caldera
