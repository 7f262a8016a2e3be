#pragma once
// The maximum junction temperature (TjMax) an Intel core's thermal readout
// counts down from.
#include "sensors/hw/ols_api.h"

namespace caldera {

// MSR 0x1A2 (temperature target) bits 16-23 of CPU `cpu`; 100 when the read fails.
float ReadTjMaxFromMsr(OlsApi& api, int cpu = kCurrentCpu);

// 100 for any family but 6; for family 6 the model/stepping table, which
// asks MSR 0x1A2 for the models that report their own target.
float GetTjMax(int family, int model, int stepping, int coreCount, OlsApi& api);

}  // namespace caldera
