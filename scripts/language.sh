#!/usr/bin/env bash
# Prints the language the menu speaks under the caller's locale: "ja" or "en". The rule is the
# program's own: LANGUAGE (its first entry), then LC_ALL, LC_MESSAGES and LANG; a Japanese
# locale, and an unset, C or POSIX one, give Japanese; every other language gives English.
# A value that is not of the form language[_TERRITORY][.charset][@modifier] counts as unset.
set -euo pipefail
pick=""
first=${LANGUAGE:-}
for value in "${first%%:*}" "${LC_ALL:-}" "${LC_MESSAGES:-}" "${LANG:-}"; do
  [ -n "$value" ] || continue
  [[ "$value" =~ ^[A-Za-z]+(_[A-Za-z0-9]+)?(\.[A-Za-z0-9_-]+)?(@[A-Za-z0-9_-]+)?$ ]] || continue
  pick=$value
  break
done
case "$pick" in
  "" | C | C.* | POSIX | ja | ja_* | ja.* | ja@*) echo ja ;;
  *) echo en ;;
esac
