#!/usr/bin/env bash
# Makes the reading model's tables anew from this machine's Debian packages, then measures the
# model on the lines held out of all fitting, and on those it was fitted on:
#
#   tools/reading_model/regenerate.sh
#
# It reads the Japanese message catalogues of the programs installed and IPAdic (ipadic-common,
# installed here if missing), so its result depends on the packages installed: the table it
# writes (schedule/reading_model_data.cpp) names them with their versions, and the same packages
# give the same table. Run it after scripts/test.sh has built build/default.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh ipadic-common python3
corpora=build/reading-model-corpora
python3 tools/reading_model/corpora.py "$corpora"
cmake --build build/default --target fit_reading_model
build/default/tools/reading_model/fit_reading_model "$corpora" schedule/reading_model_data.cpp
cmake --build build/default --target encoding_survey
for part in held fit; do
    build/default/bench/encoding_survey "$corpora" "$part" 1 2 3 10 >"build/reading-model-survey-$part.txt"
    echo "The survey on the lines $part: build/reading-model-survey-$part.txt"
done
