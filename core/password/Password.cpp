#include "password/Password.h"

#include <sodium.h>

#include <stdexcept>
#include <string>

#include <wx/translation.h>

namespace {

void EnsureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

} // namespace

wxString HashPassword(const wxString& password)
{
    EnsureSodium();
    const std::string bytes = Utf8(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing the password");
    sodium_memzero(const_cast<char*>(bytes.data()), bytes.size());
    return wxString::FromAscii(hash);
}

bool IsPasswordHash(const wxString& stored)
{
    return stored.StartsWith("$argon2");
}

bool PasswordMatches(const wxString& stored, const wxString& entered)
{
    if (!IsPasswordHash(stored))
        return stored == entered;
    EnsureSodium();
    const std::string hash = Utf8(stored);
    const std::string bytes = Utf8(entered);
    const bool matches = crypto_pwhash_str_verify(hash.c_str(), bytes.data(), bytes.size()) == 0;
    sodium_memzero(const_cast<char*>(bytes.data()), bytes.size());
    return matches;
}

PasswordChange DecidePasswordChange(const wxString& stored, const wxString& current,
                                    const wxString& newPassword, const wxString& confirmation)
{
    return DecidePasswordChange(PasswordMatches(stored, current), newPassword, confirmation);
}

PasswordChange DecidePasswordChange(bool currentMatches, const wxString& newPassword, const wxString& confirmation)
{
    if (!currentMatches)
        return PasswordChange::WrongCurrent;
    if (confirmation != newPassword)
        return PasswordChange::NotConfirmed;
    return PasswordChange::Save;
}

wxString ParentsCommandsClosed(const wxString& problem)
{
    return problem + "\r\n" + _("The parent's commands stay closed until the file can be read again.");
}
