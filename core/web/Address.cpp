#include "web/Address.h"

#include <wx/filename.h>

namespace {

bool IsSchemeChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// True when the address starts with "scheme:", and what follows the colon is
// not a port number ("localhost:8080" names a host, not a scheme).
bool HasScheme(const wxString& address)
{
    if (address.empty() || !wxIsalpha(address[0]))
        return false;
    size_t colon = 0;
    while (colon < address.length() && IsSchemeChar(address[colon]))
        ++colon;
    if (colon == address.length() || address[colon] != ':')
        return false;

    size_t end = colon + 1;
    while (end < address.length() && wxIsdigit(address[end]))
        ++end;
    const bool portFollows = end > colon + 1 &&
        (end == address.length() || wxString("/?#").Find(address[end]) != wxNOT_FOUND);
    return !portFollows;
}

} // namespace

wxString ResolveAddress(const wxString& address)
{
    if (address.empty())
        return "about:blank";
    if (address.StartsWith("/"))
        return wxFileName::FileNameToURL(wxFileName(address));
    if (HasScheme(address))
        return address;
    return "http://" + address;
}
