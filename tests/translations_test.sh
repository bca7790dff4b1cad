#!/usr/bin/env bash
# The Japanese translation is complete and in step with the code: collecting the texts anew from
# the sources the update_translations target reads (lupdate) changes nothing in the .ts file, and
# leaves no text untranslated.
#   translations_test.sh LUPDATE TS_FOLDER PROJECT_DESCRIPTION PROJECT_SCRIPT LUPDATE_OPTIONS...
set -euo pipefail
lupdate=$1
translations=$2
description=$3
script=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -DIN_FILE="$description" -DOUT_FILE="$work/project.json" -P "$script"
for ts in "$translations"/*.ts; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    "$lupdate" -project "$work/project.json" "$@" -ts "$copy" >/dev/null
    if ! cmp -s "$ts" "$copy"; then
        echo "FAIL: $(basename "$ts") is not in step with the code; run the update_translations" \
             "target and translate what it adds:" >&2
        diff "$ts" "$copy" >&2 || true
        exit 1
    fi
    # Unfinished, or finished with nothing in it: either way the user would read English.
    if grep -Eq 'type="unfinished"|<translation>[[:space:]]*</translation>|<translation[[:space:]]*/>' \
        "$ts"; then
        echo "FAIL: $(basename "$ts") has untranslated texts" >&2
        exit 1
    fi
done
echo "translations: complete and in step"
