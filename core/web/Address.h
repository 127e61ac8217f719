#pragma once

#include <wx/string.h>

// What the engine is asked to load for an address as the program holds it,
// matching what users of the original control were used to: an empty address
// shows a blank page, a plain local path opens as a file, an address without a
// scheme ("www.example.org", "localhost:8080/a") opens as http. A web address
// is given as the engine itself would write it (see WebAddress.h), so that the
// program decides on the host the engine goes to; anything else goes to the
// engine unchanged, malformed or not, less the tabs, line breaks and outer
// spaces the engine would drop.
wxString ResolveAddress(const wxString& address);

// Why an address a parent typed (a start page, a quick link, Browse, a site
// rule) is not taken: it holds a name or password before the host, or the
// engine reads it as another site than it seems to name ("\" as "/", a host
// written as a short or hex number or percent-encoded). Empty when it is
// fine, for what the engine cannot open at all, and for what is no web
// address (a blank page, a local file, another scheme).
wxString TypedAddressProblem(const wxString& address);
