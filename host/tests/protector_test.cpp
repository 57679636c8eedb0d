#include <gtest/gtest.h>

#include <string>

#include "store/sodium_protector.h"
#include "test_support.h"

namespace carvelle::store {
namespace {

using carvelle::testing::TempDir;

std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
std::string text(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

TEST(SodiumProtector, RoundTripCreatesPrivateKeyAndNeverStoresPlaintext) {
  TempDir dir;
  const auto keyFile = dir / "cfg/Carvelle/protect.key";
  SodiumProtector protector(keyFile);
  const std::string secret = "token-12345-秘密";
  const auto blob = protector.protect(bytes(secret), "Carvelle.session.v1");
  ASSERT_TRUE(blob);
  EXPECT_EQ(std::string(blob->begin(), blob->end()).find(secret), std::string::npos);
  EXPECT_EQ(carvelle::testing::modeOf(keyFile), 0600u);
  EXPECT_EQ(carvelle::testing::modeOf(keyFile.parent_path()), 0700u);
  EXPECT_EQ(std::filesystem::file_size(keyFile), 32u);
  // The key was made under a temporary name: nothing but the key is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(keyFile.parent_path()),
                          std::filesystem::directory_iterator()),
            1);

  // A second instance (a later launch) reads the same key.
  SodiumProtector later(keyFile);
  const auto opened = later.unprotect(*blob, "Carvelle.session.v1");
  ASSERT_TRUE(opened);
  EXPECT_EQ(text(*opened), secret);
}

TEST(SodiumProtector, RefusesAnotherKeyAChangedBlobAndAnotherLabel) {
  TempDir dir;
  SodiumProtector mine(dir / "a/protect.key");
  SodiumProtector other(dir / "b/protect.key");
  const auto blob = *mine.protect(bytes("hello"), "Carvelle.login.v1");

  // Another user's key: the other protector first makes its own key.
  ASSERT_TRUE(other.protect(bytes("x"), "Carvelle.login.v1"));
  EXPECT_FALSE(other.unprotect(blob, "Carvelle.login.v1"));

  for (std::size_t i : {std::size_t{0}, std::size_t{30}, blob.size() - 1}) {
    auto tampered = blob;
    tampered[i] ^= 0x01;
    EXPECT_FALSE(mine.unprotect(tampered, "Carvelle.login.v1")) << "byte " << i;
  }
  EXPECT_FALSE(mine.unprotect(blob, "Carvelle.session.v1"));
  EXPECT_FALSE(mine.unprotect(std::vector<std::uint8_t>(10, 0), "Carvelle.login.v1"));
  EXPECT_TRUE(mine.unprotect(blob, "Carvelle.login.v1"));
}

TEST(SodiumProtector, FailsClosedWithoutAUsableKey) {
  TempDir dir;
  SodiumProtector nowhere(std::nullopt);
  EXPECT_FALSE(nowhere.protect(bytes("x"), "Carvelle.login.v1"));

  // A damaged key file is neither used nor replaced.
  const auto keyFile = dir / "protect.key";
  carvelle::testing::writeText(keyFile, "short");
  SodiumProtector damaged(keyFile);
  EXPECT_FALSE(damaged.protect(bytes("x"), "Carvelle.login.v1"));
  EXPECT_EQ(carvelle::testing::readText(keyFile), "short");

  // Unprotecting never creates a key.
  SodiumProtector fresh(dir / "new/protect.key");
  EXPECT_FALSE(fresh.unprotect(std::vector<std::uint8_t>(64, 1), "Carvelle.login.v1"));
  EXPECT_FALSE(std::filesystem::exists(dir / "new/protect.key"));
}

}  // namespace
}  // namespace carvelle::store
