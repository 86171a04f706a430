#!/usr/bin/env bash
# Extracts every TranslatedText("...") of the unit's code into texts.pot, merges it into the
# translation files (new texts arrive untranslated, texts no longer used are dropped) and
# writes the catalogue that the code compiles against. Needs gettext and python3.
# With --check it changes nothing and fails when texts.pot differs from the code's texts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root"

pot="$here/texts.pot"
if [[ "${1:-}" == "--check" ]]; then
    pot=$(mktemp)
    trap 'rm -f "$pot"' EXIT
fi

mapfile -t sources < <(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
xgettext --language=C++ --from-code=ISO-8859-1 -k --keyword=TranslatedText:1 \
         --keyword=TranslatedText:1,2c --add-comments=Translators: --add-location=file \
         --no-wrap --package-name="Handheld GPS unit" --output="$pot" "${sources[@]}"
# A fixed creation date, so that an unchanged extraction leaves the file unchanged.
sed -i 's/^"POT-Creation-Date: .*"$/"POT-Creation-Date: 2026-01-01 00:00+0000\\n"/' "$pot"

if [[ "${1:-}" == "--check" ]]; then
    if ! diff -q "$here/texts.pot" "$pot" >/dev/null; then
        echo "assets/translations/texts.pot does not list the code's texts as they stand:"
        diff "$here/texts.pot" "$pot" | head -40
        echo "run assets/translations/update_texts.sh"
        exit 1
    fi
    exit 0
fi

languages=(fr de es it da sv ru cs nl fi)
for language in "${languages[@]}"; do
    po="$here/$language.po"
    if [[ ! -f "$po" ]]; then
        msginit --no-wrap --no-translator --locale="$language" --input="$pot" --output-file="$po"
    fi
    msgmerge --quiet --no-wrap --add-location=file --update --no-fuzzy-matching --backup=off \
             "$po" "$pot"
    msgattrib --no-wrap --no-obsolete --output-file="$po" "$po"
done

python3 "$here/make_text_catalogue.py"
