#include "password/Password.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordTest, HashIsSaltedSelfDescribingAndHidesThePassword)
{
    const wxString first = HashPassword("Owl Secret 7");
    const wxString second = HashPassword("Owl Secret 7");
    EXPECT_TRUE(first.StartsWith("$argon2id$")) << first;
    EXPECT_TRUE(IsPasswordHash(first));
    EXPECT_NE(first, second) << "each hash has its own salt";
    EXPECT_FALSE(first.Contains("Owl")) << first;
    EXPECT_FALSE(IsPasswordHash("Owl Secret 7"));
    EXPECT_FALSE(IsPasswordHash(""));
}

TEST(PasswordTest, MatchesExactlyWhetherHashedOrWrittenByHand)
{
    const wxString hashed = HashPassword("Secret");
    const wxString hashedEmpty = HashPassword("");
    const wxString hashedUnicode = HashPassword(wxString::FromUTF8("Eulen-Grüße 🦉"));
    const struct { const char* name; wxString stored; const char* entered; bool matches; } cases[] = {
        {"never set, empty entry", "", "", true},
        {"never set, something typed", "", "Secret", false},
        {"hash, same text", hashed, "Secret", true},
        {"hash, other case", hashed, "secret", false},
        {"hash, leading space", hashed, " Secret", false},
        {"hash, trailing space", hashed, "Secret ", false},
        {"hash, empty entry", hashed, "", false},
        {"hash of empty, empty entry", hashedEmpty, "", true},
        {"hash of empty, something typed", hashedEmpty, " ", false},
        {"hash, non-ASCII", hashedUnicode, "Eulen-Grüße 🦉", true},
        {"hand-written, same text", "Secret", "Secret", true},
        {"hand-written, other case", "Secret", "SECRET", false},
        {"hand-written, trailing space", "Secret", "Secret ", false},
        {"hand-written, entry is its hash", "Secret", "$argon2id$v=19$m=65536,t=2,p=1$x$y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, wxString::FromUTF8(c.entered)), c.matches) << c.name;
}

TEST(PasswordTest, ChangeChecksTheCurrentPasswordFirst)
{
    const wxString stored = HashPassword("old");
    const struct { const char* name; wxString stored; const char* current, *next, *again; PasswordChange outcome; } cases[] = {
        {"first use", "", "", "new", "new", PasswordChange::Save},
        {"first use, something typed as current", "", "x", "new", "new", PasswordChange::WrongCurrent},
        {"right current", stored, "old", "new", "new", PasswordChange::Save},
        {"to the empty password", stored, "old", "", "", PasswordChange::Save},
        {"wrong current", stored, "Old", "new", "new", PasswordChange::WrongCurrent},
        {"both wrong", stored, "wrong", "new", "New", PasswordChange::WrongCurrent},
        {"confirmation differs in case", stored, "old", "new", "New", PasswordChange::NotConfirmed},
        {"confirmation has a space", stored, "old", "new", "new ", PasswordChange::NotConfirmed},
        {"hand-written current", "plain", "plain", "new", "new", PasswordChange::Save},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecidePasswordChange(c.stored, c.current, c.next, c.again), c.outcome) << c.name;
}

} // namespace
