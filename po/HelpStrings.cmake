# Writes the texts of a page template, each between [[ and ]], as _("...")
# calls that xgettext reads. Runs of white space count as one space, as in
# the page itself; the page maker looks them up the same way.
#   cmake -DTEMPLATE=page.htm.in -DOUTPUT=strings.cpp -P HelpStrings.cmake
file(READ "${TEMPLATE}" page)
# A list in CMake is split at semicolons, which the texts may hold.
string(REPLACE ";" "@SEMICOLON@" page "${page}")
string(REGEX MATCHALL "\\[\\[[^]]*\\]\\]" texts "${page}")
set(calls "// Made by the build from ${TEMPLATE}: its texts, for xgettext.\n")
foreach(text IN LISTS texts)
  string(REGEX REPLACE "^\\[\\[|\\]\\]$" "" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(STRIP "${text}" text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  string(APPEND calls "_(\"${text}\");\n")
endforeach()
file(WRITE "${OUTPUT}.new" "${calls}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
