#!/usr/bin/env bash
# Prints the language the menu speaks under the caller's locale, "ja" or "en", by the program's
# own rule (language_of_locale): the locale is the first of LC_ALL, LC_MESSAGES and LANG that is
# set; unset, C or POSIX keep the program's texts Japanese. Otherwise the first name in LANGUAGE
# (a list separated by colons), else the locale itself: ja* gives Japanese, any other language
# English. A value that is not a locale name counts as unset.
set -euo pipefail
name_re='^[A-Za-z]{2,3}(_[A-Za-z0-9]+)?(\.[A-Za-z0-9_-]+)?(@[A-Za-z0-9_-]+)?$'
plain_re='^(C|POSIX)(\.[A-Za-z0-9_-]*)?$'
is_name() { [[ "$1" =~ $plain_re || "$1" =~ $name_re ]]; }
language_of() { [[ "$1" =~ ^[jJ][aA]([^A-Za-z]|$) ]] && echo ja || echo en; }
locale=""
for value in "${LC_ALL:-}" "${LC_MESSAGES:-}" "${LANG:-}"; do
  if [ -n "$value" ] && is_name "$value"; then locale=$value; break; fi
done
if [ -z "$locale" ] || [[ "$locale" =~ $plain_re ]]; then echo ja; exit 0; fi
IFS=: read -r -a names <<<"${LANGUAGE:-}"
for name in "${names[@]}"; do
  if [ -n "$name" ] && ! [[ "$name" =~ $plain_re ]] && [[ "$name" =~ $name_re ]]; then
    language_of "$name"; exit 0
  fi
done
language_of "$locale"
