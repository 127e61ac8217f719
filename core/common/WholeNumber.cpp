#include "common/WholeNumber.h"

std::optional<long long> WholeNumber(const wxString& text, long long most)
{
    long long value = -1;
    if (text.empty() || !text.IsNumber() || !text.ToLongLong(&value) || value < 0 || value > most)
        return std::nullopt;
    return value;
}
