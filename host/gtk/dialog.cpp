/*
 * Shows native open-file choosers on the main thread and hands the chosen path over on a detached
 * thread. pick_file forwards calls from other threads through post_to_main. open builds the
 * chooser, stores it in open_ under a fresh serial and connects on_response. on_response answers
 * and releases the entry once the signal emission is over.
 */
#include "host/gtk/dialog.h"

#include <string>
#include <system_error>
#include <thread>

#include "host/fatal.h"
#include "host/gtk/file_filter.h"
#include "host/gtk/glib_ptr.h"
#include "host/gtk/main_loop.h"

namespace host::gtk {

void GtkDialogService::pick_file(FileDialogRequest request, HostHandle handle,
                                 FilePickedCallback answer) {
    if (on_main_thread()) {
        open(std::move(request), std::move(handle), std::move(answer));
        return;
    }
    // The three values travel in one shared tuple, so the posted lambda carries a single pointer
    // and moves them out when it runs.
    auto work = std::make_shared<std::tuple<FileDialogRequest, HostHandle, FilePickedCallback>>(
        std::move(request), std::move(handle), std::move(answer));
    post_to_main([this, work] {
        open(std::move(std::get<0>(*work)), std::move(std::get<1>(*work)), std::move(std::get<2>(*work)));
    });
}

void GtkDialogService::open(FileDialogRequest request, HostHandle handle, FilePickedCallback answer) {
    auto dialog = std::make_unique<OpenDialog>();
    dialog->serial = next_serial_++;
    dialog->service = this;
    dialog->handle = std::move(handle);
    dialog->answer = std::move(answer);
    dialog->chooser = GObjectPtr<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
        request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel"));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog->chooser.get());
    for (const FileFilter& wanted : request.filters)
        gtk_file_chooser_add_filter(chooser, make_file_filter(wanted).get());
    if (request.directory) gtk_file_chooser_set_current_folder(chooser, request.directory->c_str());
    if (request.file_name) {
        // When both are given, the file name is joined to the directory: "docs" and "a.txt" give
        // "docs/a.txt".
        const auto preset = request.directory ? *request.directory / *request.file_name
                                              : std::filesystem::path(*request.file_name);
        gtk_file_chooser_set_filename(chooser, preset.c_str());
    }
    GtkNativeDialog* native = GTK_NATIVE_DIALOG(dialog->chooser.get());
    // Non-modal and without a parent window, so the main loop and the other windows keep running
    // while the chooser is open.
    gtk_native_dialog_set_modal(native, FALSE);
    dialog->response = connect_signal(native, "response", G_CALLBACK(on_response), dialog.get());
    // open_ keeps the dialog alive. The signal's data is the raw OpenDialog pointer, which stays
    // valid until on_response removes the entry.
    open_.emplace(dialog->serial, std::move(dialog));
    gtk_native_dialog_show(native);
}

void GtkDialogService::on_response(GtkNativeDialog* native, gint response, gpointer data) {
    auto& dialog = *static_cast<OpenDialog*>(data);
    std::optional<std::filesystem::path> picked;
    // Cancel or close leaves the optional empty, and so does an accept that yields no local file
    // name.
    if (response == GTK_RESPONSE_ACCEPT) {
        if (GlibText file{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native))})
            picked = std::filesystem::path(file.get());
    }
    try {
        // The thread takes copies of the handle and the answer, so it does not depend on the
        // dialog, which is released just after.
        std::thread([handle = dialog.handle, answer = dialog.answer, picked] {
            if (answer) answer(handle, picked);
        }).detach();
    } catch (const std::system_error& e) {
        host::fatal(std::string("unable to start the open dialog's answer thread: ") + e.what());
    }

    // The toolkit has hidden the dialog already; the chooser goes once its
    // signal emission is over.
    GtkDialogService& service = *dialog.service;
    release_later(std::move(service.open_.extract(dialog.serial).mapped()));
}

}  // namespace host::gtk
