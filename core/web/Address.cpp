#include "web/Address.h"

#include "web/WebAddress.h"

#include <wx/filename.h>
#include <wx/translation.h>

#include <gio/gio.h>

#include <memory>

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

// The address with its scheme, when it is a web address: what the engine is given.
wxString WithScheme(const wxString& cleaned)
{
    return HasScheme(cleaned) ? cleaned : "http://" + cleaned;
}

bool IsWebScheme(const wxString& address)
{
    const wxString scheme = address.BeforeFirst(':').Lower();
    return scheme == "http" || scheme == "https";
}

// The host as a person reads the text: after "scheme://", up to the first
// "/", "?" or "#", after a name and "@", before a ":port". Empty when the
// text has no "//" after its scheme.
std::string WrittenHost(const std::string& address)
{
    const size_t start = address.find("://");
    if (start == std::string::npos || start != address.find(':'))
        return {};
    std::string authority = address.substr(start + 3, address.find_first_of("/?#", start + 3) - start - 3);
    authority.erase(0, authority.rfind('@') + 1);
    if (authority.starts_with('['))
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

bool SameHost(const std::string& written, const WebAddress& read)
{
    if (written.starts_with('[') && written.ends_with(']')) {
        using Address = std::unique_ptr<GInetAddress, void (*)(gpointer)>;
        Address a(g_inet_address_new_from_string(written.substr(1, written.size() - 2).c_str()), g_object_unref);
        Address b(g_inet_address_new_from_string(read.host.c_str()), g_object_unref);
        return a && b && g_inet_address_equal(a.get(), b.get());
    }
    // Case and international letters are the same name; percent signs, numbers
    // in other forms and what "\" cuts off are not.
    return !written.empty() && HostNameToAscii(written) == read.host;
}

} // namespace

wxString ResolveAddress(const wxString& address)
{
    const wxString cleaned = wxString::FromUTF8(CleanedAddress(address.utf8_string()));
    if (cleaned.empty())
        return "about:blank";
    if (cleaned.StartsWith("/"))
        return wxFileName::FileNameToURL(wxFileName(cleaned));
    const wxString full = WithScheme(cleaned);
    if (!IsWebScheme(full))
        return full;
    const WebAddress read = ReadWebAddress(full.utf8_string());
    return read.ok ? wxString::FromUTF8(read.Href()) : full;
}

wxString TypedAddressProblem(const wxString& address)
{
    const std::string cleaned = CleanedAddress(address.utf8_string());
    if (cleaned.empty() || cleaned.starts_with('/'))
        return {};
    const wxString full = WithScheme(wxString::FromUTF8(cleaned));
    if (!IsWebScheme(full))
        return {};
    const WebAddress read = ReadWebAddress(full.utf8_string());
    // The engine opens nothing there, and nothing is allowed by it: no other site is at stake.
    if (!read.ok)
        return {};
    const wxString opens = wxString::FromUTF8(read.Href());
    if (read.HasUserInfo())
        return wxString::Format(_("it holds a name or password before \"@\": the browser would open %s"),
                                wxString::FromUTF8(read.HostInAddress()));
    if (!SameHost(WrittenHost(full.utf8_string()), read))
        return wxString::Format(_("the browser reads it as %s, another site than it seems to name"), opens);
    return {};
}
