#pragma once

// Addresses as a parent may type them, and what the engine makes of each: the
// host, port and path it goes to, or nothing (host null) when it cannot open
// it. Shared by the program's reading's tests and the test that asks the
// engine itself. Every host is a loopback address or a name under .test: the
// engine test never lets a navigation start, but nothing else may ever be a target.
struct AddressCase
{
    const char* typed;
    const char* host;  // as in an address (an IPv6 address in brackets); null: not opened
    int port;          // -1: the scheme's default
    const char* path;
};

inline const AddressCase kAddressCases[] = {
    // Tabs and line breaks anywhere, controls and spaces around it, are dropped.
    {"http://exa\tmple.test/", "example.test", -1, "/"},
    {"http://example.test/a\nb\r", "example.test", -1, "/ab"},
    {"\x01 http://example.test/ \x1f", "example.test", -1, "/"},
    {"http://example.test/a b", "example.test", -1, "/a%20b"},
    // A backslash ends the host and separates the path's segments, as any run of slashes opens the host.
    {"http://good.test\\@evil.test/", "good.test", -1, "/@evil.test/"},
    {"http:\\\\good.test\\kids\\games", "good.test", -1, "/kids/games"},
    {"http:good.test", "good.test", -1, "/"},
    {"http:////good.test/", "good.test", -1, "/"},
    // User info ends at the last "@" before the path.
    {"http://good.test@evil.test/", "evil.test", -1, "/"},
    {"http://a@good.test@evil.test/", "evil.test", -1, "/"},
    {"http://good.test:80@evil.test/", "evil.test", -1, "/"},
    {"http://good.test%40evil.test/", nullptr, 0, nullptr},
    {"http://@/", nullptr, 0, nullptr},
    // Hosts: case, percent-encoding, international names, a trailing dot.
    {"http://EXAMPLE.test/", "example.test", -1, "/"},
    {"http://ex%61mple.test/", "example.test", -1, "/"},
    {"http://b\xc3\xbc" "cher.test/", "xn--bcher-kva.test", -1, "/"},
    {"http://fa\xc3\x9f.test/", "xn--fa-hia.test", -1, "/"},
    {"http://\xef\xbc\xa5\xef\xbc\xb8\xef\xbc\xa1\xef\xbc\xad\xef\xbc\xb0\xef\xbc\xac\xef\xbc\xa5\xe3\x80\x82test/",
     "example.test", -1, "/"},
    {"http://a\xe2\x80\x8d" "b.test/", nullptr, 0, nullptr},  // a joiner where none may stand
    {"http://\xe2\x92\x88test/", nullptr, 0, nullptr},         // a character IDNA refuses
    {"http://xn--zz.test/", nullptr, 0, nullptr},
    {"http://example.test./", "example.test.", -1, "/"},
    {"http://ex%2Fample.test/", nullptr, 0, nullptr},
    {"http://exa<mple.test/", nullptr, 0, nullptr},
    {"http://example.test%00/", nullptr, 0, nullptr},
    // A host ending in a number is an IPv4 address, in any of its forms, or nothing.
    {"http://127.1/", "127.0.0.1", -1, "/"},
    {"http://0x7f.1/", "127.0.0.1", -1, "/"},
    {"http://0177.0.0.1/", "127.0.0.1", -1, "/"},
    {"http://2130706433/", "127.0.0.1", -1, "/"},
    {"http://127.0x000002/", "127.0.0.2", -1, "/"},
    {"http://0X7F000001/", "127.0.0.1", -1, "/"},
    {"http://127.0.0.1./", "127.0.0.1", -1, "/"},
    {"http://127.0.0.1x/", "127.0.0.1x", -1, "/"},
    {"http://127.0.0.256/", nullptr, 0, nullptr},
    {"http://127.0.0.0.1/", nullptr, 0, nullptr},
    {"http://4294967296/", nullptr, 0, nullptr},
    {"http://127.0.0.09/", nullptr, 0, nullptr},
    {"http://example.123/", nullptr, 0, nullptr},
    {"http://127.0.0.0x/", "127.0.0.0", -1, "/"},
    // IPv6 addresses as the standard writes them.
    {"http://[0:0::1]/", "[::1]", -1, "/"},
    {"http://[::FFFF:127.0.0.1]:81/", "[::ffff:7f00:1]", 81, "/"},
    {"http://[::1/", nullptr, 0, nullptr},
    {"http://[::1%25lo]/", nullptr, 0, nullptr},
    {"http://[::1]x/", nullptr, 0, nullptr},
    // Ports: the scheme's default is none, 0 is a port of its own.
    {"http://example.test:0/", "example.test", 0, "/"},
    {"http://example.test:80/", "example.test", -1, "/"},
    {"https://example.test:443/", "example.test", -1, "/"},
    {"https://example.test:80/", "example.test", 80, "/"},
    {"http://example.test:/", "example.test", -1, "/"},
    {"http://example.test:008080/", "example.test", 8080, "/"},
    {"http://example.test:65536/", nullptr, 0, nullptr},
    {"http://example.test:8o/", nullptr, 0, nullptr},
    // Paths: dot segments, encoded ones too, resolved; what the engine encodes, encoded.
    {"http://example.test/a/./b/../c", "example.test", -1, "/a/c"},
    {"http://example.test/a/%2e%2E/b", "example.test", -1, "/b"},
    {"http://example.test/a/.%2e", "example.test", -1, "/"},
    {"http://example.test/kids/..\\..\\adult", "example.test", -1, "/adult"},
    {"http://example.test/@kids%2Fgames%00", "example.test", -1, "/@kids%2Fgames%00"},
    {"http://example.test/\xc3\xa9", "example.test", -1, "/%C3%A9"},
    {"http://example.test/a\"<>`{}|^", "example.test", -1, "/a%22%3C%3E%60%7B%7D|%5E"},
    {"http://example.test/%zz", "example.test", -1, "/%zz"},
    {"http://example.test?q=/kids#/kids", "example.test", -1, "/"},
};
