#include "web/WebAddress.h"

#include "web/PercentDecoding.h"

#include <gio/gio.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/translation.h>

namespace {

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c)
{
    return IsAsciiAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

// The standard's percent-encode sets, each by the ASCII characters it adds to
// the C0 controls and everything above "~".
constexpr std::string_view kFragmentSet = " \"<>`";
constexpr std::string_view kQuerySet = " \"#<>'";  // the special schemes' query set
constexpr std::string_view kPathSet = " \"#<>?`{}^";
constexpr std::string_view kUserInfoSet = " \"#<>?`{}^/:;=@[\\]|";

std::string PercentEncoded(std::string_view text, std::string_view set)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || set.find(c) != std::string_view::npos) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

// One part of an IPv4 address: decimal, octal after a leading 0, hex after 0x.
std::optional<std::uint64_t> IPv4Number(std::string_view part)
{
    if (part.empty())
        return std::nullopt;
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char c : part) {
        const int digit = HexValue(c);
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        // Anything this large is too large for any part: keep it from wrapping.
        value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t(1) << 40);
    }
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Whether the standard reads the host as an IPv4 address: its last label is a
// number ("example.123" too, which then is no host at all).
bool EndsInANumber(std::string_view host)
{
    std::vector<std::string_view> parts = Split(host, '.');
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') && IPv4Number(last);
}

