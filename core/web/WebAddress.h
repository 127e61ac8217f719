#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

// A web address (http or https) read as the engine reads it: the URL
// standard's rules, which differ from GUri's reading of the same text where a
// parent's typing can reach them. Tabs and line breaks anywhere, and control
// characters and spaces around it, are dropped; any run of "/" and "\" after
// "http:" opens the host; the host ends at the first "/", "\", "?" or "#" and
// starts after the last "@" before it; "\" separates the path's segments like
// "/"; the host is percent-decoded and turned into ASCII by the same IDNA rules
// as the engine's; a host ending in a number is an IPv4 address in any of its
// forms (hex, octal, fewer than four parts), or nothing. What the engine
// cannot open is not read at all.
struct WebAddress
{
    bool ok = false;
    wxString problem;       // when not ok: why, in words for the parent
    std::string scheme;     // "http" or "https"
    std::string username, password;  // percent-encoded; both empty for most addresses
    std::string host;       // ASCII, lower case; an IPv6 address without its brackets
    int port = -1;          // -1: none, or the scheme's default
    int writtenPort = -1;   // as written, the scheme's default too; -1: none
    std::string path;       // percent-encoded as the engine writes it, dot segments resolved
    std::string query;      // with its "?"; empty when there is none
    std::string fragment;   // with its "#"; empty when there is none

    bool HasUserInfo() const { return !username.empty() || !password.empty(); }
    // The port the engine connects to.
    int EffectivePort() const;
    // The host as it stands in an address: an IPv6 address in brackets.
    std::string HostInAddress() const;
    // The address as the engine writes it, down to its path; then with its query and fragment.
    std::string Page() const;
    std::string Href() const { return Page() + query + fragment; }
};

// The text with the characters the standard drops: tabs and line breaks
// anywhere, C0 controls and spaces at either end.
std::string CleanedAddress(std::string_view text);

WebAddress ReadWebAddress(std::string_view text);

// An IDNA name in the engine's ASCII form, or empty when the engine could
// not open it.
std::string HostNameToAscii(std::string_view name);
