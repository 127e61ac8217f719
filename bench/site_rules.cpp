// How long one address takes to check against a full list of 1000 allowed-site
// rules: an address the last rule allows, and one that no rule allows.
//   build/site-rules [ROUNDS]
#include "web/SiteRules.h"

#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double MedianMicroseconds(const SiteRules& rules, const wxString& address, int rounds, bool expected)
{
    constexpr int kPerSample = 1000;
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerSample; ++i)
            if (rules.Allows(address) != expected)
                std::abort();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        samples.push_back(took.count() / kPerSample);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    wxString text;
    for (int n = 0; n < int(SiteRules::MaxRules); ++n)
        text += wxString::Format("https://site%d.example.org/kids/area%d ", n, n);
    const SiteRules rules = SiteRules::FromText(text);

    std::printf("allowed by the last of 1000 rules: %.2f us (median of %d rounds)\n",
                MedianMicroseconds(rules, "https://www.site999.example.org/kids/area999/games?id=7", rounds, true),
                rounds);
    std::printf("allowed by none of 1000 rules:     %.2f us\n",
                MedianMicroseconds(rules, "https://deep.sub.domain.elsewhere.example.com/path/to/page", rounds,
                                   false));
    return 0;
}
