/*
 * Builds the mainboard's display text by joining the mapped maker name and the model, then
 * cleaning up spaces in the whole.
 */
#include "sensors/identity/board_name.h"

#include "sensors/identity/identity_text.h"
#include "sensors/identity/manufacturer_names.h"

namespace caldera {

std::string FormatBoardName(std::string_view manufacturer, std::string_view product) {
  std::string text = MapManufacturerName(manufacturer);
  text += ' ';
  text += product;
  return RemoveDoubleSpaces(text);
}

}  // namespace caldera
