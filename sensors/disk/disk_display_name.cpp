/*
 * Builds the two parts of a disk's display name: the model with maker names translated and at most
 * one brand prefix, and the capacity cut to whole decimal gigabytes.
 */
#include "sensors/disk/disk_display_name.h"

#include <cstdio>

namespace caldera {
namespace {

struct Replacement {
  std::string_view from, to;
};
constexpr Replacement kMakerNames[] = {{"SEAGATE", "希捷"}, {"SAMSUNG", "三星"}};

struct BrandPrefix {
  std::string_view modelStart, prefix;
};
constexpr BrandPrefix kBrandPrefixes[] = {{"ST", "希捷 "}, {"WD", "西部数据 "}, {"HDS", "日立 "}};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is not scanned again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string TrimTrailingSpace(std::string_view text) {
  while (!text.empty()) {
    const char c = text.back();
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f' && c != '\0') break;
    text.remove_suffix(1);
  }
  return std::string(text);
}

std::string MakeDiskModelName(std::string_view vendor, std::string_view product) {
  std::string model = TrimTrailingSpace(vendor) + TrimTrailingSpace(product);
  // Makers are replaced before the prefix test: "SEAGATE" + "ST1000" becomes "希捷ST1000", which no
  // longer starts with "ST" and gets no prefix, while "ST1000" alone becomes "希捷 ST1000".
  for (const auto& r : kMakerNames) ReplaceAll(model, r.from, r.to);
  for (const auto& b : kBrandPrefixes) {
    if (model.starts_with(b.modelStart)) return std::string(b.prefix) + model;
  }
  return model;
}

std::string MakeDiskSizeText(uint64_t bytes) {
  char text[32];
  // 1000204886016 bytes give "(1000GB)".
  std::snprintf(text, sizeof text, "(%lluGB)", static_cast<unsigned long long>(bytes / 1000 / 1000 / 1000));
  return text;
}

}  // namespace caldera
