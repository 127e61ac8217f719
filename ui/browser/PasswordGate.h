#pragma once

class Settings;
class wxWindow;

// Asks for the parental password and tells whether it matches the saved one.
// A wrong password is silent; nothing is remembered between calls. While the
// settings file cannot be read, it says so instead and refuses.
bool PasswordGate(const Settings& settings, wxWindow* parent = nullptr);
