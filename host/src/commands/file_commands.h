// Files the user saves through the desktop's save dialog: the page hands
// over a suggested name and the text, the host asks where, writes the file
// all-or-nothing and tells the page whether it was written.
#pragma once

#include <functional>
#include <string>

#include "commands/command.h"
#include "platform/platform.h"
#include "store/atomic_file.h"

namespace carvelle::commands {

struct FileCommandEnvironment {
  // The save dialog; the desktop's in the program, a fake in tests.
  platform::SaveFileChooser chooseSaveFile;
  // Test seam passed to the atomic write.
  store::BeforeRenameHook beforeRename;
  // Random text for the temporary file's name; libsodium's when empty.
  std::function<std::string()> randomSuffix;
};

inline constexpr const char* kNotLocalFile = "只能保存为本机文件夹里的文件";

// "*.json" for "卡维尔备份-20260131-0809.json": the glob of the name's
// extension when it is short and plain (letters and digits), else empty.
std::string extensionPattern(const std::string& name);

// save_text_file {suggestedName, description?, text}: `text` is a string or,
// in a call that sent texts, the index of one of them. Answers
// {status: "saved", name: <the saved file's base name>} once the file is
// complete on disk, {status: "cancelled"}, or the system's error text.
// `environment` must outlive the table.
CommandTable fileCommands(const FileCommandEnvironment& environment);

}  // namespace carvelle::commands
