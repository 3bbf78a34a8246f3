// The open-file dialog service: native file choosers that leave the main
// loop running; each answer is handed over on a thread of its own.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <map>
#include <memory>

#include "host/gtk/gobject_ptr.h"
#include "host/host.h"

namespace host::gtk {

class GtkDialogService : public DialogService {
public:
    // Any thread; the dialog itself is made on the main loop.
    void pick_file(FileDialogRequest request, HostHandle handle, FilePickedCallback answer) override;

private:
    struct OpenDialog {
        std::uint64_t serial = 0;
        GtkDialogService* service = nullptr;
        GObjectPtr<GtkFileChooserNative> chooser;
        HostHandle handle;
        FilePickedCallback answer;
        SignalConnection response;
    };
    void open(FileDialogRequest request, HostHandle handle, FilePickedCallback answer);
    static void on_response(GtkNativeDialog*, gint response, gpointer dialog);

    // Main thread only: the dialogs that are open, kept alive until answered.
    std::uint64_t next_serial_ = 1;
    std::map<std::uint64_t, std::unique_ptr<OpenDialog>> open_;
};

}  // namespace host::gtk
