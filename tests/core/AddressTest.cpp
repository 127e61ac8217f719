#include "core/AddressCases.h"
#include "web/Address.h"
#include "web/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressTest, ResolvesAsTheOriginalControlDid)
{
    const struct { const char* address; const char* loads; } cases[] = {
        {"", "about:blank"},
        {"http://example.org/a?b#c", "http://example.org/a?b#c"},
        {"https://example.org", "https://example.org/"},
        {"http://", "http://"},
        {"about:blank", "about:blank"},
        {"file:///tmp/a.htm", "file:///tmp/a.htm"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"www.example.org", "http://www.example.org/"},
        {"example.org/path", "http://example.org/path"},
        {"localhost:8080", "http://localhost:8080/"},
        {"127.0.0.1:8765/page.html", "http://127.0.0.1:8765/page.html"},
        {"/opt/tovia/help.htm", "file:///opt/tovia/help.htm"},
        {"/tmp/with space/#1.htm", "file:///tmp/with%20space/%231.htm"},
        // A web address goes as the engine writes it, so that the program decides on the same host.
        {" \thttp://good.example\\@evil.example/\n", "http://good.example/@evil.example/"},
        {"pbskids.org\\games", "http://pbskids.org/games"},
        {"HTTP://0x7f.1:80", "http://127.0.0.1/"},
        {"http://256.256.256.256/", "http://256.256.256.256/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveAddress(wxString::FromUTF8(c.address)).utf8_string(), c.loads) << '"' << c.address << '"';
}

TEST(AddressTest, ReadsEachAddressAsTheEngineDoes)
{
    for (const AddressCase& c : kAddressCases) {
        const WebAddress read = ReadWebAddress(c.typed);
        ASSERT_EQ(read.ok, c.host != nullptr) << c.typed << ": " << read.Href();
        if (!read.ok) {
            EXPECT_FALSE(read.problem.empty()) << c.typed;
            continue;
        }
        EXPECT_EQ(read.HostInAddress(), c.host) << c.typed;
        EXPECT_EQ(read.port, c.port) << c.typed;
        EXPECT_EQ(read.path, c.path) << c.typed;
    }
    // The examples the fault was found with, which no test may send the engine to.
    EXPECT_EQ(ReadWebAddress("http://192.0x00A80001/").host, "192.168.0.1");
    EXPECT_EQ(ReadWebAddress("http://256").host, "0.0.1.0");
    EXPECT_EQ(ReadWebAddress("http://good.com\\@evil.com/").host, "good.com");
}

TEST(AddressTest, WhatAParentTypesIsTakenOnlyWhenTheEngineReadsItAsItSeems)
{
    const struct { const char* typed; const char* problem; } cases[] = {
        {"pbskids.org", ""},
        {"https://www.PBSkids.org/games?x=1#top", ""},
        {"b\xc3\xbc" "cher.example", ""},
        {"example.org.", ""},
        {"example.org/kids\\games", ""},  // the same host either way
        {"127.0.0.1:8080/start.html", ""},
        {"[0:0::1]:8080", ""},
        {" \thttps://example.org/\n", ""},
        {"", ""},
        {"/opt/tovia/start.htm", ""},
        {"about:blank", ""},
        {"http://good.com\\@evil.com/", "reads it as http://good.com/@evil.com/"},
        {"good.com\\evil.com", "reads it as http://good.com/evil.com"},
        {"http:good.com", "reads it as http://good.com/"},
        {"http:\\\\good.com", "reads it as http://good.com/"},
        {"http://good.com@evil.com/", "would open evil.com"},
        {"http://user:secret@example.org", "would open example.org"},
        {"user@example.org", "would open example.org"},
        {"192.0x00A80001", "reads it as http://192.168.0.1/"},
        {"http://256", "reads it as http://0.0.1.0/"},
        {"http://0177.0.0.1/", "reads it as http://127.0.0.1/"},
        {"http://ex%61mple.org/", "reads it as http://example.org/"},
        // What the engine cannot open allows nothing: no other site is at stake.
        {"http://256.1.1.1/", ""},
        {"http://", ""},
        {"http://a\xe2\x80\x8d" "b.example/", ""},
    };
    for (const auto& c : cases) {
        const wxString problem = TypedAddressProblem(wxString::FromUTF8(c.typed));
        if (*c.problem)
            EXPECT_TRUE(problem.Contains(wxString::FromUTF8(c.problem))) << c.typed << ": " << problem.utf8_string();
        else
            EXPECT_EQ(problem, "") << c.typed;
    }
}

} // namespace
