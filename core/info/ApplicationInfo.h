#pragma once

#include <wx/string.h>

// Facts about the running program: its title, where it lives and its version.
namespace ApplicationInfo {

// The product's title; also the application name under which every setting is stored.
inline const wxString AppTitle = "Tovia Skyquill";

// The folder that holds the executable, without a trailing separator.
wxString AppFolder();

// The folder of the program's data (the help page): the executable's own
// folder in a build tree, else the installed data folder beside it
// (../share/tovia-skyquill), else the one the build installs to.
wxString DataFolder();

// The folder of the engine's web process extension (the request hook), which
// holds nothing else: web-extensions beside the executable in a build tree,
// else the installed one beside it (../lib/tovia-skyquill/web-extensions), else
// the one the build installs to.
wxString WebExtensionsFolder();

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
