/*
 * Turns the pages' JSON into typed changes, runs them against one lazily opened store, and passes
 * committed batches on to other windows. A handler first parses its arguments, then asks
 * PageStoreService::store for the database, then calls it; only page_store_apply goes on to
 * deliverChanges, and only with the sequence of a successful commit. Long values may arrive as
 * indexes into the call's texts, so parsing works with views of the caller's strings. The
 * application events at the end need no store and share only the window registry.
 */
#include "commands/page_store_commands.h"

#include "commands/args.h"
#include "platform/platform.h"

namespace carvelle::commands {
namespace {

using store::PageStoreChange;
using store::PageStoreError;

// A JSON array of [key, value] pairs; `allowNull` admits null values (removals).
const Json& requirePairs(const Json& args, const char* name) {
  // Only the outer array is checked here; changesOf checks each pair. The result refers into
  // `args`, so it lasts no longer than they do.
  const auto it = args.find(name);
  if (it == args.end() || it->is_null()) throw ArgumentError(std::string("缺少参数 ") + name);
  if (!it->is_array()) throw ArgumentError(std::string("参数 ") + name + " 应为数组");
  return *it;
}

[[noreturn]] void badPair(const char* name, std::size_t index) {
  // Pages see positions counted from 1: a bad pair at index 0 is reported as item 1.
  throw ArgumentError(std::string("参数 ") + name + " 的第 " + std::to_string(index + 1) + " 项不对");
}

// Resolves a string or a text index to a view, null when it is neither. The pointer leads to one
// slot per thread that the next call overwrites, so copy the view out before calling again.
const std::string_view* textAt(const Json& ref, const std::vector<std::string>* texts) {
  static thread_local std::string_view found;
  if (ref.is_string()) return &(found = ref.get_ref<const std::string&>());
  // The sign is tested before the unsigned comparison, so -1 cannot pass as a huge index. With two
  // texts, 0 and 1 are accepted and 2 is not.
  if (texts && ref.is_number_integer() && ref.get<std::int64_t>() >= 0 && ref.get<std::uint64_t>() < texts->size())
    return &(found = (*texts)[ref.get<std::size_t>()]);
  return nullptr;
}

// An unsigned number beyond the signed 64-bit range turns negative in this conversion and is
// refused too.
bool isCount(const Json& value) { return value.is_number_integer() && value.get<std::int64_t>() >= 0; }

// {base, prefix, suffix, text}: an edit of the value committed at `base`.
std::optional<store::PageStoreSplice> spliceOf(const Json& ref, const std::vector<std::string>* texts) {
  // Every mismatch gives nullopt instead of throwing, which lets changesOf try its other forms and
  // report the item's position. Only the shape is checked: there is no stored value here to
  // compare the numbers with.
  if (!ref.is_object()) return std::nullopt;
  const auto base = ref.find("base"), prefix = ref.find("prefix"), suffix = ref.find("suffix"), text = ref.find("text");
  if (base == ref.end() || prefix == ref.end() || suffix == ref.end() || text == ref.end()) return std::nullopt;
  if (!isCount(*base) || !isCount(*prefix) || !isCount(*suffix)) return std::nullopt;
  const std::string_view* middle = textAt(*text, texts);
  if (!middle) return std::nullopt;
  // Dereferencing `middle` copies the view out of textAt's shared slot.
  return store::PageStoreSplice{base->get<std::int64_t>(), prefix->get<std::uint64_t>(), suffix->get<std::uint64_t>(),
                                *middle};
}

// A value is a string, null (a removal, where allowed), a splice of the
// stored value (where removals are allowed) or, in a call that sent texts,
// the index of one of them.
std::vector<PageStoreChange> changesOf(const Json& list, const char* name, bool allowRemove,
                                       const std::vector<std::string>* texts) {
  // Values are passed on as views of strings held by `list` or `texts`, so both must stay alive
  // and unchanged while the changes are in use. Order is kept, and a key listed twice gives two
  // changes.
  std::vector<PageStoreChange> changes;
  changes.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& pair = list[i];
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) badPair(name, i);
    const auto& key = pair[0].get_ref<const std::string&>();
    if (pair[1].is_string()) {
      changes.push_back({key, std::string_view(pair[1].get_ref<const std::string&>())});
    } else if (texts && pair[1].is_number_integer() && pair[1].get<std::int64_t>() >= 0 &&
               pair[1].get<std::uint64_t>() < texts->size()) {
      changes.push_back({key, std::string_view((*texts)[pair[1].get<std::size_t>()])});
    } else if (auto splice = spliceOf(pair[1], texts); allowRemove && splice) {
      // `value` is empty here just as in a removal, so code reading a change must look at `splice`
      // before it takes a missing value for a removal.
      changes.push_back({key, std::nullopt, splice});
    } else if (allowRemove && pair[1].is_null()) {
      changes.push_back({key, std::nullopt});
    } else {
      badPair(name, i);
    }
  }
  return changes;
}

