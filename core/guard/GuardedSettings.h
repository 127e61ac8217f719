#pragma once

#include "guard/GuardClient.h"
#include "settings/HeldSettings.h"

#include <memory>

// The settings of a guarded account, held by the guard: the settings store
// uses them instead of the user's file while the client says the account is
// guarded, and checks the parent's password there.
class GuardedSettings : public HeldSettings
{
public:
    explicit GuardedSettings(std::shared_ptr<GuardClient> client) : m_client(std::move(client)) {}

    bool Holds() const override
    {
        m_client->AwaitFirstAnswer();
        return m_client->Guarded();
    }

    std::optional<std::map<wxString, wxString>> Values(wxString& problem) const override
    {
        return m_client->Settings(problem);
    }

    bool Write(const wxString& key, const wxString& value, wxString& problem) const override
    {
        return m_client->SetSetting(key, value, problem);
    }

    bool PasswordAccepted(const wxString& entered, wxString& problem) const override
    {
        return m_client->Unlock(entered, problem);
    }

private:
    std::shared_ptr<GuardClient> m_client;
};
