#include "web/Address.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressTest, ResolvesAsTheOriginalControlDid)
{
    const struct { const char* address; const char* loads; } cases[] = {
        {"", "about:blank"},
        {"http://example.org/a?b#c", "http://example.org/a?b#c"},
        {"https://example.org", "https://example.org"},
        {"http://", "http://"},
        {"about:blank", "about:blank"},
        {"file:///tmp/a.htm", "file:///tmp/a.htm"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"www.example.org", "http://www.example.org"},
        {"example.org/path", "http://example.org/path"},
        {"localhost:8080", "http://localhost:8080"},
        {"127.0.0.1:8765/page.html", "http://127.0.0.1:8765/page.html"},
        {"/opt/tovia/help.htm", "file:///opt/tovia/help.htm"},
        {"/tmp/with space/#1.htm", "file:///tmp/with%20space/%231.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveAddress(wxString::FromUTF8(c.address)).utf8_string(), c.loads) << '"' << c.address << '"';
}

} // namespace
