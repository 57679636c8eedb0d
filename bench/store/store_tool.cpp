// The page store's durability tools (not tests; run by bench/page-store-crash.mjs
// and bench/page-store-durability.sh):
//   store-tool write DB           commits numbered batches until killed, printing
//                                 "ack N" after each commit
//   store-tool verify DB ACKED    checks the database holds exactly the state after
//                                 batches 1..B for some B >= ACKED; prints "ok B"
//   store-tool durability FOLDER  commit times with synchronous FULL and NORMAL
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/page_store.h"

using namespace carvelle;
namespace fs = std::filesystem;

namespace {

// Batch n rewrites slot n % 16, so batches 3 and 19 share a slot and the later one wins.
constexpr int kSlots = 16;
// After batch 5 the groups 3, 4 and 5 exist, because that batch removes group 2.
constexpr int kKeptGroups = 3;

// Batch n's large value: its size and content depend on n, so a torn write shows.
std::string slotValue(long n) {
  // Sizes run from 1024 to 201023 bytes: batch 1 gives 8943, batch 26 gives 6918 because the
  // product wraps at 200000.
  const std::size_t size = 1024 + static_cast<std::size_t>(n * 7919 % 200000);
  // The fill letter repeats every 26 batches; the tag written over the start keeps values of
  // different batches distinct.
  std::string value(size, static_cast<char>('a' + n % 26));
  const std::string tag = "batch-" + std::to_string(n) + ";";
  value.replace(0, std::min(tag.size(), value.size()), tag);
  return value;
}

std::string groupKey(long n, char part) { return "group:" + std::to_string(n) + ":" + part; }

// The changes of batch n: one slot rewritten, the batch's own group added, an
// old group removed, and the batch number itself.
struct Batch {
  // An empty optional marks a key to remove. The order matters to expectedAfter, which replays the
  // entries one by one.
  std::vector<std::pair<std::string, std::optional<std::string>>> owned;
  std::vector<store::PageStoreChange> changes() const {
    std::vector<store::PageStoreChange> out;
    // The values handed out are views into owned, so the Batch must outlive the use of the
    // returned list.
    for (const auto& [key, value] : owned)
      out.push_back({key, value ? std::optional<std::string_view>(*value) : std::nullopt});
    return out;
  }
};

// Depends on n alone, which lets verify rebuild what write stored without any record of it. Batch
// 5 sets slot:5, group:5:a to group:5:c and last, and removes group:2:a to group:2:c.
Batch batch(long n) {
  Batch b;
  b.owned.emplace_back("slot:" + std::to_string(n % kSlots), slotValue(n));
  for (char part : {'a', 'b', 'c'}) b.owned.emplace_back(groupKey(n, part), std::to_string(n));
  if (n > kKeptGroups)
    for (char part : {'a', 'b', 'c'}) b.owned.emplace_back(groupKey(n - kKeptGroups, part), std::nullopt);
  b.owned.emplace_back("last", std::to_string(n));
  return b;
}

// Replays from batch 1, so it matches only a database that write filled from empty. After batch 20
// it holds 26 keys: 16 slots, 9 group keys and last.
std::map<std::string, std::string> expectedAfter(long last) {
  std::map<std::string, std::string> state;
  for (long n = 1; n <= last; ++n)
    for (const auto& [key, value] : batch(n).owned) {
      if (value) state[key] = *value;
      else state.erase(key);
    }
  return state;
}

// Returns null after printing the reason; the callers turn that into exit code 2.
std::unique_ptr<store::PageStore> open(const fs::path& db, store::Durability durability = store::Durability::Full) {
  store::PageStoreError error;
  auto store = store::PageStore::open(db, durability, error);
  if (!store) std::fprintf(stderr, "open failed: %s\n", error.text.c_str());
  return store;
}

// Gives 0 when the key is absent, so an empty database starts at batch 1.
long lastBatch(const store::PageStore::Snapshot& snapshot) {
  for (const auto& [key, value] : snapshot.entries)
    if (key == "last") return std::stol(value);
  return 0;
}

int write(const fs::path& db) {
  auto store = open(db);
  if (!store) return 2;
  // Continues after the last stored batch, so a killed run can be started again on the same
  // database. Only a failed commit ends the loop.
  for (long n = lastBatch(store->load()) + 1;; ++n) {
    // The named batch stays alive through apply, which reads views into it.
    const auto b = batch(n);
    store::PageStoreError error;
    if (!store->apply(b.changes(), error)) {
      std::fprintf(stderr, "batch %ld failed: %s\n", n, error.text.c_str());
      return 1;
    }
    std::printf("ack %ld\n", n);
    // Without the flush, an ack could sit in the stdio buffer and be lost when the process is
    // killed.
    std::fflush(stdout);
  }
}

int verify(const fs::path& db, long acked) {
  auto store = open(db);
  if (!store) return 2;
  const auto snapshot = store->load();
  const long last = lastBatch(snapshot);
  // Ending beyond acked is fine: the kill may fall between a commit and its ack. Ending before it
  // means an acknowledged commit is gone.
  if (last < acked) {
    std::printf("lost: batch %ld was acknowledged, the database ends at %ld\n", acked, last);
    return 1;
  }
  const auto expected = expectedAfter(last);
  const std::map<std::string, std::string> actual(snapshot.entries.begin(), snapshot.entries.end());
  // Each batch is one apply call, so the store's sequence may not lag behind the batch number.
  if (actual != expected || snapshot.sequence < last) {
    std::printf("partial: the database is not the state after batch %ld (%zu keys, %zu expected, sequence %lld)\n",
                last, actual.size(), expected.size(), static_cast<long long>(snapshot.sequence));
    return 1;
  }
  std::printf("ok %ld\n", last);
  return 0;
}

// Sorts its own copy and needs at least one time. For an even count it takes the upper middle one:
// of 30 times, the sixteenth smallest.
double medianMs(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int durability(const fs::path& folder) {
  const std::string small(150 * 1024, 's');  // a counter board of 1,000 cards
  const std::string large(7 * 1024 * 1024, 'l');  // 10,000 edit cards
  std::printf("%-8s %-22s %s\n", "mode", "batch", "median commit");
  for (auto [name, mode] : {std::pair{"FULL", store::Durability::Full}, std::pair{"NORMAL", store::Durability::Normal}}) {
    const fs::path db = folder / (std::string("durability-") + name + ".db");
    fs::remove(db);
    auto store = open(db, mode);
    if (!store) return 2;
    for (auto [label, value] : {std::pair{"150 KiB value", &small}, std::pair{"7 MiB value", &large}}) {
      std::vector<double> times;
      for (int i = 0; i < 30; ++i) {
        // The suffix makes each value differ from the one before, and building it ahead of t0
        // keeps the copy out of the measurement.
        const std::string text = *value + std::to_string(i);
        store::PageStoreError error;
        const auto t0 = std::chrono::steady_clock::now();
        if (!store->apply({{"k", std::string_view(text)}}, error)) return 1;
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      std::printf("%-8s %-22s %.2f ms\n", name, label, medianMs(times));
    }
  }
  // An edit of a 6 MB list of cards (CJK names throughout): what adding one card costs.
  std::string cards = "[";
  for (int i = 0; i < 10000; ++i)
    cards += "{\"id\":\"c" + std::to_string(i) + "\",\"nameZh\":\"宝可梦" + std::to_string(i) +
             "\",\"note\":\"这是一张用于测量的卡片\",\"iconImage\":\"./assets/model_images_52poke/0001_mon_1_model_default.png\"},";
  // Every card ends with a comma; the last one becomes the closing bracket.
  cards.back() = ']';
  std::size_t units = 0;
  // Counts the bytes that start a UTF-8 character, so a three-byte Chinese character counts once.
  for (unsigned char c : cards) units += (c & 0xC0) != 0x80 ? 1 : 0;
  for (auto [name, mode] : {std::pair{"FULL", store::Durability::Full}, std::pair{"NORMAL", store::Durability::Normal}}) {
    const fs::path db = folder / (std::string("splice-") + name + ".db");
    fs::remove(db);
    auto store = open(db, mode);
    if (!store) return 2;
    store::PageStoreError error;
    // This full write is not timed; it supplies the sequence that the first splice builds on.
    auto sequence = store->apply({{"cards", std::string_view(cards)}}, error);
    std::vector<double> times;
    for (int i = 0; i < 20 && sequence; ++i) {
      // Plain ASCII, so its byte length can be added to units directly: the first one adds 14.
      const std::string middle = ",{\"id\":\"new" + std::to_string(i) + "\"}";
      const auto t0 = std::chrono::steady_clock::now();
      // Each splice names the sequence returned by the previous commit. The new card goes in
      // before the closing bracket, the last unit. A failure empties sequence and stops the loop.
      sequence = store->apply({{"cards", std::nullopt, store::PageStoreSplice{*sequence, units - 1, 1, middle}}}, error);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      units += middle.size();
    }
    if (!sequence) return 1;
    std::printf("%-8s %-22s %.2f ms\n", name, "edit of a 6 MB list", medianMs(times));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) return write(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "verify") == 0) return verify(argv[2], std::stol(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "durability") == 0) return durability(argv[2]);
  std::fprintf(stderr, "usage: store-tool write DB | verify DB ACKED | durability FOLDER\n");
  return 2;
}
