#pragma once

#include "web/PagePolicy.h"

#include <string>
#include <vector>

// The allowed-sites mode as the engine's content-blocker rule list, which the
// engine applies to every document it loads, the main one and every frame,
// before anything is requested: block every http and https document, then let
// through what the rules allow. The engine cannot ask the program about a
// frame, so this list, not a callback, is what stops a blocked frame.
//
// Each pattern is never looser than SiteRules::Allows; where the two could
// differ (a host written with a trailing dot, a path with percent-encoding)
// the pattern is the stricter.

// The url-filter patterns of one valid rule: one per scheme it covers.
std::vector<std::string> UrlFiltersOf(const SiteRule& rule);

// What stays blocked on the site of a rule with a path, whatever rule lets it
// through: a percent-encoded "/", "\" or "." in the path, which the matcher
// refuses or decodes and a server may read as a separator or a dot segment.
std::vector<std::string> RefusedUrlFiltersOf(const SiteRule& rule);

// The whole list, as the engine's JSON.
std::string SiteFilterRules(const SiteLimits& limits);
