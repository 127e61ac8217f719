#include "guard/GuardWire.h"

#include <algorithm>
#include <vector>

namespace GuardWire {

wxString Bounded(const wxString& text, std::size_t most)
{
    wxString cut = text.Left(most);
    for (std::size_t bytes = cut.utf8_str().length(); bytes > most; bytes = cut.utf8_str().length())
        cut.Truncate(cut.length() - std::max<std::size_t>(1, (bytes - most) / 4));
    return cut;
}

GVariant* Strings(std::initializer_list<wxString> texts)
{
    std::vector<GVariant*> children;
    for (const wxString& text : texts)
        children.push_back(g_variant_new_string(text.utf8_str().data()));
    return g_variant_new_tuple(children.data(), children.size());
}

wxString Utf8(const gchar* text)
{
    return wxString::FromUTF8(text ? text : "");
}

} // namespace GuardWire
