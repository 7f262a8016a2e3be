#pragma once
// Optional names and descriptions of SMART attributes, read from an INI file
// beside the executable:
//   [General]  Max Attributes=N
//   [Attrib0]  Id=194  Critical=0  Name=Temperature  Details=...
//   ... up to [Attrib<N-1>]
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace caldera {

struct SmartAttributeName {
  int id = 0;
  int critical = 0;
  std::string name;     // at most 1023 characters
  std::string details;  // at most 1023 characters
};

using SmartAttributeNames = std::map<int, SmartAttributeName>;  // by id; a later section wins

// Parses INI text (sections and keys case-insensitive, ';' and '#' comments,
// values trimmed). Sections "Attrib0" ... "Attrib<N-1>" that are present give
// entries; integers are read like "%d" and give 0 when not a number.
SmartAttributeNames ParseAttributeNames(std::string_view iniText);

// The file beside the executable: the program path with the extension "ini"
// ("/opt/caldera/caldera" -> "/opt/caldera/caldera.ini").
std::string AttributeNamesPath(std::string_view executablePath);

// Where the names may be, in the order they are looked for: beside the
// executable, then the installed data folder ("/usr/bin/caldera" ->
// "/usr/bin/caldera.ini", "/usr/share/caldera/caldera.ini").
std::vector<std::string> AttributeNamesCandidates(std::string_view executablePath);

// Reads and parses the file; a missing or unreadable file gives an empty table.
SmartAttributeNames LoadAttributeNames(const std::string& iniPath);

}  // namespace caldera
