#!/usr/bin/env bash
# Makes the locales the language tests run in, in a folder of the build's own
# (LOCPATH points there), so that the machine's locales are left as they are.
#   make_locales.sh FOLDER
set -euo pipefail
folder=$1
mkdir -p "$folder"
for locale in fr_FR es_ES de_DE en_US; do
  [ -f "$folder/$locale.UTF-8/LC_CTYPE" ] && continue
  # localedef warns about harmless details of the sources and then exits 1.
  localedef --no-archive -i "$locale" -f UTF-8 "$folder/$locale.UTF-8" >/dev/null 2>&1 || true
  [ -f "$folder/$locale.UTF-8/LC_CTYPE" ] || { echo "cannot make the locale $locale.UTF-8"; exit 1; }
done
echo "locales ready in $folder"
