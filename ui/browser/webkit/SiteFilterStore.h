#pragma once

#include "browser/webkit/GlibOwned.h"

#include <memory>
#include <string>

struct SiteLimits;
class wxEvtHandler;
typedef struct _WebKitWebView WebKitWebView;

// The engine's own stop for pages of the allowed-sites mode: the sites'
// rules compiled into a content filter of the view. Compiled filters are kept
// in the program's data folder (EngineStorePath), out of the pages' reach,
// under a name made of their rules, so the same rules load at once the next
// time; a folder that cannot keep them gives way to a private temporary one.
class SiteFilterStore
{
public:
    // later: where the compiling is queued, for the next turn of the event loop.
    SiteFilterStore(WebKitWebView* view, wxEvtHandler& later);
    ~SiteFilterStore();
    SiteFilterStore(const SiteFilterStore&) = delete;
    SiteFilterStore& operator=(const SiteFilterStore&) = delete;

    // Drops the filter in force and starts putting in place the one of these
    // rules; null leaves none.
    void Replace(std::shared_ptr<const SiteLimits> sites);

    // The filter of the last rules is in force.
    bool Ready() const { return m_ready; }
    // It is on its way.
    bool Loading() const { return m_compile.Pending(); }
    // None could be made: only the program stops blocked pages and frames.
    bool Failed() const { return m_failed; }

private:
    // The store's answers, and what needs the engine's types.
    struct Engine;

    // Loads the filter of m_sites from the store, or compiles it.
    void Load();
    // The folder cannot keep the filter: it is compiled in a temporary folder instead.
    bool UseTemporaryFolder();

    WebKitWebView* m_view;
    wxEvtHandler& m_later;
    std::shared_ptr<const SiteLimits> m_sites;
    std::string m_rules;             // the engine's text of the filter being loaded
    std::string m_id;                // its name in the store: the same rules, the same name
    Cancellable m_compile;           // while the filter of m_sites is on its way
    std::string m_temporaryFolder;   // where filters go once the folder failed; removed with this
    bool m_ready = false;
    bool m_failed = false;
    bool m_queued = false;           // Load waits for the event loop
};
