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

// "^scheme://host[:port]" for each scheme the rule covers, where its paths begin.
std::vector<std::string> SitePrefixesOf(const SiteRule& rule)
{
    const bool ipv6 = rule.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "\\[" + RegexEscaped(rule.host) + "\\]" : RegexEscaped(rule.host);
    // Labels before the host, each ending on a dot: a label boundary.
    const std::string subdomains = rule.subdomains ? "([^./:@?#]+\\.)*" : "";

    std::vector<std::string> prefixes;
    for (const std::string scheme : {"http", "https"}) {
        if (!rule.scheme.empty() && rule.scheme != scheme)
            continue;
        // The engine leaves a scheme's default port out of the address.
        std::string port = "(:[0-9]+)?";
        if (rule.port == DefaultPort(scheme))
            port.clear();
        else if (rule.port >= 0)
            port = ":" + std::to_string(rule.port);
        prefixes.push_back("^" + scheme + "://" + subdomains + host + port);
    }
    return prefixes;
}

bool HasPath(const SiteRule& rule)
{
    return !rule.path.empty() && rule.path != "/";
}

} // namespace

std::vector<std::string> UrlFiltersOf(const SiteRule& rule)
{
    if (!rule.valid)
        return {};
    std::string path = "/";
    if (rule.exact) {
        // That path alone, as the engine writes it, whatever query or fragment follows.
        path = RegexEscaped(rule.path) + "([?#].*)?$";
    } else if (HasPath(rule)) {
        path = RegexEscaped(EncodedPath(rule.path));
        // A prefix on a segment boundary: the path ends here, or goes on after "/", "?" or "#".
        if (!rule.path.ends_with('/'))
            path += "([/?#].*)?$";
    }
    std::vector<std::string> patterns;
    for (const std::string& prefix : SitePrefixesOf(rule))
        patterns.push_back(prefix + path);
    return patterns;
}

std::vector<std::string> RefusedUrlFiltersOf(const SiteRule& rule)
{
    // An exact address names its path as the engine writes it: nothing can hide in it.
    if (!rule.valid || rule.exact || !HasPath(rule))
        return {};
    // The engine's patterns have no alternatives: one for "%2F" and "%2E", one for "%5C".
    std::vector<std::string> patterns;
    for (const std::string& prefix : SitePrefixesOf(rule))
        for (const char* encoded : {"%2[eEfF]", "%5[cC]"})
            patterns.push_back(prefix + "/[^?#]*" + encoded);
    return patterns;
}

std::string SiteFilterRules(const SiteLimits& limits)
{
    const auto trigger = [](const std::string& pattern) {
        return R"({"trigger":{"url-filter":)" + JsonString(pattern) +
               R"(,"url-filter-is-case-sensitive":true,"resource-type":["document"]},)";
    };
    std::string json = R"([{"trigger":{"url-filter":"^https?://","resource-type":["document"]},)"
                       R"("action":{"type":"block"}})";
    const std::vector<const SiteRules*> lists{&limits.parentRules, &limits.alwaysAllowed};
    const auto allow = [&](bool exact) {
        for (const SiteRules* rules : lists)
            for (const SiteRule& rule : rules->Rules())
                if (rule.exact == exact)
                    for (const std::string& pattern : UrlFiltersOf(rule))
                        json += "," + trigger(pattern) + R"("action":{"type":"ignore-previous-rules"}})";
    };
    allow(false);
    // After the rules that allow a site, so that none of them lets these through again.
    for (const SiteRules* rules : lists)
        for (const SiteRule& rule : rules->Rules())
            for (const std::string& pattern : RefusedUrlFiltersOf(rule))
                json += "," + trigger(pattern) + R"("action":{"type":"block"}})";
    // An exact address the parent allowed opens even where its site's path rule refuses such paths.
    allow(true);
    return json + "]";
}
