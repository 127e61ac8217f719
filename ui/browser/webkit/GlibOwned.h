#pragma once

#include <gio/gio.h>
#include <wx/string.h>

#include <utility>

// The GLib plumbing every engine call needs, written once: a cancellable
// that is cancelled when its owner goes, and the error of a finished call.

// The GCancellable of an asynchronous question. Dropping it cancels the
// question, so a callback that comes later finds it cancelled and must not
// touch the owner, which may be gone.
class Cancellable
{
public:
    Cancellable() = default;
    ~Cancellable() { Cancel(); }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;

    // A new question, cancelling one still open.
    GCancellable* Start()
    {
        Cancel();
        m_cancellable = g_cancellable_new();
        return m_cancellable;
    }

    // The open question's cancellable, or a new one: for several at once.
    GCancellable* Get() { return m_cancellable ? m_cancellable : Start(); }

    // The question was answered: nothing is left to cancel.
    void Done() { g_clear_object(&m_cancellable); }

    void Cancel()
    {
        if (m_cancellable)
            g_cancellable_cancel(m_cancellable);
        g_clear_object(&m_cancellable);
    }

    bool Pending() const { return m_cancellable != nullptr; }

private:
    GCancellable* m_cancellable = nullptr;
};

// Where a finish call writes its error; freed with this object.
class CallError
{
public:
    CallError() = default;
    ~CallError() { g_clear_error(&m_error); }
    CallError(const CallError&) = delete;
    CallError& operator=(const CallError&) = delete;

    GError** Out() { return &m_error; }
    explicit operator bool() const { return m_error != nullptr; }
    const char* Message() const { return m_error ? m_error->message : ""; }
    bool Is(GQuark domain, int code) const { return m_error && g_error_matches(m_error, domain, code); }

    // The question was cancelled: whoever asked is gone, or gave up on it.
    bool Cancelled() const { return Is(G_IO_ERROR, G_IO_ERROR_CANCELLED); }

private:
    GError* m_error = nullptr;
};

inline wxString FromUtf8(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}
