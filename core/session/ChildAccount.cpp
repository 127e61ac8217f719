#include "session/ChildAccount.h"

#include <glib.h>

#include <memory>

#include <wx/translation.h>

namespace {

constexpr size_t kMaxNameLength = 32;

struct KeyFileFree
{
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};

} // namespace

wxString AccountNameProblem(const wxString& name)
{
    if (name.empty())
        return _("no account name was given");
    if (name.length() > kMaxNameLength)
        return wxString::Format(_("an account name has at most %zu characters"), kMaxNameLength);
    if (!(name[0] >= 'a' && name[0] <= 'z'))
        return _("an account name starts with a lower-case letter");
    for (const wxUniChar c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!allowed)
            return _("an account name holds only lower-case letters, digits, '-' and '_'");
    }
    return {};
}

wxString FullNameProblem(const wxString& fullName)
{
    for (const wxUniChar c : fullName)
        if (c == ':' || c == ',' || c == '=' || c < 0x20 || c == 0x7f)
            return "a full name holds no ':', ',', '=' or line breaks";
    return {};
}

wxString AccountRefusal(const wxString& name, const AccountFacts& facts, bool create, unsigned firstUserUid,
                        std::optional<unsigned> invokerUid)
{
    if (create)
        return facts.exists ? "there is already an account named " + name + "; leave out --create to use it"
                            : wxString();
    if (!facts.exists)
        return "there is no account named " + name + "; add --create to make it";
    if (facts.uid == 0)
        return name + " is the system's administrator (root)";
    if (facts.uid < firstUserUid)
        return name + " is an account of the system, not a person's";
    if (invokerUid && *invokerUid == facts.uid)
        return name + " is your own account: set up the child's account from yours, not yours";
    if (facts.administrator)
        return name + " is an administrator's account (in the group sudo, admin or wheel)";
    return {};
}

std::optional<std::string> WithChildSession(const std::string& before)
{
    // The service would read no further than a NUL, or drop lines that are not UTF-8.
    if (before.find('\0') != std::string::npos || !g_utf8_validate(before.data(), gssize(before.size()), nullptr))
        return std::nullopt;
    std::unique_ptr<GKeyFile, KeyFileFree> file(g_key_file_new());
    if (!before.empty() && !g_key_file_load_from_data(file.get(), before.data(), before.size(),
                                                      GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS), nullptr))
        return std::nullopt;
    const std::string session = ChildSessionName.utf8_string();
    g_key_file_set_string(file.get(), "User", "Session", session.c_str());
    g_key_file_set_string(file.get(), "User", "XSession", session.c_str());
    g_key_file_set_string(file.get(), "User", "SessionType", "wayland");
    gsize length = 0;
    std::unique_ptr<gchar, decltype(&g_free)> data(g_key_file_to_data(file.get(), &length, nullptr), &g_free);
    return std::string(data.get(), length);
}

std::vector<wxString> ChildSetupArguments(const wxString& command, const wxString& account, bool create,
                                          bool withPassword)
{
    std::vector<wxString> arguments{command, account};
    if (create)
        arguments.push_back("--create");
    if (create && withPassword)
        arguments.push_back("--password-stdin");
    return arguments;
}
