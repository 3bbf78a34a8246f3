// Owning holders for GObject references and signal connections.
#pragma once

#include <glib-object.h>

#include <utility>

namespace host::gtk {

// One strong reference to a GObject (or a GObject subclass).
template <class T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    GObjectPtr(const GObjectPtr& other) : p_(other.p_) {
        if (p_) g_object_ref(p_);
    }
    GObjectPtr(GObjectPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~GObjectPtr() {
        if (p_) g_object_unref(p_);
    }

    // Takes over a full reference that the caller owns (a "transfer full"
    // result).
    static GObjectPtr adopt(T* p) {
        GObjectPtr r;
        r.p_ = p;
        return r;
    }
    // Takes a reference of its own; sinks a floating one (new widgets).
    static GObjectPtr ref_sink(T* p) {
        GObjectPtr r;
        if (p) r.p_ = static_cast<T*>(g_object_ref_sink(p));
        return r;
    }
    // Adds a reference to an object that someone else owns.
    static GObjectPtr ref(T* p) {
        GObjectPtr r;
        if (p) r.p_ = static_cast<T*>(g_object_ref(p));
        return r;
    }

    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { GObjectPtr().swap(*this); }
    void swap(GObjectPtr& other) noexcept { std::swap(p_, other.p_); }

private:
    T* p_ = nullptr;
};

// A signal handler connected to an object; disconnected when the holder
// goes. Keeps the object alive so that the disconnect is always valid.
class SignalConnection {
public:
    SignalConnection() = default;
    SignalConnection(gpointer instance, gulong id)
        : instance_(GObjectPtr<GObject>::ref(G_OBJECT(instance))), id_(id) {}
    SignalConnection(SignalConnection&& o) noexcept
        : instance_(std::move(o.instance_)), id_(std::exchange(o.id_, 0)) {}
    SignalConnection& operator=(SignalConnection&& o) noexcept {
        if (this != &o) {
            disconnect();
            instance_ = std::move(o.instance_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    SignalConnection(const SignalConnection&) = delete;
    SignalConnection& operator=(const SignalConnection&) = delete;
    ~SignalConnection() { disconnect(); }

    void disconnect() {
        if (instance_ && id_ != 0 && g_signal_handler_is_connected(instance_.get(), id_))
            g_signal_handler_disconnect(instance_.get(), id_);
        id_ = 0;
        instance_.reset();
    }

private:
    GObjectPtr<GObject> instance_;
    gulong id_ = 0;
};

// g_signal_connect with the holder as the result.
inline SignalConnection connect_signal(gpointer instance, const char* signal, GCallback callback,
                                       gpointer data) {
    return SignalConnection(instance, g_signal_connect(instance, signal, callback, data));
}

}  // namespace host::gtk
