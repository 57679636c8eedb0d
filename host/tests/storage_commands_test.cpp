/*
 * Runs the storage commands through a Dispatcher on a temporary data folder and checks both their
 * answers and the files they leave. Plain JSON stores are written to a temporary name and then
 * renamed, while logins, session secrets and recovery codes are also sealed by a protector under a
 * label for each kind of file. Tests plant links, folders, damaged blobs or other keys on disk
 * between commands, or change the shared environment to stop a write, pin the clock or swap the
 * protector. The rules checked most closely are which unusable files are forgotten, which are
 * kept, and which make a command fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include <carvelle/config.h>

#include "commands/storage_commands.h"
#include "store/sodium_protector.h"
#include "test_support.h"

namespace carvelle::commands {
namespace {

using carvelle::testing::readText;
using carvelle::testing::TempDir;
using carvelle::testing::writeText;
namespace fs = std::filesystem;

// Holds one environment that the commands see live: tests change env_ after the commands are
// registered and expect the next call to notice.
class StorageCommandsTest : public ::testing::Test {
 protected:
  // The key lives in a config folder apart from the data folder. The data folder is only named
  // here, not created, and ErrorTexts depends on it still being absent after refused commands.
  StorageCommandsTest() : protector_(dir_ / "config/protect.key") {
    env_.dataFolder = dir_ / "data/Carvelle";
    env_.protector = &protector_;
    dispatcher_.add(storageCommands(env_));
  }

  // The context is empty, so these commands have to work without a calling window.
  CommandResult call(const std::string& name, Json args = Json::object()) {
    CallContext context;
    return dispatcher_.dispatch(name, args, context);
  }
  // Uses EXPECT, so a failed command is recorded and the test goes on with whatever value came
  // back.
  Json ok(const std::string& name, Json args = Json::object()) {
    auto r = call(name, std::move(args));
    EXPECT_TRUE(r.ok) << name << ": " << r.error;
    return r.value;
  }
  std::string error(const std::string& name, Json args = Json::object()) {
    auto r = call(name, std::move(args));
    EXPECT_FALSE(r.ok) << name << " succeeded with " << r.value.dump();
    return r.error;
  }
  // Dereferences dataFolder, so it must not be called once a test has reset that.
  fs::path file(const std::string& name) const { return *env_.dataFolder / name; }
  // Opens the file with the fixture's own protector, whatever env_.protector points to at the
  // time. The label must be the one the file was sealed under. A blob that does not open gives a
  // marker text, so the comparison fails with something readable.
  std::string decrypt(const std::string& name, std::string_view label) {
    const std::string blob = readText(file(name));
    auto plain = protector_.unprotect({reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()}, label);
    return plain.opened() ? std::string(plain.plaintext.begin(), plain.plaintext.end()) : "<unreadable>";
  }

  // The order of the members matters: protector_ is built from a path in dir_, and dispatcher_
  // comes last so that it is destroyed before the environment its commands use.
  TempDir dir_;
  store::SodiumProtector protector_;
  StorageEnvironment env_;
  Dispatcher dispatcher_;
};

TEST_F(StorageCommandsTest, PlainStoresReadEmptyWhenMissingAndRoundTrip) {
  for (const auto& [read, write, name] : {std::tuple{"account_store_read", "account_store_write", "account.json"},
                                          std::tuple{"user_data_read", "user_data_write", "userdata.json"}}) {
    // A store that was never written reads as empty text, not as null or an error.
    EXPECT_EQ(ok(read), "") << read;
    EXPECT_EQ(ok(write, {{"json", "[{\"uid\":\"训练家\"}]"}}), nullptr);
    EXPECT_EQ(ok(read), "[{\"uid\":\"训练家\"}]");
    // Both modes keep other users out: the file is readable and writable by its owner alone, and
    // the folder can be entered by its owner alone.
    EXPECT_EQ(carvelle::testing::modeOf(file(name)), 0600u);
    EXPECT_FALSE(fs::exists(file(std::string(name) + ".tmp")));
  }
  EXPECT_EQ(carvelle::testing::modeOf(*env_.dataFolder), 0700u);
}

TEST_F(StorageCommandsTest, InvalidUtf8ReadsAsTheSystemText) {
  writeText(file("account.json"), "\xff\xfe broken");
  // 84 is EILSEQ on Linux. The bytes 0xff and 0xfe never occur in valid UTF-8, so the read fails
  // instead of returning text that JSON cannot carry.
  EXPECT_NE(error("account_store_read").find("(os error 84)"), std::string::npos);
}

TEST_F(StorageCommandsTest, AnInterruptedWriteLeavesThePreviousFile) {
  ok("account_store_write", {{"json", "old"}});
  // The hook runs when the temporary file is complete but not yet renamed; returning false ends
  // the write there.
  env_.beforeRename = [] { return false; };  // the process "dies" before the rename
  call("account_store_write", {{"json", "new"}});
  EXPECT_EQ(readText(file("account.json")), "old");
  EXPECT_EQ(readText(file("account.json.tmp")), "new");
  EXPECT_EQ(ok("account_store_read"), "old");

  // An empty hook lets the rename go ahead again.
  env_.beforeRename = {};
  ok("account_store_write", {{"json", "newer"}});  // the stale temporary file is simply overwritten
  EXPECT_EQ(ok("account_store_read"), "newer");
  EXPECT_FALSE(fs::exists(file("account.json.tmp")));
}

TEST_F(StorageCommandsTest, AFailedRenameIsReportedAndLeavesWhatIsAtTheName) {
  // A folder with something in it where the file belongs: the rename of the
  // finished temporary file over it fails, and the write must say so.
  struct Case {
    const char* command;
    Json args;
    const char* name;
  };
  const Case cases[] = {
      {"user_data_write", {{"json", "{}"}}, "userdata.json"},
      {"cred_save", {{"username", "u"}, {"password", "p"}}, "login.cred"},
      {"secret_save", {{"slot", "session"}, {"value", "v"}}, "session.cred"},
  };
  for (const auto& c : cases) {
    // Puts a non-empty folder at the final name. 21 is EISDIR on Linux.
    writeText(file(c.name) / "kept", "not ours");
    EXPECT_NE(error(c.command, c.args).find("(os error 21)"), std::string::npos) << c.command;
    EXPECT_EQ(readText(file(c.name) / "kept"), "not ours") << c.command;
  }
}

// A write that opened the temporary name through the link would put its data into the victim, and
// setting the file mode would change the victim's too. The victim is given 0644 so that a change
// to 0600 would show.
TEST_F(StorageCommandsTest, ALinkAtTheTemporaryNameIsReplacedNotFollowed) {
  TempDir elsewhere;
  const fs::path victim = elsewhere / "victim.txt";
  writeText(victim, "not ours");
  fs::permissions(victim, fs::perms(0644));
  // These first writes also create the data folder, which must exist before a link can be planted
  // in it.
  ok("account_store_write", {{"json", "old"}});
  ok("secret_save", {{"slot", "session"}, {"value", "s"}});
  for (const char* temporary : {"account.json.tmp", "session.cred.tmp"}) {
    fs::create_symlink(victim, file(temporary));
    ok("account_store_write", {{"json", "new"}});
    ok("secret_save", {{"slot", "session"}, {"value", "t"}});
    EXPECT_EQ(readText(victim), "not ours") << temporary;
    EXPECT_EQ(carvelle::testing::modeOf(victim), 0644u) << temporary;
    EXPECT_EQ(ok("account_store_read"), "new");
    EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), "t");
    // symlink_status looks at the name itself; a plain exists would follow a leftover link and
    // answer for its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file(temporary)))) << temporary;
  }
}

TEST_F(StorageCommandsTest, AHardLinkAtTheTemporaryNameIsNotWrittenThrough) {
  // A hard link to someone else's file looks like a plain file of its own.
  TempDir elsewhere;
  const fs::path victim = elsewhere / "victim.txt";
  writeText(victim, "not ours");
  ok("account_store_write", {{"json", "[]"}});
  // Each pass plants one link and then runs all four writes, so the planted name is always hit by
  // the command that uses it.
  for (const char* temporary : {"account.json.tmp", "userdata.json.tmp", "session.cred.tmp", "recovery.cred.tmp"}) {
    fs::create_hard_link(victim, file(temporary));
    ok("account_store_write", {{"json", "[{\"username\":\"小智\"}]"}});
    ok("user_data_write", {{"json", "{}"}});
    ok("secret_save", {{"slot", "session"}, {"value", "t"}});
    ok("recovery_key_save", {{"uid", "u1"}, {"code", "c"}});
    EXPECT_EQ(readText(victim), "not ours") << temporary;
    // Planting the link raises the count to 2. Had a write reused that file, the rename would have
    // carried the link to the final name and the count would still be 2, even if the contents
    // looked right.
    EXPECT_EQ(fs::hard_link_count(victim), 1u) << temporary;
    EXPECT_EQ(ok("account_store_read"), "[{\"username\":\"小智\"}]");
    EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), "t");
  }
}

TEST_F(StorageCommandsTest, ReadsTakeOnlyPlainFilesOfTheirOwn) {
  TempDir elsewhere;
  const fs::path victim = elsewhere / "passwd";
  writeText(victim, "root:x:0:0");
  // Creates the data folder, so that there is somewhere to plant things.
  ok("account_store_write", {{"json", "[]"}});
  struct Case {
    const char* what;
    // Creates the odd object at the given path, which must be free.
    std::function<void(const fs::path&)> plant;
    // Linux numbers: 40 is ELOOP for the link, 22 is EINVAL for the FIFO and 21 is EISDIR for the
    // folder. An ordinary open of a FIFO for reading would wait for a writer and hang the test.
    const char* errorNumber;
  };
  const Case cases[] = {
      {"a symbolic link", [&](const fs::path& at) { fs::create_symlink(victim, at); }, "(os error 40)"},
      {"a FIFO (must not block)", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "(os error 22)"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "(os error 21)"},
  };
  for (const auto& c : cases) {
    for (const auto& [read, name] : {std::pair{"account_store_read", "account.json"},
                                     std::pair{"user_data_read", "userdata.json"}}) {
      // Clears the name for planting. remove_all deletes a link itself, not the file it points to,
      // so the victim survives the cleanup.
      fs::remove_all(file(name));
      c.plant(file(name));
      EXPECT_NE(error(read).find(c.errorNumber), std::string::npos) << read << " of " << c.what;
      fs::remove_all(file(name));
    }
    fs::remove_all(file("session.cred"));
    c.plant(file("session.cred"));
    // Unlike a blob that does not open, which is forgotten and answered with null, a name that is
    // no plain file makes the load fail.
    EXPECT_NE(error("secret_load", {{"slot", "session"}}).find(c.errorNumber), std::string::npos) << c.what;
    EXPECT_EQ(ok("cred_load"), nullptr);
    fs::remove_all(file("session.cred"));
  }
  EXPECT_EQ(readText(victim), "root:x:0:0");
}

TEST_F(StorageCommandsTest, ADamagedProfileFileIsKeptBeforeItIsReplaced) {
  // Pins the clock so that the name of the kept copy is known in advance.
  env_.now = [] { return std::chrono::system_clock::from_time_t(1767225600); };  // 2026-01-01 00:00:00 UTC
  const fs::path kept = file("account.json.damaged-20260101T000000Z");
  // Damage means more than broken syntax. In order: JSON cut off midway, invalid UTF-8, an object
  // where a list belongs, a list with an entry that is no object, an entry without a username, and
  // a bare null.
  const char* damaged[] = {
      "[{\"username\":\"小智\",\"passwordHash\":\"pbkdf2$", "\xff\xfe[]", "{\"username\":\"小智\"}",
      "[1,{\"username\":\"小智\"}]", "[{\"uid\":\"123456\"}]", "null",
  };
  for (const std::string content : damaged) {
    writeText(file("account.json"), content);
    ::testing::internal::CaptureStderr();
    ok("account_store_write", {{"json", "[]"}});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readText(file("account.json")), "[]") << content;
    EXPECT_EQ(readText(kept), content);
    // The log has to name the copy, otherwise nobody would know that the old list still exists.
    EXPECT_NE(log.find("account.json.damaged-20260101T000000Z"), std::string::npos) << log;
    // Frees the name for the next pass; with the clock pinned, a second copy would get the suffix
    // -2.
    fs::remove(kept);
  }

  // Lists that read back whole are simply replaced.
  for (const char* intact : {"", " \n", "[]", " [{\"username\":\"小智\",\"uid\":\"1\"}] "}) {
    // Empty or blank text counts as intact, as there is no profile in it to lose.
    writeText(file("account.json"), intact);
    ok("account_store_write", {{"json", "[]"}});
    EXPECT_FALSE(fs::exists(kept)) << intact;
  }

  // A second one within the same second gets a name of its own; a crash
  // before the rename leaves both the damaged file and its copy.
  writeText(kept, "earlier");
  writeText(file("account.json"), "{broken");
  env_.beforeRename = [] { return false; };
  // The interrupted write must also report failure, since the new list never reached its name.
  EXPECT_FALSE(call("account_store_write", {{"json", "[]"}}).ok);
  EXPECT_EQ(readText(kept), "earlier");
  EXPECT_EQ(readText(file("account.json.damaged-20260101T000000Z-2")), "{broken");
  EXPECT_EQ(readText(file("account.json")), "{broken");

  // Something that is not a plain file is kept as it is.
  env_.beforeRename = {};
  fs::remove(file("account.json"));
  // Frees the -2 name for the link below. The plain name is still taken by the earlier copy.
  fs::remove(file("account.json.damaged-20260101T000000Z-2"));
  TempDir elsewhere;
  writeText(elsewhere / "passwd", "root:x:0:0");
  fs::create_symlink(elsewhere / "passwd", file("account.json"));
  ok("account_store_write", {{"json", "[]"}});
  // The link itself was kept, not a copy of what it points to: reading it still gives the same
  // target.
  EXPECT_EQ(fs::read_symlink(file("account.json.damaged-20260101T000000Z-2")), elsewhere / "passwd");
  EXPECT_EQ(readText(elsewhere / "passwd"), "root:x:0:0");
  // Reads refuse links, so this answer also shows that a plain file now stands at the name.
  EXPECT_EQ(ok("account_store_read"), "[]");

  // Only the profile list is guarded this way: the userdata mirror is a copy of the page store.
  writeText(file("userdata.json"), "{broken");
  ok("user_data_write", {{"json", "{}"}});
  EXPECT_FALSE(fs::exists(file("userdata.json.damaged-20260101T000000Z")));
}

TEST(StorageNames, DamagedFileStampIsUtc) {
  // 3600 * 13 + 62 seconds past midnight is 13:01:02, hence T130102Z. A stamp made from local time
  // would differ in other time zones.
  EXPECT_EQ(damagedFileStamp(std::chrono::system_clock::from_time_t(1767225600 + 3600 * 13 + 62)), "20260101T130102Z");
}

TEST_F(StorageCommandsTest, ErrorTexts) {
  struct Case {
    const char* command;
    Json args;
    const char* text;
  };
  // Slots are matched exactly, so a capital letter or a trailing blank makes one unknown. The
  // lengths sit one past the limits: 33 for a uid and 65 for a code. A uid that is a number gets
  // the general bad-arguments text, whereas a wrong type in the plain stores or the login names
  // the parameter.
  const Case cases[] = {
      {"cred_save", {{"username", ""}, {"password", "p"}}, kEmptyCredentials},
      {"cred_save", {{"username", "u"}, {"password", ""}}, kEmptyCredentials},
      {"secret_save", {{"slot", "session"}, {"value", ""}}, kEmptyContent},
      {"secret_save", {{"slot", "cloud"}, {"value", "v"}}, kUnknownSlot},
      {"secret_load", {{"slot", "Session"}}, kUnknownSlot},
      {"secret_clear", {{"slot", "session "}}, kUnknownSlot},
      {"recovery_key_ensure", {{"uid", "has space"}, {"code", "c"}}, kBadArguments},
      {"recovery_key_ensure", {{"uid", std::string(33, 'a')}, {"code", "c"}}, kBadArguments},
      {"recovery_key_ensure", {{"uid", "u1"}, {"code", ""}}, kBadArguments},
      {"recovery_key_save", {{"uid", "u1"}, {"code", std::string(65, 'c')}}, kBadArguments},
      {"recovery_key_save", {{"uid", 7}, {"code", "c"}}, kBadArguments},
      {"account_store_write", Json::object(), "缺少参数 json"},
      {"user_data_write", {{"json", 5}}, "参数 json 应为字符串"},
      {"cred_save", {{"username", "u"}, {"password", true}}, "参数 password 应为字符串"},
      {"no_such_command", Json::object(), "未知命令：no_such_command"},
      {"account_store_read", Json::array({1}), "参数必须是对象"},
  };
  for (const auto& c : cases) EXPECT_EQ(error(c.command, c.args), c.text) << c.command << " " << c.args.dump();
  EXPECT_FALSE(fs::exists(*env_.dataFolder)) << "a refused command must not touch the disk";
}

TEST_F(StorageCommandsTest, WithoutADataFolder) {
  // From here on file() cannot be used, as it dereferences this optional.
  env_.dataFolder.reset();
  // What each command answers (or the error it fails with) when there is no folder to keep files in.
  struct Case {
    const char* command;
    Json args;
    Json value;
    // An empty text means that the command is expected to succeed.
    const char* error;
  };
  // The two recovery commands differ here: ensure must not hand out a code it cannot keep, so it
  // fails, while load answers null as for an unknown uid.
  const Case cases[] = {
      {"account_store_read", Json::object(), nullptr, kNoDataFolder},
      {"user_data_read", Json::object(), nullptr, kNoDataFolder},
      {"account_store_write", {{"json", "x"}}, nullptr, kNoDataFolder},
      {"user_data_write", {{"json", "x"}}, nullptr, kNoDataFolder},
      {"cred_save", {{"username", "u"}, {"password", "p"}}, nullptr, kNoDataFolder},
      {"secret_save", {{"slot", "session"}, {"value", "v"}}, nullptr, kNoDataFolder},
      {"secret_load", {{"slot", "session"}}, nullptr, kNoDataFolder},
      {"secret_clear", {{"slot", "session"}}, nullptr, kNoDataFolder},
      {"recovery_key_ensure", {{"uid", "u"}, {"code", "c"}}, nullptr, kRecoveryUnreadable},
      // Nothing remembered, nothing to forget.
      {"cred_load", Json::object(), nullptr, ""},
      {"cred_clear", Json::object(), nullptr, ""},
      {"recovery_key_load", {{"uid", "u"}}, nullptr, ""},
  };
  for (const auto& c : cases) {
    const auto r = call(c.command, c.args);
    EXPECT_EQ(r.error, c.error) << c.command;
    // ok must agree with the error text, so that a failure without a message is noticed too.
    EXPECT_EQ(r.ok, std::string_view(c.error).empty()) << c.command;
    EXPECT_EQ(r.value, c.value) << c.command;
  }
}

TEST_F(StorageCommandsTest, ProtectionFailureIsReportedAndWritesNothing) {
  // Without a key path this protector cannot seal anything.
  store::SodiumProtector broken(std::nullopt);
  // env_ holds a bare pointer to this local, so no command may run after the test body ends.
  env_.protector = &broken;
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"cred_save", {{"username", "u"}, {"password", "p"}}, "login.cred"},
      {"secret_save", {{"slot", "session"}, {"value", "v"}}, "session.cred"},
      {"recovery_key_ensure", {{"uid", "u"}, {"code", "c"}}, "recovery.cred"},
  };
  for (const auto& [command, args, name] : cases) {
    EXPECT_EQ(error(command, args), kProtectFailed) << command;
    // Sealing has to come before the file is written, or a failure would leave an empty or
    // unsealed file here.
    EXPECT_FALSE(fs::exists(file(name))) << command;
  }
}

TEST_F(StorageCommandsTest, RememberedLoginRoundTripAndStoredForm) {
  EXPECT_EQ(ok("cred_load"), nullptr);
  ok("cred_save", {{"username", "小智"}, {"password", "pa\"ss"}});
  // The sealed text is compact, uses the short names u and p in that order, and escapes the quote.
  // The command's answer uses the long names instead.
  EXPECT_EQ(decrypt("login.cred", config::kLabelLogin), R"({"u":"小智","p":"pa\"ss"})");
  EXPECT_EQ(ok("cred_load"), (Json{{"username", "小智"}, {"password", "pa\"ss"}}));

  // An empty password is refused and the remembered login stays.
  error("cred_save", {{"username", "小智"}, {"password", ""}});
  EXPECT_EQ(ok("cred_load"), (Json{{"username", "小智"}, {"password", "pa\"ss"}}));

  ok("cred_clear");
  EXPECT_FALSE(fs::exists(file("login.cred")));
  // Clearing twice gives the same answer, so callers need not check first.
  EXPECT_EQ(ok("cred_clear"), nullptr);  // nothing to clear is fine
}

TEST_F(StorageCommandsTest, LoginLoadForgetsFilesItCannotUse) {
  // Writes login.cred without going through cred_save, so that the text, the label and the key can
  // each be wrong on their own. The result of protect is dereferenced unchecked, so the protector
  // passed in must be able to seal.
  auto seal = [&](const std::string& plain, std::string_view label, platform::Protector& p) {
    const auto blob = *p.protect({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}, label);
    writeText(file("login.cred"), std::string(blob.begin(), blob.end()));
  };
  // Has its own key file, so protector_ cannot open what this one seals.
  store::SodiumProtector otherUser(dir_ / "other/protect.key");
  // This user has a key of their own; without one, a blob cannot be told
  // foreign from one waiting for a key that was moved away.
  ASSERT_TRUE(protector_.protect({}, config::kLabelLogin));
  struct Case {
    const char* what;
    std::function<void()> make;
    Json expected;
  };
  // All but the last are unusable and must be forgotten. The last is a second accepted form: a
  // list with the username first and the password second.
  const Case cases[] = {
      {"another user's key", [&] { seal(R"({"u":"a","p":"b"})", config::kLabelLogin, otherUser); }, nullptr},
      {"another file kind's label", [&] { seal(R"({"u":"a","p":"b"})", config::kLabelSession, protector_); }, nullptr},
      {"not encrypted", [&] { writeText(file("login.cred"), R"({"u":"a","p":"b"})"); }, nullptr},
      {"truncated",
       [&] {
         // Seals a good login first and then keeps just 30 bytes of it, so the length is the one
         // thing wrong.
         seal(R"({"u":"a","p":"b"})", config::kLabelLogin, protector_);
         writeText(file("login.cred"), readText(file("login.cred")).substr(0, 30));
       },
       nullptr},
      {"not JSON", [&] { seal("u=a;p=b", config::kLabelLogin, protector_); }, nullptr},
      {"empty member", [&] { seal(R"({"u":"a","p":""})", config::kLabelLogin, protector_); }, nullptr},
      {"member not a string", [&] { seal(R"({"u":"a","p":5})", config::kLabelLogin, protector_); }, nullptr},
      {"array form", [&] { seal(R"(["a","b"])", config::kLabelLogin, protector_); },
       Json{{"username", "a"}, {"password", "b"}}},
  };
  for (const auto& c : cases) {
    c.make();
    EXPECT_EQ(ok("cred_load"), c.expected) << c.what;
    // The file stays exactly when the load returned a login.
    EXPECT_EQ(fs::exists(file("login.cred")), !c.expected.is_null()) << c.what;
  }
}

// The key being away or damaged says nothing about the files sealed under
// it: both loads answer null and keep them, and they open again once the
// key is back. Blobs that do not open under a usable key go, as before.
TEST_F(StorageCommandsTest, LoadsKeepTheirFilesWhileTheKeyIsUnavailable) {
  ok("cred_save", {{"username", "小智"}, {"password", "pikachu"}});
  ok("secret_save", {{"slot", "session"}, {"value", "token"}});
  // Kept to compare byte for byte: a load without a key must neither delete these files nor
  // rewrite them.
  const std::string login = readText(file("login.cred"));
  const std::string session = readText(file("session.cred"));
  const fs::path keyFile = dir_ / "config/protect.key";
  const std::string keyBytes = readText(keyFile);

  struct Case {
    const char* what;
    // Sets up the condition and returns the key path for the next protector, or nothing for no
    // path at all.
    std::function<std::optional<fs::path>()> keyFile;
  };
  const Case cases[] = {
      {"no key path", [] { return std::nullopt; }},
      {"config folder moved away",
       [&] {
         // Takes the key away along with its folder; the end of the loop body moves it back. The
         // loads must not make a new key in the meantime, since the move back would fail on a
         // folder that is not empty.
         fs::rename(dir_ / "config", dir_ / "config.moved");
         return keyFile;
       }},
      {"key path is a folder",
       [&] {
         fs::create_directories(dir_ / "folder/protect.key");
         return dir_ / "folder/protect.key";
       }},
      {"key of the wrong size",
       [&] {
         // The first 16 bytes of the real key, so the file can be read but is too short to be
         // used.
         writeText(dir_ / "short/protect.key", keyBytes.substr(0, 16));
         return dir_ / "short/protect.key";
       }},
  };
  for (const auto& c : cases) {
    store::SodiumProtector later(c.keyFile());  // a later launch: the key is read afresh
    // Points to a local of this pass. The next pass, or the restored protector after the loop,
    // replaces it before another command runs.
    env_.protector = &later;
    EXPECT_EQ(ok("cred_load"), nullptr) << c.what;
    EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), nullptr) << c.what;
    EXPECT_EQ(readText(file("login.cred")), login) << c.what;
    EXPECT_EQ(readText(file("session.cred")), session) << c.what;
    // Puts the key back for the later cases and for the restored protector; in the other cases
    // there is nothing to move.
    if (fs::exists(dir_ / "config.moved")) fs::rename(dir_ / "config.moved", dir_ / "config");
  }

  store::SodiumProtector restored(keyFile);
  env_.protector = &restored;
  EXPECT_EQ(ok("cred_load"), (Json{{"username", "小智"}, {"password", "pikachu"}}));
  EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), "token");

  // Under the usable key, a changed blob still goes.
  std::string tampered = login;
  // A single flipped bit is enough to stop the blob from opening. The key is usable now, so the
  // fault lies with the file.
  tampered[tampered.size() - 1] ^= 0x01;
  writeText(file("login.cred"), tampered);
  EXPECT_EQ(ok("cred_load"), nullptr);
  EXPECT_FALSE(fs::exists(file("login.cred")));
}

TEST_F(StorageCommandsTest, SessionSecret) {
  EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), nullptr);
  ok("secret_save", {{"slot", "session"}, {"value", "{\"token\":\"t\"}"}});
  EXPECT_TRUE(fs::exists(file("session.cred")));
  EXPECT_FALSE(fs::exists(file("session.cred.tmp")));
  EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), "{\"token\":\"t\"}");

  // A changed blob is forgotten on the next load.
  std::string blob = readText(file("session.cred"));
  // Flips one bit in the middle of the blob and leaves its length as it was.
  blob[blob.size() / 2] ^= 0x20;
  writeText(file("session.cred"), blob);
  EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), nullptr);
  EXPECT_FALSE(fs::exists(file("session.cred")));

  // So are a truncated one and one sealed for another file kind.
  for (const auto& [what, blobOf] :
       {std::pair<const char*, std::function<std::string()>>{"truncated",
                                                             [&] { return readText(file("session.cred")).substr(0, 39); }},
        {"login label", [&] {
           // The right key but the wrong label: a login blob copied over the session file must not
           // be taken for a session.
           const std::string plain = "token";
           const auto b = *protector_.protect({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()},
                                              config::kLabelLogin);
           return std::string(b.begin(), b.end());
         }}}) {
    // Each pass needs a fresh file, as the load before it removed the last one, and the truncated
    // case cuts whatever is there when blobOf runs.
    ok("secret_save", {{"slot", "session"}, {"value", "token"}});
    writeText(file("session.cred"), blobOf());
    EXPECT_EQ(ok("secret_load", {{"slot", "session"}}), nullptr) << what;
    EXPECT_FALSE(fs::exists(file("session.cred"))) << what;
  }

  ok("secret_save", {{"slot", "session"}, {"value", "v"}});
  ok("secret_clear", {{"slot", "session"}});
  EXPECT_FALSE(fs::exists(file("session.cred")));
  EXPECT_EQ(ok("secret_clear", {{"slot", "session"}}), nullptr);
}

// ensure stores a code only if the uid has none and returns the one that counts, so the second
// call still answers FIRST. save replaces the code without asking and answers null.
TEST_F(StorageCommandsTest, RecoveryMapRules) {
  EXPECT_EQ(ok("recovery_key_load", {{"uid", "u-1"}}), nullptr);
  EXPECT_EQ(ok("recovery_key_ensure", {{"uid", "u-1"}, {"code", "FIRST"}}), "FIRST");
  EXPECT_EQ(ok("recovery_key_ensure", {{"uid", "u-1"}, {"code", "SECOND"}}), "FIRST");
  EXPECT_EQ(ok("recovery_key_load", {{"uid", "u-1"}}), "FIRST");
  EXPECT_EQ(ok("recovery_key_ensure", {{"uid", "B_2"}, {"code", "二"}}), "二");
  EXPECT_EQ(ok("recovery_key_save", {{"uid", "u-1"}, {"code", "THIRD"}}), nullptr);
  EXPECT_EQ(ok("recovery_key_load", {{"uid", "u-1"}}), "THIRD");
  // Sorted by uid in byte order, compact.
  EXPECT_EQ(decrypt("recovery.cred", config::kLabelRecovery), R"({"B_2":"二","u-1":"THIRD"})");

  // A load with a malformed uid answers null where ensure and save report bad arguments, and it
  // leaves the file as it was.
  const std::string before = readText(file("recovery.cred"));
  for (const Json& bad : {Json("has space"), Json(""), Json(std::string(33, 'x')), Json(12)})
    EXPECT_EQ(ok("recovery_key_load", {{"uid", bad}}), nullptr) << bad.dump();
  EXPECT_EQ(readText(file("recovery.cred")), before);
}

// The file maps uids to codes, so starting afresh over one that cannot be read would lose the
// codes of every uid in it. An empty file counts as damaged too, not as an empty map.
TEST_F(StorageCommandsTest, DamagedRecoveryFileIsNeverOverwritten) {
  for (const std::string& damage : {std::string("garbage"), std::string()}) {
    writeText(file("recovery.cred"), damage);
    EXPECT_EQ(error("recovery_key_ensure", {{"uid", "u"}, {"code", "c"}}), kRecoveryUnreadable);
    EXPECT_EQ(error("recovery_key_save", {{"uid", "u"}, {"code", "c"}}), kRecoveryUnreadable);
    // Loading stays quiet about the damage, so null does not prove that no code was ever stored.
    EXPECT_EQ(ok("recovery_key_load", {{"uid", "u"}}), nullptr);
    EXPECT_EQ(readText(file("recovery.cred")), damage);
  }
  // Decrypts, but is not an object of strings.
  const std::string plain = R"({"u":5})";
  const auto blob =
      *protector_.protect({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()}, config::kLabelRecovery);
  writeText(file("recovery.cred"), std::string(blob.begin(), blob.end()));
  // Asks for v although the bad value belongs to u: one wrong entry makes the whole map
  // unreadable, since writing it back could lose that entry.
  EXPECT_EQ(error("recovery_key_ensure", {{"uid", "v"}, {"code", "c"}}), kRecoveryUnreadable);
}

// The bad samples are, in order, an overlong form of a slash, an encoded surrogate, a three-byte
// character missing its last byte, a five-byte form and a lone continuation byte.
TEST(StorageValidation, Utf8AndRecoveryRules) {
  EXPECT_TRUE(isValidUtf8("卡维尔 ok"));
  for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xe4\xbd", "\xf8\x88\x80\x80\x80", "\x80"})
    EXPECT_FALSE(isValidUtf8(bad)) << bad;
  // A uid takes ASCII letters, digits, hyphen and underscore, up to 32 of them. A code may hold
  // other characters, as the recovery map test stores one.
  EXPECT_TRUE(isValidRecoveryUid("Az09-_"));
  EXPECT_TRUE(isValidRecoveryUid(std::string(32, 'a')));
  EXPECT_FALSE(isValidRecoveryUid("a.b"));
  EXPECT_FALSE(isValidRecoveryUid("训练家"));
  EXPECT_TRUE(isValidRecoveryCode(std::string(64, 'c')));
  // At 23 bytes this is well within the length limit, so it is the stray 0xff that gets it
  // refused.
  EXPECT_FALSE(isValidRecoveryCode(std::string(22, 'x') + "\xff"));
}

}  // namespace
}  // namespace carvelle::commands
