#pragma once
// A Super I/O chip's hardware monitor, as the board reading uses it. Channel
// values are degrees Celsius; 0 means no reading.
#include <cstdint>

namespace caldera {

class ISuperIO {
 public:
  virtual ~ISuperIO() = default;
  // The GPIO byte at index (only chips with GPIO pins; others return 0).
  virtual uint8_t ReadGPIO(int index) = 0;
  // Writes a GPIO byte (ignored by chips without GPIO pins).
  virtual void WriteGPIO(int index, uint8_t value) = 0;
  // The value of channel index from the last Update; 0 outside the channels.
  virtual float GetTemperature(int index) = 0;
  // Reads every temperature channel from the chip; channels the chip does
  // not answer keep their previous value.
  virtual void Update() = 0;
  virtual int GetTemperatureCount() = 0;
};

}  // namespace caldera
