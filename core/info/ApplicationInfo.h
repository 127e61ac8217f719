#pragma once

#include <wx/string.h>

// Facts about the running program: its title, where it lives and its version.
namespace ApplicationInfo {

// The product's title; also the application name under which every setting is stored.
inline const wxString AppTitle = "Tovia Skyquill";

// The folder that holds the executable, without a trailing separator. The help
// page lives here and chosen pictures are copied here.
wxString AppFolder();

// The maker, as the build names it: "www.pipwander.com" (no scheme) and the
// credit line shown before it.
wxString MakerAddress();
wxString CreditLine();

int VersionMajor();
int VersionMinor();
int VersionRevision();

// "3.0.0": each part as a plain decimal number.
wxString VersionText();

} // namespace ApplicationInfo
