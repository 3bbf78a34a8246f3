// Owning holders for what GLib and the toolkits hand out that is not a
// GObject: strings to g_free, errors, byte buffers, boxed types with an
// unref of their own.
#pragma once

#include <glib.h>

#include <memory>

namespace host::gtk {

// Calls `Free` on the held pointer.
template <auto Free>
struct FreeWith {
    template <class T>
    void operator()(T* p) const {
        Free(p);
    }
};

// Sole owner of `T*`, given back with `Free`.
template <class T, auto Free>
using GlibPtr = std::unique_ptr<T, FreeWith<Free>>;

using GlibText = GlibPtr<char, g_free>;              // a string to g_free
using GlibError = GlibPtr<GError, g_error_free>;
using GlibBytes = GlibPtr<GBytes, g_bytes_unref>;

}  // namespace host::gtk