std::optional<std::string> IPv4Address(std::string_view host)
{
    std::vector<std::string_view> parts = Split(host, '.');
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        const auto number = IPv4Number(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    // Every part but the last is one byte; the last fills the bytes left.
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    if (numbers.back() >= (std::uint64_t(1) << (8 * (5 - numbers.size()))))
        return std::nullopt;
    std::uint64_t address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// An IPv6 address as the standard writes it: lower-case hex, the first
// longest run of two or more zero pieces as "::", no IPv4 tail.
std::optional<std::string> IPv6Address(std::string_view text)
{
    if (text.empty() || text.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
        return std::nullopt;
    std::unique_ptr<GInetAddress, void (*)(gpointer)> address(
        g_inet_address_new_from_string(std::string(text).c_str()), g_object_unref);
    if (!address || g_inet_address_get_family(address.get()) != G_SOCKET_FAMILY_IPV6)
        return std::nullopt;
    const guint8* bytes = g_inet_address_to_bytes(address.get());
    std::array<unsigned, 8> pieces{};
    for (size_t i = 0; i < 8; ++i)
        pieces[i] = unsigned(bytes[2 * i]) << 8 | bytes[2 * i + 1];
    size_t runStart = 8, runLength = 1;
    for (size_t i = 0; i < 8;) {
        size_t end = i;
        while (end < 8 && pieces[end] == 0)
            ++end;
        if (end - i > runLength) {
            runStart = i;
            runLength = end - i;
        }
        i = end == i ? i + 1 : end;
    }
    std::string written;
    for (size_t i = 0; i < 8; ++i) {
        if (i == runStart) {
            written += i == 0 ? "::" : ":";
            i += runLength - 1;
            continue;
        }
        char piece[8];
        g_snprintf(piece, sizeof piece, "%x", pieces[i]);
        written += piece;
        if (i != 7)
            written += ':';
    }
    return written;
}

bool IsSingleDot(std::string_view segment)
{
    return segment == "." || Lowered(segment) == "%2e";
}

bool IsDoubleDot(std::string_view segment)
{
    const std::string lower = Lowered(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// A path of a special scheme: "\" as "/", dot segments resolved, encoded.
std::string ResolvedPath(std::string_view written)
{
    if (written.empty())
        return "/";
    std::vector<std::string> kept;
    std::string_view rest = written.substr(1);  // the first "/" or "\"
    for (;;) {
        const size_t end = rest.find_first_of("/\\");
        const bool last = end == std::string_view::npos;
        const std::string segment = PercentEncoded(rest.substr(0, end), kPathSet);
        if (IsDoubleDot(segment)) {
            if (!kept.empty())
                kept.pop_back();
            if (last)
                kept.emplace_back();
        } else if (IsSingleDot(segment)) {
            if (last)
                kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last)
            break;
        rest.remove_prefix(end + 1);
    }
    std::string path;
    for (const std::string& segment : kept)
        path += "/" + segment;
    return path.empty() ? "/" : path;
}

WebAddress Failed(WebAddress address, const wxString& problem)
{
    address.ok = false;
    address.problem = problem;
    return address;
}

// A host name's characters that the standard refuses after IDNA.
bool ForbiddenInDomain(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F || std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

bool ReadHost(std::string_view written, WebAddress& address)
{
    if (written.starts_with('[')) {
        if (!written.ends_with(']'))
            return false;
        const auto ipv6 = IPv6Address(written.substr(1, written.size() - 2));
        if (!ipv6) {
            address.problem = _("its IPv6 address is not valid");
            return false;
        }
        address.host = *ipv6;
        return true;
    }
    const std::string ascii = HostNameToAscii(PercentDecoded(written));
    if (ascii.empty()) {
        address.problem = wxString::Format(_("the site's name \"%s\" is not a valid name"),
                                           wxString::FromUTF8(std::string(written)));
        return false;
    }
    for (char c : ascii)
        if (ForbiddenInDomain(c)) {
            address.problem = wxString::Format(_("the site's name holds \"%s\", which no name can hold"),
                                               wxString::FromUTF8(std::string(1, c)));
            return false;
        }
    if (!EndsInANumber(ascii)) {
        address.host = ascii;
        return true;
    }
    const auto ipv4 = IPv4Address(ascii);
    if (!ipv4) {
        address.problem = wxString::Format(_("\"%s\" ends in a number but is no IP address"), wxString::FromUTF8(ascii));
        return false;
    }
    address.host = *ipv4;
    return true;
}

bool ReadPort(std::string_view written, WebAddress& address)
{
    address.problem = _("the port is not a number from 0 to 65535");
    long port = 0;
    for (char c : written) {
        if (c < '0' || c > '9')
            return false;
        port = port * 10 + (c - '0');
        if (port > 65535)
            return false;
    }
    address.problem.clear();
    address.writtenPort = written.empty() ? -1 : int(port);
    address.port = written.empty() || port == (address.scheme == "https" ? 443 : 80) ? -1 : int(port);
    return true;
}

} // namespace

int WebAddress::EffectivePort() const
{
    return port >= 0 ? port : scheme == "https" ? 443 : 80;
}

std::string WebAddress::HostInAddress() const
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::string WebAddress::Page() const
{
    std::string page = scheme + "://";
    if (HasUserInfo())
        page += username + (password.empty() ? "" : ":" + password) + "@";
    page += HostInAddress();
    if (port >= 0)
        page += ":" + std::to_string(port);
    return page + path;
}

std::string CleanedAddress(std::string_view text)
{
    const auto controlOrSpace = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && controlOrSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && controlOrSpace(text.back()))
        text.remove_suffix(1);
    std::string cleaned;
    for (char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    return cleaned;
}

std::string HostNameToAscii(std::string_view name)
{
    // As the engine asks it of ICU: nontransitional UTS #46, hyphens and
    // lengths unchecked, no STD3 rules (the forbidden characters come after).
    static UIDNA* const idna = [] {
        UErrorCode error = U_ZERO_ERROR;
        return uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                                   UIDNA_NONTRANSITIONAL_TO_UNICODE,
                               &error);
    }();
    constexpr uint32_t kAllowed = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                  UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                  UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    if (!idna || name.empty() || name.size() > 2048)
        return {};
    char ascii[4096];
    UErrorCode error = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length = uidna_nameToASCII_UTF8(idna, name.data(), int32_t(name.size()), ascii, sizeof ascii,
                                                  &info, &error);
    if (U_FAILURE(error) || (info.errors & ~kAllowed) != 0 || length <= 0)
        return {};
    return std::string(ascii, size_t(length));
}

WebAddress ReadWebAddress(std::string_view text)
{
    WebAddress address;
    const std::string cleaned = CleanedAddress(text);
    const std::string_view s = cleaned;

    size_t colon = 0;
    while (colon < s.size() && IsSchemeChar(s[colon]))
        ++colon;
    if (colon == 0 || colon == s.size() || s[colon] != ':' || !IsAsciiAlpha(s[0]))
        return Failed(address, _("it is no web address"));
    address.scheme = Lowered(s.substr(0, colon));
    if (address.scheme != "http" && address.scheme != "https")
        return Failed(address, _("it is no web address"));

    // Any run of slashes, either way, then the authority up to the path, query or fragment.
    const size_t authorityStart = std::min(s.find_first_not_of("/\\", colon + 1), s.size());
    const size_t authorityEnd = std::min(s.find_first_of("/\\?#", authorityStart), s.size());
    std::string_view authority = s.substr(authorityStart, authorityEnd - authorityStart);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        const size_t split = userInfo.find(':');
        address.username = PercentEncoded(userInfo.substr(0, split), kUserInfoSet);
        if (split != std::string_view::npos)
            address.password = PercentEncoded(userInfo.substr(split + 1), kUserInfoSet);
        authority.remove_prefix(at + 1);
    }

    std::string_view hostText = authority, portText;
    const size_t portColon = authority.starts_with('[') ? authority.find("]:") : authority.find(':');
    if (portColon != std::string_view::npos) {
        const size_t hostEnd = authority.starts_with('[') ? portColon + 1 : portColon;
        hostText = authority.substr(0, hostEnd);
        portText = authority.substr(hostEnd + 1);
    }
    if (hostText.empty())
        return Failed(address, _("it names no site"));
    if (!ReadHost(hostText, address))
        return Failed(address, address.problem.empty() ? _("the site's name is not valid") : address.problem);
    if (!ReadPort(portText, address))
        return Failed(address, address.problem);

    std::string_view rest = s.substr(authorityEnd);
    const size_t fragmentStart = std::min(rest.find('#'), rest.size());
    address.fragment = rest.substr(fragmentStart).empty()
                           ? std::string()
                           : "#" + PercentEncoded(rest.substr(fragmentStart + 1), kFragmentSet);
    rest = rest.substr(0, fragmentStart);
    const size_t queryStart = std::min(rest.find('?'), rest.size());
    address.query =
        rest.substr(queryStart).empty() ? std::string() : "?" + PercentEncoded(rest.substr(queryStart + 1), kQuerySet);
    address.path = ResolvedPath(rest.substr(0, queryStart));

    // GUri, which the rest of the program reads addresses with, must find the same site.
    const std::string site = address.scheme + "://" + address.HostInAddress() + ":" +
                             std::to_string(address.EffectivePort()) + "/";
    std::unique_ptr<GUri, void (*)(GUri*)> uri(g_uri_parse(site.c_str(), G_URI_FLAGS_NONE, nullptr), g_uri_unref);
    if (!uri || Lowered(g_uri_get_host(uri.get()) ? g_uri_get_host(uri.get()) : "") != address.host ||
        g_uri_get_port(uri.get()) != address.EffectivePort())
        return Failed(address, _("the site's name is not one this program can read"));
    address.ok = true;
    return address;
}
