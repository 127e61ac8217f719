#pragma once

class wxWindow;

// Asks for the parental password and tells whether it matches the saved one.
// A wrong password is silent; nothing is remembered between calls.
bool PasswordGate(wxWindow* parent = nullptr);