// The changes with every value in full (a splice read back from the store).
Json pairsJson(const std::vector<PageStoreChange>& changes, store::PageStore& db) {
  Json list = Json::array();
  for (const auto& change : changes) {
    // Starts as null and stays so for a removal; a splice whose key has no stored value any more
    // is sent as an empty string.
    Json value;
    if (change.value) value = std::string(*change.value);
    else if (change.splice) value = db.valueOf(change.key).value_or(std::string());
    list.push_back(Json::array({std::string(change.key), std::move(value)}));
  }
  return list;
}

// Tells every window but the writer which keys changed and to what; the
// writer too when it asks (a page that wrote past its own in-memory store).
void deliverChanges(CallContext& context, store::PageStore& db, std::int64_t sequence,
                    const std::vector<PageStoreChange>& changes, bool toWriterToo) {
  // Call this only after the commit: pairsJson reads spliced values back from the store, and
  // before the commit it would find the old ones.
  if (!context.windows) return;
  // A caller without a window has the empty label, so no named window is taken for the writer and
  // `source` is empty.
  const std::string self = context.window ? context.window->label() : std::string();
  std::vector<std::string> others;
  for (const auto& label : context.windows->labels())
    if (toWriterToo || label != self) others.push_back(label);
  // Leaving here spares reading spliced values back and building the JSON when nobody would
  // receive it.
  if (others.empty()) return;
  const Json payload{{"sequence", sequence}, {"source", self}, {"changes", pairsJson(changes, db)}};
  // Invalid UTF-8 becomes the replacement character; the default handler would throw, after the
  // batch has already been committed.
  const std::string text = payload.dump(-1, ' ', false, Json::error_handler_t::replace);
  for (const auto& label : others) context.windows->emit(label, kPageStoreChangedEvent, text);
}

CommandResult failure(const PageStoreError& error) { return CommandResult::failure(error.text); }

}  // namespace

// Returns the open store, or null with `error` filled in. The order of the tests matters: an open
// store wins, then a remembered failure is repeated without touching the file again.
store::PageStore* PageStoreService::store(std::string& error) {
  if (store_) return store_.get();
  if (openFailure_) {
    error = *openFailure_;
    return nullptr;
  }
  if (!env_.dataFolder) {
    error = "找不到数据目录";
    return nullptr;
  }
  PageStoreError failed;
  store_ = store::PageStore::open(*env_.dataFolder / kPageStoreFile, env_.durability, failed, env_.limits);
  if (!store_) {
    // Keeping the text is what stops later calls from trying to open the file again.
    openFailure_ = failed.text;
    error = failed.text;
  }
  return store_.get();
}

