#include "web/ProgramPages.h"

#include "locale/LocalForms.h"
#include "web/PagePolicy.h"

#include <wx/translation.h>

#include <glib.h>

namespace {

const wxString kPagePrefix = ProgramScheme + "://page/";
const wxString kCommandPrefix = ProgramScheme + "://command/";

// A calm cloud with a sleepy face: a picture says more than words to a small child.
const char* const kCloud =
    "<svg width='220' height='150' viewBox='0 0 220 150' aria-hidden='true'>"
    "<path d='M50 130 Q10 130 14 96 Q18 66 52 70 Q58 28 104 30 Q144 30 154 64 Q204 58 206 98 Q208 130 170 130 Z'"
    " fill='#ffffff' stroke='#9cc7ef' stroke-width='6'/>"
    "<path d='M80 92 q10 8 20 0 M124 92 q10 8 20 0' stroke='#5a7fa8' stroke-width='5' fill='none'"
    " stroke-linecap='round'/>"
    "<path d='M100 112 q12 8 24 0' stroke='#5a7fa8' stroke-width='5' fill='none' stroke-linecap='round'/>"
    "</svg>";

// A moon among stars for bedtime, a sand glass run out for the end of the day's time.
const char* const kMoon =
    "<svg width='220' height='150' viewBox='0 0 220 150' aria-hidden='true'>"
    "<path d='M130 20 A60 60 0 1 0 170 118 A48 48 0 1 1 130 20 Z' fill='#fff3b0' stroke='#e0b84a' stroke-width='5'/>"
    "<path d='M40 30 l5 12 12 5 -12 5 -5 12 -5 -12 -12 -5 12 -5 Z M190 40 l4 9 9 4 -9 4 -4 9 -4 -9 -9 -4 9 -4 Z"
    " M60 110 l3 7 7 3 -7 3 -3 7 -3 -7 -7 -3 7 -3 Z' fill='#9cc7ef'/>"
    "</svg>";
const char* const kSandGlass =
    "<svg width='220' height='150' viewBox='0 0 220 150' aria-hidden='true'>"
    "<path d='M70 14 H150 M70 136 H150' stroke='#5a7fa8' stroke-width='10' stroke-linecap='round'/>"
    "<path d='M80 20 Q80 60 110 75 Q140 60 140 20 Z M80 130 Q80 90 110 75 Q140 90 140 130 Z' fill='#ffffff'"
    " stroke='#9cc7ef' stroke-width='6' stroke-linejoin='round'/>"
    "<path d='M86 128 Q110 96 134 128 Z' fill='#f2c94c'/>"
    "</svg>";

wxString FriendlyPage(const wxString& title, const wxString& heading, const wxString& text,
                      const wxString& buttons = wxString(), const char* picture = kCloud)
{
    // Real buttons in a form: a screen reader names them as buttons, and
    // Tab, Enter and Space reach them as in any window.
    const wxString form = buttons.empty() ? wxString() : "<form>" + buttons + "</form>";
    return "<!DOCTYPE html><html lang='" + TextLanguage() + "'><head><meta charset='utf-8'><title>" + title +
           "</title><style>"
           "body { font-family: 'DejaVu Sans', Verdana, sans-serif; background: #eaf5ff; color: #223;"
           " text-align: center; margin: 0; padding-top: 1em; }"
           "h1 { color: #1f6fc2; font-size: 2.2em; margin: 0.2em 0 0.3em; }"
           "svg { height: 8em; width: auto; }"
           "p { font-size: 1.5em; margin: 0.3em 1em; }"
           "button.big { display: inline-block; margin: 0.8em 0.2em 0; padding: 0.6em 1.4em; font: inherit;"
           " font-size: 1.6em; background: #1f6fc2; color: #fff; border: 0; border-radius: 1em; cursor: pointer; }"
           "button.big:focus { outline: 0.2em solid #223; outline-offset: 0.15em; }"
           "</style></head><body>" + picture + "<h1>" + heading + "</h1><p>" + text + "</p>" + form +
           "</body></html>";
}

// The value of "name=..." in a page's query.
wxString QueryValue(const wxString& query, const wxString& name)
{
    const wxString value = query.StartsWith(name + "=") ? query.Mid(name.length() + 1) : wxString();
    char* unescaped = g_uri_unescape_string(value.utf8_str(), nullptr);
    const wxString text = unescaped ? wxString::FromUTF8(unescaped) : wxString();
    g_free(unescaped);
    return text;
}

// The site a child asked for, as a name to show: the address's host, safe in HTML.
wxString AddressIn(const wxString& query)
{
    return QueryValue(query, "address");
}

wxString Escaped(const wxString& uri)
{
    char* escaped = g_uri_escape_string(uri.utf8_str(), nullptr, FALSE);
    const wxString text = wxString::FromUTF8(escaped);
    g_free(escaped);
    return text;
}

wxString HtmlText(const wxString& text)
{
    char* markup = g_markup_escape_text(text.utf8_str(), -1);
    const wxString html = wxString::FromUTF8(markup);
    g_free(markup);
    return html;
}

// A text in HTML whose hyphens never break a line ("grown-up").
wxString UnbrokenHtml(const wxString& text)
{
    wxString html = HtmlText(text);
    html.Replace("-", "&#8209;");
    return html;
}

// A big button on the page that asks the program to run a command.
wxString CommandButton(const wxString& command, const wxString& label)
{
    return "<button class='big' id='" + command + "' formaction='" + kCommandPrefix + command + "'>" +
           UnbrokenHtml(label) + "</button>";
}

wxString TimeClosedPageHtml(bool bedtime, const wxString& query)
{
    const wxString opens = HtmlText(QueryValue(query, "opens"));
    const wxString ask = CommandButton(AskCommand, _("Ask a grown-up"));
    const wxString when =
        opens.empty() ? wxString() : wxString::Format(HtmlText(_("You can play again %s.")), "<b>" + opens + "</b>");
    return bedtime ? FriendlyPage(HtmlText(_("Bedtime")), HtmlText(_("It's bedtime. Sleep well!")), when, ask, kMoon)
                   : FriendlyPage(HtmlText(_("Time's up")), HtmlText(_("That's all for today!")), when, ask,
                                  kSandGlass);
}

wxString BlockedSiteName(const wxString& query)
{
    GUri* parsed = g_uri_parse(AddressIn(query).utf8_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
    const wxString name = HtmlText((host && *host ? wxString::FromUTF8(host) : _("this site")));
    if (parsed)
        g_uri_unref(parsed);
    return name;
}

wxString BlockedPageHtml(const wxString& query)
{
    return FriendlyPage(HtmlText(_("Not on your list")), HtmlText(_("This site is not on your list.")),
                        wxString::Format(UnbrokenHtml(_("%s is not one of the sites a grown-up chose for you.")),
                                         "<b>" + BlockedSiteName(query) + "</b>"),
                        CommandButton(BackCommand, _("Go back")) + " " + CommandButton(AskCommand, _("Ask a grown-up")));
}

} // namespace

wxString ProgramPageUri(const wxString& name)
{
    return kPagePrefix + name;
}

wxString BlockedPageUri(const wxString& address)
{
    return ProgramPageUri(BlockedPage) + "?address=" + Escaped(address);
}

wxString TimeClosedPageUri(bool bedtime, const wxString& opens)
{
    return ProgramPageUri(bedtime ? BedtimePage : TimesUpPage) + "?opens=" + Escaped(opens);
}

bool IsTimeClosedPage(const wxString& uri)
{
    return uri.StartsWith(ProgramPageUri(TimesUpPage) + "?") || uri.StartsWith(ProgramPageUri(BedtimePage) + "?") ||
           uri.StartsWith(ProgramPageUri(PausedPage) + "?");
}

wxString PausedPageUri()
{
    return ProgramPageUri(PausedPage) + "?";
}

wxString BlockedAddressOf(const wxString& uri)
{
    const wxString prefix = ProgramPageUri(BlockedPage) + "?";
    return uri.StartsWith(prefix) ? AddressIn(uri.Mid(prefix.length())) : wxString();
}

wxString ProgramPageHtml(const wxString& uri)
{
    const wxString page = uri.StartsWith(kPagePrefix) ? uri.Mid(kPagePrefix.length()) : wxString();
    const wxString name = page.BeforeFirst('?');
    if (name == BlockedPage)
        return BlockedPageHtml(page.AfterFirst('?'));
    if (name == TimesUpPage || name == BedtimePage)
        return TimeClosedPageHtml(name == BedtimePage, page.AfterFirst('?'));
    if (name == PausedPage)
        return FriendlyPage(HtmlText(_("A little break")), HtmlText(_("Let's take a little break.")),
                            HtmlText(_("Browsing will be back soon.")), CommandButton(AskCommand, _("Ask a grown-up")));
    if (name == CrashedPage)
        return FriendlyPage(HtmlText(_("Oops! This page stopped working")),
                            HtmlText(_("Oops! This page stopped working.")),
                            HtmlText(_("Ask a grown-up for help, or press Ctrl and H together to see the help page.")));
    if (name == UnresponsivePage)
        return FriendlyPage(HtmlText(_("This page is stuck")), HtmlText(_("This page is stuck.")),
                            HtmlText(_("Let's go back to the start.")), CommandButton(StartCommand, _("Go to the start")));
    return wxString();
}

wxString ProgramCommandOf(const wxString& uri)
{
    // A button's form adds an empty query: "skyquill://command/start?".
    return uri.StartsWith(kCommandPrefix) ? uri.Mid(kCommandPrefix.length()).BeforeFirst('?') : wxString();
}
