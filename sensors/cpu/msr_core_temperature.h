#pragma once
// An Intel core's digital thermal sensor: MSR 0x19C (thermal status) holds
// how many degrees the core is below TjMax.
#include "sensors/hw/ols_api.h"

namespace caldera {

// Reads the thermal status of logical CPU `cpu`. On a failed read value is
// unchanged and the result is false; otherwise value = tjmax - readout when
// the reading-valid bit 31 is set, else 0, and the result is true.
bool ReadIntelCoreTemperature(OlsApi& api, int cpu, float tjmax, double& value);

}  // namespace caldera
