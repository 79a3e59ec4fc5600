#include <gtest/gtest.h>

#include "support/sim_rig.h"

namespace zq {
namespace {

using testing::SimRig;

TEST(SimDataProtection, RoundTripsWithoutClearTextOnDisk) {
  SimRig rig;
  const std::string secret = "Pa55-岚鲸-secret";
  auto blob = rig.p.dataProtection->protect(secret);
  ASSERT_TRUE(blob);
  // Store the blob the way the settings do, then look for the secret in the file.
  rig.p.registry->createKey(Hive::CurrentUser, "Software\\Zelqon");
  rig.p.registry->writeValue(Hive::CurrentUser, "Software\\Zelqon", "pass", RegValue::binary(*blob));
  EXPECT_EQ(rig.file.contents().find("Pa55"), std::string::npos);

  EXPECT_EQ(rig.p.dataProtection->unprotect(*blob), secret);
  EXPECT_EQ(rig.p.dataProtection->unprotect(*rig.p.dataProtection->protect("")), "");
  // The same text protects differently each time.
  EXPECT_NE(*rig.p.dataProtection->protect(secret), *blob);

  // A second machine object on the same file shares the key.
  SimMachine again(rig.file.path());
  VirtualScheduler s;
  auto other = makeSimPlatform(again, s);
  EXPECT_EQ(other->platform().dataProtection->unprotect(*blob), secret);
}

TEST(SimDataProtection, DamagedOrForeignBlobsFail) {
  SimRig rig;
  auto blob = *rig.p.dataProtection->protect("password");
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, blob.size() / 2, blob.size() - 1}) {
    auto bad = blob;
    bad[at] ^= 0x01;
    EXPECT_EQ(rig.p.dataProtection->unprotect(bad), std::nullopt) << "flipped byte " << at;
  }
  EXPECT_EQ(rig.p.dataProtection->unprotect({}), std::nullopt);
  EXPECT_EQ(rig.p.dataProtection->unprotect(std::vector<std::uint8_t>(blob.begin(), blob.end() - 1)), std::nullopt);

  SimRig otherMachine;
  ASSERT_TRUE(otherMachine.p.dataProtection->protect("its own key"));
  EXPECT_EQ(otherMachine.p.dataProtection->unprotect(blob), std::nullopt);
}

}  // namespace
}  // namespace zq
