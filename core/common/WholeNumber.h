#pragma once

#include <wx/string.h>

#include <optional>

// A value that must be a whole number from 0 to most, written in digits; nothing otherwise.
std::optional<long long> WholeNumber(const wxString& text, long long most);
