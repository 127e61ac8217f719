#include "info/ApplicationInfo.h"

#include "info/BuildInfo.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace ApplicationInfo {
wxString AppFolder()
{
    static const wxString folder =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_VOLUME);
    return folder;
}

wxString DataFolder()
{
    static const wxString folder = [] {
        const wxString nearby = wxFileName::DirName(AppFolder() + "/" + BuildInfo::DataFromBinary).GetAbsolutePath();
        for (const wxString& candidate : {AppFolder(), nearby})
            if (wxFileName::FileExists(candidate + "/help.htm"))
                return wxFileName(candidate, wxString()).GetPath(wxPATH_GET_VOLUME);
        return wxString(BuildInfo::InstalledDataFolder);
    }();
    return folder;
}

wxString WebExtensionsFolder()
{
    static const wxString folder = [] {
        const wxString nearby =
            wxFileName::DirName(AppFolder() + "/" + BuildInfo::WebExtensionsFromBinary).GetAbsolutePath();
        for (const wxString& candidate : {AppFolder() + "/web-extensions", nearby})
            if (wxFileName::DirExists(candidate))
                return wxFileName::DirName(candidate).GetPath(wxPATH_GET_VOLUME);
        return wxString(BuildInfo::InstalledWebExtensionsFolder);
    }();
    return folder;
}

wxString MakerAddress() { return BuildInfo::MakerAddress; }
wxString CreditLine() { return BuildInfo::CreditLine; }

int VersionMajor() { return BuildInfo::VersionMajor; }
int VersionMinor() { return BuildInfo::VersionMinor; }
int VersionRevision() { return BuildInfo::VersionRevision; }

wxString VersionText()
{
    return wxString::Format("%d.%d.%d", VersionMajor(), VersionMinor(), VersionRevision());
}

} // namespace ApplicationInfo
