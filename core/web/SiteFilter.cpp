#include "web/SiteFilter.h"

#include <glib.h>

#include <string_view>

namespace {

std::string RegexEscaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// As the engine writes a path in an address: non-ASCII and a few others
// percent-encoded. The engine's patterns must be ASCII.
std::string EncodedPath(const std::string& path)
{
    char* encoded = g_uri_escape_string(path.c_str(), "/!$&'()*+,;=:@", FALSE);
    std::string result = encoded;
    g_free(encoded);
    return result;
}

int DefaultPort(const std::string& scheme)
{
    return scheme == "https" ? 443 : 80;
}

std::string JsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::vector<std::string> UrlFiltersOf(const SiteRule& rule)
{
    if (!rule.valid)
        return {};
    const bool ipv6 = rule.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "\\[" + RegexEscaped(rule.host) + "\\]" : RegexEscaped(rule.host);
    // Labels before the host, each ending on a dot: a label boundary.
    const std::string subdomains = rule.subdomains ? "([^./:@?#]+\\.)*" : "";

    std::string path = "/";
    if (rule.exact) {
        // That path alone, as the engine writes it, whatever query or fragment follows.
        path = RegexEscaped(rule.path) + "([?#].*)?$";
    } else if (!rule.path.empty() && rule.path != "/") {
        path = RegexEscaped(EncodedPath(rule.path));
        // A prefix on a segment boundary: the path ends here, or goes on after "/", "?" or "#".
        if (!rule.path.ends_with('/'))
            path += "([/?#].*)?$";
    }

    std::vector<std::string> patterns;
    for (const std::string scheme : {"http", "https"}) {
        if (!rule.scheme.empty() && rule.scheme != scheme)
            continue;
        // The engine leaves a scheme's default port out of the address.
        std::string port = "(:[0-9]+)?";
        if (rule.port == DefaultPort(scheme))
            port.clear();
        else if (rule.port >= 0)
            port = ":" + std::to_string(rule.port);
        patterns.push_back("^" + scheme + "://" + subdomains + host + port + path);
    }
    return patterns;
}

std::string SiteFilterRules(const SiteLimits& limits)
{
    std::string json = R"([{"trigger":{"url-filter":"^https?://","resource-type":["document"]},)"
                       R"("action":{"type":"block"}})";
    for (const SiteRules* rules : {&limits.parentRules, &limits.alwaysAllowed})
        for (const SiteRule& rule : rules->Rules())
            for (const std::string& pattern : UrlFiltersOf(rule))
                json += R"(,{"trigger":{"url-filter":)" + JsonString(pattern) +
                        R"(,"url-filter-is-case-sensitive":true,"resource-type":["document"]},)"
                        R"("action":{"type":"ignore-previous-rules"}})";
    return json + "]";
}