// The handlers capture `this`, so the service must outlive the table and every copy of its
// handlers.
CommandTable PageStoreService::commands() {
  CommandTable table;
  table["page_store_load"] = [this](const Json&, CallContext& context) {
    std::string error;
    auto* db = store(error);
    if (!db) return CommandResult::failure(error);
    auto snapshot = db->load();
    // A non-null `texts`, even an empty one, selects the answer with texts. There `entries` is a
    // count, while in the plain answer below it is the array of pairs itself.
    if (context.texts) {
      // Keys and values as texts beside the answer: key, value, key, value …
      auto result = CommandResult::success(Json{{"entries", snapshot.entries.size()},
                                                {"sequence", snapshot.sequence},
                                                {"sequences", snapshot.sequences},
                                                {"migrated", snapshot.migrated}});
      // Two texts per entry: entry i has its key at 2i and its value at 2i + 1, so three entries
      // give six texts.
      result.texts.reserve(snapshot.entries.size() * 2);
      for (auto& [key, value] : snapshot.entries) {
        result.texts.push_back(std::move(key));
        result.texts.push_back(std::move(value));
      }
      return result;
    }
    Json entries = Json::array();
    for (auto& [key, value] : snapshot.entries) entries.push_back(Json::array({std::move(key), std::move(value)}));
    return CommandResult::success(
        Json{{"entries", std::move(entries)}, {"sequence", snapshot.sequence}, {"migrated", snapshot.migrated}});
  };
  table["page_store_apply"] = [this](const Json& args, CallContext& context) {
    // Parsing comes before opening the store, so a malformed batch is refused as a whole and
    // changes nothing.
    const auto changes = changesOf(requirePairs(args, "changes"), "changes", true, context.texts);
    std::string error;
    auto* db = store(error);
    if (!db) return CommandResult::failure(error);
    PageStoreError failed;
    const auto sequence = db->apply(changes, failed);
    // A failed batch returns before deliverChanges, so windows are not told of changes that were
    // not committed.
    if (!sequence) return failure(failed);
    deliverChanges(context, *db, *sequence, changes, optionalBool(args, "echo").value_or(false));
    return CommandResult::success(Json{{"sequence", *sequence}});
  };
  table["page_store_migrate"] = [this](const Json& args, CallContext& context) {
    // With removals disallowed, changesOf refuses nulls and splices. Each change therefore has a
    // value, which the dereference below relies on.
    const auto changes = changesOf(requirePairs(args, "entries"), "entries", false, context.texts);
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    // These pairs are views too, so `changes` and the arguments behind it must live until
    // replaceForMigration returns.
    entries.reserve(changes.size());
    for (const auto& change : changes) entries.emplace_back(change.key, *change.value);
    std::string error;
    auto* db = store(error);
    if (!db) return CommandResult::failure(error);
    PageStoreError failed;
    const auto sequence = db->replaceForMigration(entries, failed);
    if (!sequence) return failure(failed);
    return CommandResult::success(Json{{"sequence", *sequence}});
  };
  // Marking is a step of its own: page_store_migrate replaces the entries but does not call
  // markMigrated.
  table["page_store_finish_migration"] = [this](const Json&, CallContext&) {
    std::string error;
    auto* db = store(error);
    if (!db) return CommandResult::failure(error);
    PageStoreError failed;
    if (!db->markMigrated(failed)) return failure(failed);
    return CommandResult::success();
  };
  table["page_store_size"] = [this](const Json&, CallContext&) {
    std::string error;
    auto* db = store(error);
    if (!db) return CommandResult::failure(error);
    const auto size = db->size();
    return CommandResult::success(Json{{"entries", size.entries},
                                       {"keyBytes", size.keyBytes},
                                       {"valueBytes", size.valueBytes},
                                       {"fileBytes", size.fileBytes},
                                       {"sequence", size.sequence},
                                       {"limitBytes", db->limits().totalBytes},
                                       {"valueLimitBytes", db->limits().valueBytes},
                                       {"path", db->file().string()}});
  };
  return table;
}

// The required prefix also keeps host events such as "page-store-changed" out of the pages' reach.
bool isAppEventName(std::string_view name) {
  constexpr std::string_view kPrefix = "carvelle-";
  // The prefix alone, nine characters, is too short: "carvelle-x" is the shortest form accepted.
  if (name.size() <= kPrefix.size() || name.size() > 128 || !name.starts_with(kPrefix)) return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == ':' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

CommandTable appEventCommands() {
  CommandTable table;
  table["app_event_emit"] = [](const Json& args, CallContext& context) {
    const std::string event = requireString(args, "event");
    if (!isAppEventName(event)) return CommandResult::failure("事件名不对：" + echo(event));
    const auto target = optionalString(args, "target");
    if (!context.windows) return CommandResult::failure("没有可以接收事件的窗口");
    const auto found = args.find("payload");
    // A missing payload is delivered as null, so receivers find both fields in every message.
    const Json message{{"source", context.window ? context.window->label() : std::string()},
                       {"payload", found == args.end() ? Json() : *found}};
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (target) {
      // A named target that cannot be reached is an error for the sender, unlike a failed delivery
      // in the broadcast below.
      if (!context.windows->emit(*target, event, text))
        return CommandResult::failure("找不到窗口：" + echo(*target));
      return CommandResult::success();
    }
    // The sender's own window is among the labels and gets the event as well; it can tell by
    // `source`.
    for (const auto& label : context.windows->labels()) context.windows->emit(label, event, text);
    return CommandResult::success();
  };
  return table;
}

}  // namespace carvelle::commands
