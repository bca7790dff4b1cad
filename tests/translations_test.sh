#!/usr/bin/env bash
# The Japanese translation is complete and in step with the code: collecting the texts from the
# sources anew (lupdate) changes nothing in the .ts file and leaves no text untranslated.
#   translations_test.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ts in "$source"/translations/*.ts; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    "$lupdate" "$source"/window/*.cpp "$source"/window/*.h -no-obsolete -locations none \
        -ts "$copy" >/dev/null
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
