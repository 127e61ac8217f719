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
