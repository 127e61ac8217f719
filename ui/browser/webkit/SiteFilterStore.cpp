#include "browser/webkit/SiteFilterStore.h"

#include "common/UserFolders.h"
#include "web/PagePolicy.h"
#include "web/SiteFilter.h"

#include <wx/event.h>

#include <filesystem>
#include <utility>
#include <webkit2/webkit2.h>

struct SiteFilterStore::Engine
{
    // The store in the program's data folder, or in the temporary folder once that failed.
    static WebKitUserContentFilterStore* Open(const SiteFilterStore& self)
    {
        return webkit_user_content_filter_store_new(self.m_temporaryFolder.empty()
                                                        ? EngineStorePath("filters").c_str()
                                                        : self.m_temporaryFolder.c_str());
    }

    static void Save(SiteFilterStore& self, WebKitUserContentFilterStore* store)
    {
        GBytes* bytes = g_bytes_new(self.m_rules.data(), self.m_rules.size());
        webkit_user_content_filter_store_save(store, self.m_id.c_str(), bytes, self.m_compile.Get(), &Compiled,
                                              &self);
        g_bytes_unref(bytes);
    }

    static void Use(SiteFilterStore& self, WebKitUserContentFilter* filter)
    {
        webkit_user_content_manager_add_filter(webkit_web_view_get_user_content_manager(self.m_view), filter);
        webkit_user_content_filter_unref(filter);
        self.m_ready = true;
        std::string().swap(self.m_rules);  // needed only to compile, and long for many rules
    }

    static void Loaded(GObject* store, GAsyncResult* result, gpointer data)
    {
        CallError error;
        WebKitUserContentFilter* filter =
            webkit_user_content_filter_store_load_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, error.Out());
        if (error.Cancelled()) {
            // This store is gone, or newer rules replaced these.
            if (filter)
                webkit_user_content_filter_unref(filter);
            return;
        }
        auto& self = *static_cast<SiteFilterStore*>(data);
        if (filter) {
            self.m_compile.Done();
            Use(self, filter);
            return;
        }
        // Not compiled yet: compile and keep it under its name, dropping those of older rules.
        Save(self, WEBKIT_USER_CONTENT_FILTER_STORE(store));
    }

    static void Compiled(GObject* store, GAsyncResult* result, gpointer data)
    {
        CallError error;
        WebKitUserContentFilter* filter =
            webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, error.Out());
        if (error.Cancelled()) {
            if (filter)
                webkit_user_content_filter_unref(filter);
            return;
        }
        if (error)
            g_printerr("The allowed-sites filter could not be compiled: %s\n", error.Message());
        auto& self = *static_cast<SiteFilterStore*>(data);
        if (!filter && self.UseTemporaryFolder()) {
            // The folder cannot be written (a file in its place, a full disk): the filter is needed all the same.
            WebKitUserContentFilterStore* temporary = Open(self);
            Save(self, temporary);
            g_object_unref(temporary);
            return;
        }
        self.m_compile.Done();
        if (!filter) {
            // Nothing stops a blocked page but the program: it shows the block page, frames included.
            self.m_failed = true;
            return;  // the next settings load tries again
        }
        Use(self, filter);
        DropOthers(WEBKIT_USER_CONTENT_FILTER_STORE(store), self.m_id);
    }

    // Filters of earlier rules are of no more use.
    static void DropOthers(WebKitUserContentFilterStore* store, const std::string& current)
    {
        webkit_user_content_filter_store_fetch_identifiers(store, nullptr, &Listed, new std::string(current));
    }

    static void Listed(GObject* source, GAsyncResult* fetched, gpointer keep)
    {
        std::unique_ptr<std::string> current(static_cast<std::string*>(keep));
        auto* filters = WEBKIT_USER_CONTENT_FILTER_STORE(source);
        gchar** ids = webkit_user_content_filter_store_fetch_identifiers_finish(filters, fetched);
        for (gchar** id = ids; id && *id; ++id)
            if (*current != *id && g_str_has_prefix(*id, "allowed-sites"))
                webkit_user_content_filter_store_remove(filters, *id, nullptr, &Removed, nullptr);
        g_strfreev(ids);
    }

    static void Removed(GObject* source, GAsyncResult* removed, gpointer)
    {
        // One that is gone already, or in use by another copy, stays for the next time.
        CallError error;
        webkit_user_content_filter_store_remove_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), removed, error.Out());
    }
};

SiteFilterStore::SiteFilterStore(WebKitWebView* view, wxEvtHandler& later) : m_view(view), m_later(later)
{
}

SiteFilterStore::~SiteFilterStore()
{
    m_compile.Cancel();
    if (!m_temporaryFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_temporaryFolder, ignored);
    }
}

void SiteFilterStore::Replace(std::shared_ptr<const SiteLimits> sites)
{
    m_compile.Cancel();
    webkit_user_content_manager_remove_all_filters(webkit_web_view_get_user_content_manager(m_view));
    m_ready = false;
    m_failed = false;
    m_sites = std::move(sites);
    if (!m_sites)
        return;
    // Its text, long for many rules, is made at the next turn of the event
    // loop: at start-up, once the window is up.
    m_compile.Start();
    if (!std::exchange(m_queued, true))
        m_later.CallAfter([this] {
            m_queued = false;
            Load();
        });
}

void SiteFilterStore::Load()
{
    if (!m_sites || !m_compile.Pending())
        return;  // the mode went off meanwhile
    // Rules compiled before (in an earlier run) load at once; only new ones
    // are compiled, which takes a while for many rules.
    m_rules = SiteFilterRules(*m_sites);
    gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(m_rules.data()),
                                                m_rules.size());
    m_id = std::string("allowed-sites-") + digest;
    g_free(digest);
    WebKitUserContentFilterStore* store = Engine::Open(*this);
    webkit_user_content_filter_store_load(store, m_id.c_str(), m_compile.Get(), &Engine::Loaded, this);
    g_object_unref(store);  // the load holds its own reference while it runs
}

bool SiteFilterStore::UseTemporaryFolder()
{
    if (!m_temporaryFolder.empty())
        return false;  // that failed too
    gchar* folder = g_dir_make_tmp("tovia-skyquill-filters-XXXXXX", nullptr);
    if (!folder)
        return false;
    m_temporaryFolder = folder;
    g_free(folder);
    return true;
}
