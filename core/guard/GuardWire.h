#pragma once

#include <wx/string.h>

#include <glib.h>

#include <cstddef>
#include <initializer_list>

// The browser's side of the values that go over the bus to the guard.
namespace GuardWire {

// The text cut to at most that many bytes of UTF-8, at a whole character:
// the guard refuses longer addresses, titles and passwords.
wxString Bounded(const wxString& text, std::size_t most);

// A tuple of strings, floating, for a call's parameters.
GVariant* Strings(std::initializer_list<wxString> texts);

// A string of a reply; null reads as empty.
wxString Utf8(const gchar* text);

} // namespace GuardWire
