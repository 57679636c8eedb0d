/*
 * Shows two blocking GTK dialogs: a message with an OK button, and a native save prompt that
 * returns a path or nothing. Both run a nested main loop until the user answers, so other GTK
 * callbacks can run before they return. Each call builds its own dialog and releases it at the
 * end, keeping no state between calls.
 */
#include <gtk/gtk.h>

#include <string>

#include "platform/linux/gtk_window.h"
#include "platform/platform.h"

namespace carvelle::platform {

void showInfoDialog(std::string_view caption, std::string_view text) {
  // The copy supplies the terminating NUL that a string_view may lack; passing it through "%s"
  // keeps percent signs in the text literal.
  const std::string message(text);
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

std::optional<std::filesystem::path> chooseSaveFile(Window* parent, const SaveFileRequest& request) {
  // A null parent, or a Window of another type, gives null here and the dialog opens without an
  // owner.
  auto* owner = dynamic_cast<linux_host::GtkWindowImpl*>(parent);
  // The same title as the downloads' dialog: one "save file" dialog for the user.
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new("保存文件", owner ? owner->gtkWindow() : nullptr,
                                                              GTK_FILE_CHOOSER_ACTION_SAVE, "保存", "取消");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  gtk_file_chooser_set_local_only(files, TRUE);
  if (!request.filterName.empty() && !request.filterPattern.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, request.filterName.c_str());
    gtk_file_filter_add_pattern(filter, request.filterPattern.c_str());
    gtk_file_chooser_add_filter(files, filter);  // the chooser takes the reference
  }
  gtk_file_chooser_set_current_name(files, request.suggestedName.c_str());
  std::optional<std::filesystem::path> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    // Local files only: a location without a local path counts as no choice.
    if (char* name = gtk_file_chooser_get_filename(files)) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  // The native chooser is not a widget, so dropping the reference releases it, after the filename
  // has been read.
  g_object_unref(chooser);
  return chosen;
}

}  // namespace carvelle::platform
