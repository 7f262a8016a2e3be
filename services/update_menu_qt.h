#pragma once
// The update menu on Qt: two items at the cursor, inside the work area.
#include "services/updater_service.h"

namespace caldera {

class UpdateMenuQt final : public IUpdateMenu {
 public:
  std::optional<LaunchStep> Choose() override;
};

}  // namespace caldera
