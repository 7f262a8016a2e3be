/*
 * Checks how NormalisePciAddress turns a bus id into the sysfs form: lower-case hex, a domain of
 * at least four digits, then bus, device and function. The single parameterised test runs once per
 * AddressCase in the table at the end, and compares the returned optional as a whole.
 */
#include "sensors/gpu/pci_address.h"

#include <gtest/gtest.h>

namespace caldera {
namespace {

struct AddressCase {
  std::string busId;
  // nullopt means the id must be rejected rather than repaired.
  std::optional<std::string> address;
};

// gtest picks this up by argument-dependent lookup, so a failure shows the quoted bus id.
void PrintTo(const AddressCase& c, std::ostream* out) { *out << '"' << c.busId << '"'; }

class PciAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(PciAddressTest, NormalisesToSysfsForm) { EXPECT_EQ(NormalisePciAddress(GetParam().busId), GetParam().address); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PciAddressTest,
    testing::Values(AddressCase{"00000000:01:00.0", "0000:01:00.0"},  // NVML's eight-digit domain
                    AddressCase{"00000000:0A:00.0", "0000:0a:00.0"},  // upper-case hex
                    AddressCase{"0000:01:00.0", "0000:01:00.0"}, AddressCase{"0A:1f.3", "0000:0a:1f.3"},  // no domain
                    AddressCase{"00010000:c1:00.0", "10000:c1:00.0"},  // large domains keep their digits
                    AddressCase{"", std::nullopt}, AddressCase{"0000:01:00", std::nullopt},
                    AddressCase{"0000:01:20.0", std::nullopt},  // device numbers stop at 1f
                    AddressCase{"0000:01:00.8", std::nullopt}, AddressCase{"../../etc:00:00.0", std::nullopt},
                    AddressCase{"0000:0g:00.0", std::nullopt}));

}  // namespace
}  // namespace caldera
