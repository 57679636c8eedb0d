/*
 * Exercises sealing and opening of small secrets with a key kept in a file. Protecting makes the
 * key file when it is missing, while unprotecting just reads it and reports one of three outcomes:
 * opened, rejected, or key unavailable. The tests tell the last two apart, since a blob that met
 * an unusable key may still open later. Key files live in a temporary directory per test, and
 * separate protector instances on one path stand for separate launches.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "store/sodium_protector.h"
#include "test_support.h"

namespace carvelle::store {
namespace {

using carvelle::testing::TempDir;
using platform::UnprotectStatus;
namespace fs = std::filesystem;

// The span borrows the string's memory. A temporary, as in bytes("hello"), lives until the end of
// the full expression, which covers the call it is passed to, but the span must not be stored.
std::span<const std::uint8_t> bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
std::string text(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

TEST(SodiumProtector, RoundTripCreatesPrivateKeyAndNeverStoresPlaintext) {
  TempDir dir;
  // Neither cfg nor Carvelle exists yet, so protect has to create the folders as well as the key.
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
  // This instance has no key in memory from the first one, so opening the blob proves that the key
  // on disk is complete.
  const auto opened = later.unprotect(*blob, "Carvelle.session.v1");
  ASSERT_EQ(opened.status, UnprotectStatus::Opened);
  EXPECT_EQ(text(opened.plaintext), secret);
}

TEST(SodiumProtector, RefusesAnotherKeyAChangedBlobAndAnotherLabel) {
  TempDir dir;
  SodiumProtector mine(dir / "a/protect.key");
  SodiumProtector other(dir / "b/protect.key");
  const auto blob = *mine.protect(bytes("hello"), "Carvelle.login.v1");

  // Another user's key: the other protector first makes its own key.
  ASSERT_TRUE(other.protect(bytes("x"), "Carvelle.login.v1"));
  // The protect call above matters: without it this protector would have no key file, and the
  // answer would be KeyUnavailable instead of Rejected.
  EXPECT_EQ(other.unprotect(blob, "Carvelle.login.v1").status, UnprotectStatus::Rejected);

  // One bit is flipped near the start, in the middle and at the end, each time on a new copy, so a
  // failure points to a single position.
  for (std::size_t i : {std::size_t{0}, std::size_t{30}, blob.size() - 1}) {
    auto tampered = blob;
    tampered[i] ^= 0x01;
    EXPECT_EQ(mine.unprotect(tampered, "Carvelle.login.v1").status, UnprotectStatus::Rejected) << "byte " << i;
  }
  // The label is bound to the blob: the right key and untouched bytes are not enough when the
  // label differs.
  EXPECT_EQ(mine.unprotect(blob, "Carvelle.session.v1").status, UnprotectStatus::Rejected);
  const std::vector<std::uint8_t> truncated(blob.begin(), blob.begin() + 39);  // one byte short of nonce + tag
  EXPECT_EQ(mine.unprotect(truncated, "Carvelle.login.v1").status, UnprotectStatus::Rejected);
  // The control case: the untouched blob still opens, so the refusals above came from the changed
  // input and left the protector usable.
  EXPECT_EQ(mine.unprotect(blob, "Carvelle.login.v1").status, UnprotectStatus::Opened);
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
  // Writing a new key over the old file would make blobs sealed under the old key impossible to
  // open, so its five bytes must survive.
  EXPECT_EQ(carvelle::testing::readText(keyFile), "short");

  // Unprotecting never creates a key.
  SodiumProtector fresh(dir / "new/protect.key");
  // At 64 bytes the input is longer than the 40 of nonce and tag, so it passes the length check
  // and the missing key decides the status.
  EXPECT_EQ(fresh.unprotect(std::vector<std::uint8_t>(64, 1), "Carvelle.login.v1").status,
            UnprotectStatus::KeyUnavailable);
  EXPECT_FALSE(std::filesystem::exists(dir / "new/protect.key"));
}

// Every problem on the key's side says nothing about the blob; a blob that
// cannot hold a nonce and a tag is refused whatever the key.
TEST(SodiumProtector, TellsAnUnusableKeyFromABlobThatDoesNotOpen) {
  TempDir dir;
  const auto goodKey = dir / "good/protect.key";
  const auto blob = *SodiumProtector(goodKey).protect(bytes("hello"), "Carvelle.login.v1");
  const std::string keyBytes = carvelle::testing::readText(goodKey);

  struct Case {
    const char* what;
    // A function rather than a path, so each case builds its files when the loop reaches it.
    std::function<std::optional<fs::path>()> keyFile;
  };
  const Case cases[] = {
      {"no key path", [] { return std::nullopt; }},
      {"key file missing (config folder moved)", [&] { return dir / "moved/protect.key"; }},
      {"key path is a folder",
       [&] {
         fs::create_directories(dir / "folder/protect.key");
         return dir / "folder/protect.key";
       }},
      {"key path is a link",
       [&] {
         fs::create_directories(dir / "link");
         // The link leads to the very key that opens the blob, so KeyUnavailable shows that the
         // link itself is refused.
         fs::create_symlink(goodKey, dir / "link/protect.key");
         return dir / "link/protect.key";
       }},
      {"key path is a FIFO (must not block)",
       [&] {
         // A plain open for reading on a FIFO waits for a writer, and none comes here, so a
         // blocking open would hang the test.
         fs::create_directories(dir / "fifo");
         ::mkfifo((dir / "fifo/protect.key").c_str(), 0600);
         return dir / "fifo/protect.key";
       }},
      {"key one byte short",
       [&] {
         carvelle::testing::writeText(dir / "short/protect.key", keyBytes.substr(1));
         return dir / "short/protect.key";
       }},
      {"key one byte long",
       [&] {
         carvelle::testing::writeText(dir / "long/protect.key", keyBytes + "x");
         return dir / "long/protect.key";
       }},
  };
  for (const auto& c : cases) {
    SodiumProtector protector(c.keyFile());
    EXPECT_EQ(protector.unprotect(blob, "Carvelle.login.v1").status, UnprotectStatus::KeyUnavailable) << c.what;
    // Twenty bytes is under the 40 needed, so the length has to be judged before the key is
    // loaded; otherwise these cases would report KeyUnavailable.
    EXPECT_EQ(protector.unprotect(std::vector<std::uint8_t>(blob.begin(), blob.begin() + 20), "Carvelle.login.v1")
                  .status,
              UnprotectStatus::Rejected)
        << c.what;
  }

  // A key that comes back is picked up by the same protector: a failed
  // load is not remembered.
  const auto later = dir / "later/protect.key";
  SodiumProtector waiting(later);
  // This failing call must come before the copy, as it is the failed load that the protector must
  // not hold on to.
  EXPECT_EQ(waiting.unprotect(blob, "Carvelle.login.v1").status, UnprotectStatus::KeyUnavailable);
  fs::create_directories(later.parent_path());
  fs::copy_file(goodKey, later);
  const auto opened = waiting.unprotect(blob, "Carvelle.login.v1");
  ASSERT_EQ(opened.status, UnprotectStatus::Opened);
  EXPECT_EQ(text(opened.plaintext), "hello");
}

}  // namespace
}  // namespace carvelle::store
