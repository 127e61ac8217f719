#pragma once

#include <wx/string.h>

// What the engine is asked to load for an address as the program holds it,
// matching what users of the original control were used to: an empty address
// shows a blank page, a plain local path opens as a file, an address without a
// scheme ("www.example.org", "localhost:8080/a") opens as http. Anything with
// a scheme goes to the engine unchanged, malformed or not.
wxString ResolveAddress(const wxString& address);
